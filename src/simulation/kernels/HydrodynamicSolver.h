#pragma once

// HLLC Riemann solver with hydrostatic reconstruction at the higher bed of the
// two cells. The pressure is carried as g*eta*(eta/2 - zb*) and each cell adds
// the bed-slope term of its own bed, so each internal edge holds one mass flux
// and two momentum fluxes:
//   flux[0]     mass flux along the normal (left -> right)
//   flux[1..2]  momentum flux leaving the left cell
//   flux[3..4]  momentum flux leaving the right cell

#include "simulation/kernels/KernelSupport.h"

namespace kernels {

// One reconstructed side of the edge, in the edge frame.
template <class T> struct RiemannSide {
  T h;    // reconstructed depth
  T qn;   // normal discharge
  T qt;   // tangential discharge
  T eta;  // reconstructed surface
};

// Edge-frame HLLC flux (mass, normal momentum, tangential momentum) between
// side l and side r over the face bed zbs.
template <class T>
OP_FUN void hllcEdgeFlux(const RiemannSide<T>& l, const RiemannSide<T>& r, T zbs, T g, T hmin, T* f) {
  const bool wetL = l.h >= hmin;
  const bool wetR = r.h >= hmin;
  const T iL = wetL ? T(1) / l.h : T(0);
  const T iR = wetR ? T(1) / r.h : T(0);
  const T uL = l.qn * iL;
  const T uR = r.qn * iR;
  const T vL = l.qt * iL;
  const T vR = r.qt * iR;
  const T cL = sqrtR(g * l.h);
  const T cR = sqrtR(g * r.h);

  const T hs = T(0.5) * (l.h + r.h) - T(0.25) * (uR - uL) * (l.h + r.h) * guardedInv(cL + cR);
  const T pL = hs <= l.h ? T(1) : sqrtR(iL * (l.h + hs) * hs * T(0.5) * iL);
  const T pR = hs <= r.h ? T(1) : sqrtR(hs * T(0.5) * (hs + r.h) * iR * iR);
  const T sL = wetL ? uL - pL * cL : uR - T(2) * cR;
  const T sR = wetR ? uR + pR * cR : uL + T(2) * cL;

  const T massL = l.h * uL;
  const T massR = r.h * uR;
  if (sL >= T(0)) {
    f[0] = massL;
    f[1] = uL * massL + g * l.eta * (T(0.5) * l.eta - zbs);
    f[2] = vL * massL;
    return;
  }
  if (sR <= T(0)) {
    f[0] = massR;
    f[1] = uR * massR + g * r.eta * (T(0.5) * r.eta - zbs);
    f[2] = vR * massR;
    return;
  }
  const T sStar = (sL * r.h * (uR - sR) - sR * l.h * (uL - sL)) * guardedInvAbs(r.h * (uR - sR) - l.h * (uL - sL));
  if (sStar >= T(0)) {
    const T hStar = l.h * (sL - uL) * guardedInvAbs(sL - sStar);
    f[0] = massL + sL * ((zbs + hStar) - l.eta);
    f[1] = uL * massL + g * l.eta * (T(0.5) * l.eta - zbs) + sL * (sStar * hStar - l.qn);
    f[2] = vL * massL + sL * (hStar * vL - l.qt);
  } else {
    const T hStar = r.h * (sR - uR) * guardedInvAbs(sR - sStar);
    f[0] = massR + sR * ((zbs + hStar) - r.eta);
    f[1] = uR * massR + g * r.eta * (T(0.5) * r.eta - zbs) + sR * (sStar * hStar - r.qn);
    f[2] = vR * massR + sR * (hStar * vR - r.qt);
  }
}

// Flux of one edge with unit normal n (left -> right) between the left cell
// (state sl, bed zl, wet flag wl) and the right cell (sr, zr, wr).
template <class T>
OP_FUN void hydrodynamic_solver(const T* n, const T* sl, const T* zl, const int* wl, const T* sr, const T* zr,
                                const int* wr, T* flux) {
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
  T qnL = T(0), qtL = T(0), qnR = T(0), qtR = T(0);
  if (*wl == 1) {
    const T s = hL / (HL - zbL);
    qnL = (sl[1] * nx + sl[2] * ny) * s;
    qtL = (sl[2] * nx - sl[1] * ny) * s;
  }
  if (*wr == 1) {
    const T s = hR / (HR - zbR);
    qnR = (sr[1] * nx + sr[2] * ny) * s;
    qtR = (sr[2] * nx - sr[1] * ny) * s;
  }

  // Left cell's view: face bed lowered to its surface where that lies below zf.
  const T zbLs = zf - maxOf(T(0), zf - HL);
  const RiemannSide<T> left{hL, qnL, qtL, hL + zbLs};
  const RiemannSide<T> right{hR, qnR, qtR, hR + zbLs};
  T f[3];
  hllcEdgeFlux(left, right, zbLs, g, hmin, f);

  const T tang = f[2];
  const T p = f[1] - g * T(0.5) * (right.eta + left.eta) * (zbL - zbLs);
  flux[0] = f[0];
  flux[1] = nx * p - ny * tang;
  flux[2] = ny * p + nx * tang;

  // Right cell's view.
  const T zbRs = zf - maxOf(T(0), zf - HR);
  const T etaRr = hR + zbRs;
  const T etaLr = hL + zbRs;
  T fn = f[1];
  T ft = f[2];
  if (HR < zf || HL < zf) {
    // Emerging topography: solve again in the mirrored frame over the right
    // cell's face bed, the right cell taking the left place.
    const RiemannSide<T> mirroredLeft{hR, -qnR, -qtR, etaRr};
    const RiemannSide<T> mirroredRight{hL, -qnL, -qtL, etaLr};
    T m[3];
    hllcEdgeFlux(mirroredLeft, mirroredRight, zbRs, g, hmin, m);
    fn = m[1];
    ft = m[2];
  }
  const T pr = fn - g * T(0.5) * (etaRr + etaLr) * (zbR - zbRs);
  const T u = -pr;
  flux[3] = nx * u + ny * ft;
  flux[4] = -ft * nx + u * ny;
}

template <class T>
OP_FUN void kernel_HYDRAULICS_InternalFluxes(const T* n, const int* wl, const int* wr, const T* sl, const T* sr,
                                             const T* zl, const T* zr, T* flux) {
  hydrodynamic_solver(n, sl, zl, wl, sr, zr, wr, flux);
}

// Closed wall: no mass, the cell's own hydrostatic pressure along the normal.
template <class T>
OP_FUN void kernel_HYDRAULICS_WallFluxes(const T* state, const T* zb, const T* n, T* flux) {
  const T g = realConst<T>(ParameterID::Gravity);
  const T H = state[0];
  const T p = g * H * (T(0.5) * H - *zb);
  flux[0] = T(0);
  flux[1] = n[0] * p;
  flux[2] = n[1] * p;
  flux[3] = T(0);
  flux[4] = T(0);
}

}  // namespace kernels
