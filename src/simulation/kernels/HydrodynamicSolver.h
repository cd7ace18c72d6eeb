#pragma once

// HLLC Riemann solver with hydrostatic reconstruction at the higher bed of the
// two cells. Each cell adds the bed-slope term of its own bed, so each internal
// edge holds one mass flux and two momentum fluxes:
//   flux[0]     mass flux along the normal (left -> right)
//   flux[1..2]  momentum flux leaving the left cell
//   flux[3..4]  momentum flux leaving the right cell
// A cell's momentum flux is its own hydrostatic pressure g*H*(H/2 - zb) plus
// the deviation from it, which is zero by construction where both surfaces are
// equal and the water rests: the update takes the same own pressure off again,
// so a lake at rest cancels exactly in every precision.

#include "simulation/kernels/KernelSupport.h"

namespace kernels {

// Hydrostatic pressure force per unit width of a cell against its own bed,
// g*H*(H/2 - zb): the pressure that a wall or a neighbour at rest returns.
template <class T>
OP_FUN T hydrostaticPressure(T H, T zb, T g) {
  return g * H * (T(0.5) * H - zb);
}

// One reconstructed side of the edge, in the edge frame.
template <class T>
struct RiemannSide {
  T h;   // reconstructed depth
  T qn;  // normal discharge
  T qt;  // tangential discharge
};

// Edge-frame HLLC flux between side l and side r: f[0] mass, f[1] normal
// momentum without the hydrostatic pressure g*h^2/2 of the side it was taken
// from, f[2] tangential momentum. Returns where that side is r.
template <class T>
OP_FUN MaskOf<T> hllcEdgeFlux(const RiemannSide<T>& l, const RiemannSide<T>& r, T g, T hmin, T* f) {
  // Water at rest at one depth on both sides: both waves leave the edge, the star state is
  // the left side's own, and the flux below reduces to the zeros of the left discharges
  // (with the signs the full solution gives them) without a root or a division. The depth
  // and its wave speed stay where the guards below pass and no product overflows.
  const T gh = g * l.h;
  const MaskOf<T> still = (l.h == r.h) & (l.h >= hmin) & (l.h >= T(Guard<T>::EPS)) & (l.h <= T(Guard<T>::BIG)) &
                          (gh >= T(4 * Guard<T>::EPS * Guard<T>::EPS)) & (gh <= T(Guard<T>::BIG)) & (l.qn == T(0)) &
                          (r.qn == T(0)) & (l.qt == T(0));
  if (allOf(still)) {
    f[0] = l.qn;
    f[1] = T(0);
    f[2] = l.qt * l.qn;
    return MaskOf<T>(false);
  }
  const MaskOf<T> wetL = l.h >= hmin;
  const MaskOf<T> wetR = r.h >= hmin;
  const T iL = pick(wetL, T(1) / l.h, T(0));
  const T iR = pick(wetR, T(1) / r.h, T(0));
  const T uL = l.qn * iL;
  const T uR = r.qn * iR;
  const T vL = l.qt * iL;
  const T vR = r.qt * iR;
  const T cL = sqrtR(g * l.h);
  const T cR = sqrtR(g * r.h);

  const T hs = T(0.5) * (l.h + r.h) - T(0.25) * (uR - uL) * (l.h + r.h) * guardedInv(cL + cR);
  // Where no side's star depth rises above its own (still water), no root is taken.
  const MaskOf<T> lowL = hs <= l.h;
  const MaskOf<T> lowR = hs <= r.h;
  const T pL = allOf(lowL) ? T(1) : pick(lowL, T(1), sqrtR(iL * (l.h + hs) * hs * T(0.5) * iL));
  const T pR = allOf(lowR) ? T(1) : pick(lowR, T(1), sqrtR(hs * T(0.5) * (hs + r.h) * iR * iR));
  const T sL = pick(wetL, uL - pL * cL, uR - T(2) * cR);
  const T sR = pick(wetR, uR + pR * cR, uL + T(2) * cL);

  // The flux of the side that the waves leave upwind of the edge (K): the side's own flux
  // where both waves run one way, else its star state. Chosen by selects, so that the
  // flow direction, which changes from edge to edge, costs no mispredicted branch.
  const T sStar = (sL * r.h * (uR - sR) - sR * l.h * (uL - sL)) * guardedInvAbs(r.h * (uR - sR) - l.h * (uL - sL));
  const MaskOf<T> leftOnly = sL >= T(0);
  const MaskOf<T> rightOnly = (!leftOnly) & (sR <= T(0));
  const MaskOf<T> oneWay = leftOnly | rightOnly;
  const MaskOf<T> fromRight = rightOnly | ((!oneWay) & (!(sStar >= T(0))));
  const T hK = pick(fromRight, r.h, l.h);
  const T uK = pick(fromRight, uR, uL);
  const T vK = pick(fromRight, vR, vL);
  const T qnK = pick(fromRight, r.qn, l.qn);
  const T qtK = pick(fromRight, r.qt, l.qt);
  const T sK = pick(fromRight, sR, sL);
  const T massK = hK * uK;
  // Star depth as one quotient, so that still water gives back its own depth exactly.
  const T hStar = hK * guardedRatioAbs(sK - uK, sK - sStar);
  f[0] = pick(oneWay, massK, massK + sK * (hStar - hK));
  f[1] = pick(oneWay, uK * massK, uK * massK + sK * (sStar * hStar - qnK));
  f[2] = pick(oneWay, vK * massK, vK * massK + sK * (hStar * vK - qtK));
  return fromRight;
}

// Normal momentum flux of one cell less its own hydrostatic pressure, from the
// pressure-free edge flux: the pressure jump between the two reconstructed
// depths plus the bed-slope term over the rise e = zb* - zb of the face bed
// above the cell's bed (hOwn + e is the cell's depth). Zero where both depths agree at rest.
template <class T>
OP_FUN T momentumDeviation(T advective, T hOwn, T hOther, T e, MaskOf<T> fromOther, T g) {
  const T spread = pick(fromOther, e + (hOther + hOwn), e);
  return advective + T(0.5) * g * (hOther - hOwn) * spread;
}

// Flux of one edge with unit normal n (left -> right) between the left cell
// (state sl, bed zl, wet flag wl) and the right cell (sr, zr, wr).
template <class T>
OP_FUN void hydrodynamic_solver(const T* n, const T* sl, const T* zl, const IntOf<T>* wl, const T* sr, const T* zr,
                                const IntOf<T>* wr, T* flux) {
  const T g = realConst<T>(ParameterID::Gravity);
  const T hmin = realConst<T>(ParameterID::MinWaterDepth);
  const T nx = n[0];
  const T ny = n[1];
  const T HL = sl[0];
  const T HR = sr[0];
  const T zbL = *zl;
  const T zbR = *zr;

  const T zf = maxOf(zbL, zbR);
  const T hL = maxOf(T(0), HL - zf);
  const T hR = maxOf(T(0), HR - zf);

  // Keep the cell velocity through the reconstruction; a cell that is not
  // flagged wet brings no discharge.
  const MaskOf<T> wetL = *wl == IntOf<T>(1);
  const MaskOf<T> wetR = *wr == IntOf<T>(1);
  const T scaleL = ratio(hL, HL - zbL);
  const T scaleR = ratio(hR, HR - zbR);
  const T qnL = pick(wetL, (sl[1] * nx + sl[2] * ny) * scaleL, T(0));
  const T qtL = pick(wetL, (sl[2] * nx - sl[1] * ny) * scaleL, T(0));
  const T qnR = pick(wetR, (sr[1] * nx + sr[2] * ny) * scaleR, T(0));
  const T qtR = pick(wetR, (sr[2] * nx - sr[1] * ny) * scaleR, T(0));

  // Left cell's view: face bed lowered to its surface where that lies below zf.
  const T zbLs = zf - maxOf(T(0), zf - HL);
  const RiemannSide<T> left{hL, qnL, qtL};
  const RiemannSide<T> right{hR, qnR, qtR};
  T f[3];
  const MaskOf<T> fromRight = hllcEdgeFlux(left, right, g, hmin, f);

  const T tang = f[2];
  const T p = hydrostaticPressure(HL, zbL, g) + momentumDeviation(f[1], hL, hR, zbLs - zbL, fromRight, g);
  flux[0] = f[0];
  flux[1] = nx * p - ny * tang;
  flux[2] = ny * p + nx * tang;

  // Right cell's view.
  const T zbRs = zf - maxOf(T(0), zf - HR);
  T deviation = momentumDeviation(f[1], hR, hL, zbRs - zbR, !fromRight, g);
  T ft = f[2];
  const MaskOf<T> emerging = (HR < zf) | (HL < zf);
  if (anyOf(emerging)) {
    // Emerging topography: solve again in the mirrored frame over the right
    // cell's face bed, the right cell taking the left place.
    const RiemannSide<T> mirroredLeft{hR, -qnR, -qtR};
    const RiemannSide<T> mirroredRight{hL, -qnL, -qtL};
    T m[3];
    const MaskOf<T> fromLeft = hllcEdgeFlux(mirroredLeft, mirroredRight, g, hmin, m);
    deviation = pick(emerging, momentumDeviation(m[1], hR, hL, zbRs - zbR, fromLeft, g), deviation);
    ft = pick(emerging, m[2], ft);
  }
  const T u = -(hydrostaticPressure(HR, zbR, g) + deviation);
  flux[3] = nx * u + ny * ft;
  flux[4] = -ft * nx + u * ny;
}

template <class T>
OP_FUN void kernel_HYDRAULICS_InternalFluxes(const T* n, const IntOf<T>* wl, const IntOf<T>* wr, const T* sl,
                                             const T* sr, const T* zl, const T* zr, T* flux) {
  hydrodynamic_solver(n, sl, zl, wl, sr, zr, wr, flux);
}

// Closed wall: no mass, the cell's own hydrostatic pressure along the normal.
template <class T>
OP_FUN void kernel_HYDRAULICS_WallFluxes(const T* state, const T* zb, const T* n, T* flux) {
  const T p = hydrostaticPressure(state[0], *zb, realConst<T>(ParameterID::Gravity));
  flux[0] = T(0);
  flux[1] = n[0] * p;
  flux[2] = n[1] * p;
  flux[3] = T(0);
  flux[4] = T(0);
}

}  // namespace kernels
