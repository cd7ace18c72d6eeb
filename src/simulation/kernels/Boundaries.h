#pragma once

// Hydraulic boundary fluxes. Each boundary edge carries a type code and a data
// row that the interpolation and modification kernels keep up to date; the
// flux follows the inflow, outflow, internal or linked rule of its code:
//   flux[0]     mass flux along the normal (left/inner -> right/outside)
//   flux[1..2]  momentum flux leaving the left (inner) cell
//   flux[3..4]  momentum flux leaving the right cell (0 for one-sided fluxes)
// A prescribed discharge is taken along the nodestring and turned onto the
// edge normal by the edge's orientation sign; a rule asked for the other
// direction than it serves closes the edge for that step.

#include "api/BoundaryRows.h"
#include "simulation/kernels/DataRows.h"
#include "simulation/kernels/HydrodynamicSolver.h"

namespace kernels {

namespace hydbc = model::hydbc;

namespace hydrow = model::hydrow;

// What the outflow side of a linked level boundary lets out in a step, kept per boundary
// data row while the step's boundary fluxes are computed (kernel_HYDRAULICS_LinkedOutflow).
namespace linkedlevel {
enum Slot : int {
  OUTFLOW = 0,        // volume per second leaving through the outflow side's edges (m3/s)
  INFLOW_LENGTH = 1,  // length of the inflow side's edges (m)
  SLOTS = 2
};
}  // namespace linkedlevel

// The inner cell of a boundary edge as the one-sided rules see it.
template <class T>
struct BoundaryCell {
  T H, qx, qy, zb;
  T h;   // depth, unclipped
  T qn;  // discharge along the edge normal
  T qt;  // discharge along the edge tangent
  T ih;  // 1/h where h >= hmin, else 0
};

// The inner cell (state sl, bed zl) as seen from an edge of normal n.
template <class T>
OP_FUN BoundaryCell<T> innerCell(const T* n, const T* sl, const T* zl, T hmin) {
  BoundaryCell<T> c;
  c.H = sl[0];
  c.qx = sl[1];
  c.qy = sl[2];
  c.zb = *zl;
  c.h = c.H - c.zb;
  c.qn = c.qx * n[0] + c.qy * n[1];
  c.qt = c.qy * n[0] - c.qx * n[1];
  c.ih = c.h >= hmin ? T(1) / c.h : T(0);
  return c;
}

// One-sided flux with mass m, normal momentum P and tangential momentum T.
template <class T>
OP_FUN void oneSidedFlux(const T* n, T m, T P, T Tt, T* flux) {
  flux[0] = m;
  flux[1] = n[0] * P - n[1] * Tt;
  flux[2] = n[1] * P + n[0] * Tt;
  flux[3] = T(0);
  flux[4] = T(0);
}

// |q| / (h sqrt(g h)) above 1: the cell's flow is supercritical.
template <class T>
OP_FUN bool supercritical(const BoundaryCell<T>& c, T g) {
  const T q = sqrtR(c.qx * c.qx + c.qy * c.qy);
  return q * guardedInv(c.h * sqrtR(g * maxOf(c.h, T(0)))) > T(1);
}

// Manning-Strickler normal depth cbrt(q^2 / (g c^2 S)) of unit discharge q on slope S.
// Without a friction value, or with a zero slope, no normal depth exists: the
// cell's own depth stands in while the cell is wet, the critical depth
// cbrt(q^2 / g) while it is dry, so that no rule divides by zero.
template <class T>
OP_FUN T normalDepth(T q2, T slope, const T* chezy, const BoundaryCell<T>& c, T g, T hmin) {
  const bool withFriction = intConst(ParameterID::FrictionOn) == 1 && chezy != nullptr;
  const T denominator = withFriction ? g * *chezy * slope : T(0);
  if (denominator >= Guard<T>::EPS) return cbrtR(q2 / denominator);
  if (c.h >= hmin) return c.h;
  return cbrtR(q2 * realConst<T>(ParameterID::InvGravity));
}

// A supercritical inflow of unit discharge q (q2 = q^2) at depth `fast` is drowned by a cell
// of depth h that lies deeper and carries the larger momentum q^2/d + g d^2/2, that is, lies
// deeper than the inflow's conjugate depth: the jump then moves up to the inlet, and the
// water enters at the cell's depth as into subcritical flow. Up to the conjugate depth the
// inflow keeps its depth and pushes the jump into the domain. The momenta are equal at the
// switch, so the flux does not jump.
template <class T>
OP_FUN bool drowned(T q2, T fast, T h, T g) {
  return h > fast && q2 / h + T(0.5) * g * h * h > q2 / fast + T(0.5) * g * fast * fast;
}

// Inflow with the prescribed (negative) mass flux m at depth d: the advected
// momentum m^2/d plus the pressure of depth d on the cell's bed.
template <class T>
OP_FUN void inflowAtDepth(const T* n, const BoundaryCell<T>& c, T m, T d, T g, T hmin, T* flux) {
  const T inv = d >= hmin ? T(1) / d : T(0);
  oneSidedFlux(n, m, m * m * inv + hydrostaticPressure(c.zb + d, c.zb, g), T(0), flux);
}

// Outflow of mass m that carries the cell's own velocity out.
template <class T>
OP_FUN void advectiveOutflow(const T* n, const BoundaryCell<T>& c, T m, T g, T* flux) {
  oneSidedFlux(n, m, m * m * c.ih + hydrostaticPressure(c.H, c.zb, g), c.qt * m * c.ih, flux);
}

// Mass m without advected momentum: the cell feels only its own pressure.
template <class T>
OP_FUN void pressureOnlyFlux(const T* n, const BoundaryCell<T>& c, T m, T g, T* flux) {
  oneSidedFlux(n, m, hydrostaticPressure(c.H, c.zb, g), T(0), flux);
}

// Solver flux against a ghost cell (surface H, discharges qx, qy on bed zg);
// the wet flags follow the depths, the ghost's own flag as given.
template <class T>
OP_FUN void ghostFlux(const T* n, const T* inner, const T* zb, T h, T hmin, T H, T qx, T qy, T zg, int ghostWet,
                      T* flux) {
  const T ghost[3] = {H, qx, qy};
  const int innerWet = h > hmin ? 1 : 0;
  hydrodynamic_solver(n, inner, zb, &innerWet, ghost, &zg, &ghostWet, flux);
}

// Flux at an edge held at the water surface Z (above the cell's bed), for water leaving and
// entering: a ghost of depth Z - zb whose velocity keeps the outgoing invariant u + 2c of the
// wet inner cell, so that the Riemann problem against it holds the edge at that depth. A
// reservoir at rest at Z would instead open a rarefaction against entering water and let
// the level at the edge drop by about c u / (2 g). Where no such state exists, the cell being
// dry or so much shallower that the water would have to enter faster than its wave speed,
// the water enters from a reservoir at rest at Z; water that leaves meets a ghost at Z with
// the cell's discharge.
template <class T>
OP_FUN void levelFlux(const T* n, const T* sl, const T* zl, const BoundaryCell<T>& c, T Z, T g, T hmin, T* flux) {
  const T dg = Z - c.zb;
  if (c.h >= hmin) {
    const T cg = sqrtR(g * dg);
    const T u = c.qn * c.ih + T(2) * (sqrtR(g * c.h) - cg);
    if (u >= -cg) {
      const T q = u * dg;
      ghostFlux(n, sl, zl, c.h, hmin, Z, q * n[0], q * n[1], c.zb, 1, flux);
      return;
    }
  }
  if (c.qn > T(0))
    ghostFlux(n, sl, zl, c.h, hmin, Z, c.qx, c.qy, c.zb, 1, flux);
  else
    ghostFlux(n, sl, zl, c.h, hmin, Z, T(0), T(0), c.zb, 1, flux);
}

// Outflow side of a linked level boundary: where the cell's water moves out, the solver flux
// against a ghost at level Z with the cell's discharge, as long as it lets water leave; the
// inflow side cannot give water back, so the edge is closed otherwise (false, flux left
// for the caller to overwrite).
template <class T>
OP_FUN bool linkedLevelOutflow(const T* n, const T* sl, const T* zl, const BoundaryCell<T>& c, T Z, T hmin, T* flux) {
  if (c.qn <= T(0)) return false;
  ghostFlux(n, sl, zl, c.h, hmin, Z, c.qx, c.qy, c.zb, (Z - c.zb > hmin) ? 1 : 0, flux);
  return flux[0] > T(0);
}

// Internal edge between a left and a right cell: each cell's momentum with its
// own pressure term, the mass m passing from left to right.
template <class T>
OP_FUN void internalFlux(const T* n, T m, T PL, T TL, T PR, T TR, T* flux) {
  flux[0] = m;
  flux[1] = n[0] * PL - n[1] * TL;
  flux[2] = n[1] * PL + n[0] * TL;
  flux[3] = -(n[0] * PR - n[1] * TR);
  flux[4] = -(n[1] * PR + n[0] * TR);
}

// Closed internal edge: no mass, each cell feels its own pressure.
template <class T>
OP_FUN void internalWall(const T* n, const T* sl, const T* zl, const T* sr, const T* zr, T g, T* flux) {
  internalFlux(n, T(0), hydrostaticPressure(sl[0], *zl, g), T(0), hydrostaticPressure(sr[0], *zr, g), T(0), flux);
}

// Each step's hand-over of the linked level boundaries, before their fluxes: the volume per
// second that the outflow side's edges let out (the same flux as the boundary kernel's) and
// the length of the inflow side, summed into the boundary's `linked` values (zeroed first,
// kernel_HYDRAULICS_LinkedOutflowReset). type, r, n, sl, zl as for the boundary kernel;
// length: the edge's length.
template <class T>
OP_FUN void kernel_HYDRAULICS_LinkedOutflowReset(T* linked) {
  linked[linkedlevel::OUTFLOW] = T(0);
  linked[linkedlevel::INFLOW_LENGTH] = T(0);
}
template <class T>
OP_FUN void kernel_HYDRAULICS_LinkedOutflow(const int* type, const T* r, const T* n, const T* length, const T* sl,
                                            const T* zl, T* linked) {
  if (type[0] == hydbc::ZHYDROGRAPH_LINKED_IN) {
    linked[linkedlevel::INFLOW_LENGTH] += *length;
    return;
  }
  if (type[0] != hydbc::ZHYDROGRAPH_LINKED_OUT) return;
  const T hmin = realConst<T>(ParameterID::MinWaterDepth);
  const T Z = r[hydrow::LEVEL] - realConst<T>(ParameterID::RefBottomEl);
  T flux[5];
  if (linkedLevelOutflow(n, sl, zl, innerCell(n, sl, zl, hmin), Z, hmin, flux))
    linked[linkedlevel::OUTFLOW] += flux[0] * *length;
}

// type: [0] boundary code, [1] orientation sign; r: the edge's data row;
// sl, zl: inner (left) cell; sr, zr: right cell (the inner cell again on the
// outer boundary); chezy: c^2 of the inner cell, passed only with friction;
// size: CharSize of the edge, [0] the inner cell's; linked: the step's hand-over of the
// edge's linked level boundary (kernel_HYDRAULICS_LinkedOutflow), null in runs without one.
template <class T>
OP_FUN void kernel_HYDRAULICS_Boundary(const int* type, const T* r, const T* n, const T* sl, const T* sr, const T* zl,
                                       const T* zr, const T* chezy, const T* size, const T* linked, T* flux) {
  const T g = realConst<T>(ParameterID::Gravity);
  const T hmin = realConst<T>(ParameterID::MinWaterDepth);
  // Absolute elevations of the data rows in the frame of the cell state.
  const T ref = realConst<T>(ParameterID::RefBottomEl);
  const T s = static_cast<T>(type[1]);
  const T nx = n[0];
  const T ny = n[1];
  const BoundaryCell<T> c = innerCell(n, sl, zl, hmin);

  switch (type[0]) {
    case hydbc::UNIFORM_IN: {
      const T m = s * r[hydrow::UNIT_DISCHARGE];
      if (m >= T(0)) break;
      const T d =
          (c.h >= hmin && !supercritical(c, g)) ? c.h : normalDepth(m * m, r[hydrow::SLOPE_IN], chezy, c, g, hmin);
      inflowAtDepth(n, c, m, d, g, hmin, flux);
      return;
    }
    case hydbc::FROUDE_IN: {
      const T m = s * r[hydrow::UNIT_DISCHARGE];
      if (m >= T(0)) break;
      const T fr = r[hydrow::FROUDE];
      T d = c.h;
      if (fr >= T(1)) {
        const T fast = cbrtR(m * m / (fr * fr * g));
        if (!drowned(m * m, fast, c.h, g)) d = fast;
      }
      inflowAtDepth(n, c, m, d, g, hmin, flux);
      return;
    }
    case hydbc::UNIFORM_OUT: {
      if (c.qn <= T(0)) break;
      // Ghost cell one cell length downstream on the prescribed slope.
      const T zg = c.zb - r[hydrow::SLOPE_OUT] * size[0];
      const T dg = (c.h < hmin || supercritical(c, g))
                       ? c.h
                       : normalDepth(c.qx * c.qx + c.qy * c.qy, r[hydrow::SLOPE_OUT], chezy, c, g, hmin);
      ghostFlux(n, sl, zl, c.h, hmin, zg + dg, c.qx, c.qy, zg, ((zg + dg) - zg > hmin) ? 1 : 0, flux);
      return;
    }
    case hydbc::WEIR_OUT_CONSTANT:
    case hydbc::WEIR_OUT_DYNAMIC:
    case hydbc::WEIR_LINKED_CONSTANT_OUT:
    case hydbc::WEIR_LINKED_DYNAMIC_OUT: {
      const T q = s * r[hydrow::WEIR];
      if (q <= T(0)) break;
      pressureOnlyFlux(n, c, q * c.h, g, flux);
      return;
    }
    case hydbc::HQRELATION_OUT:
    case hydbc::HQRELATION_LINKED_OUT: {
      const T q = s * r[hydrow::PER_DEPTH];
      if (q <= T(0)) break;
      advectiveOutflow(n, c, q * c.h, g, flux);
      return;
    }
    case hydbc::ZERO_GRADIENT_OUT:
      if (c.qn <= T(0)) break;
      oneSidedFlux(n, c.qn, hydrostaticPressure(c.H, c.zb, g) + c.qn * c.qn * c.ih, c.qt * c.qn * c.ih, flux);
      return;
    case hydbc::ZHYDROGRAPH: {
      const T Z = r[hydrow::LEVEL] - ref;
      if (Z - c.zb > hmin) {
        const bool inflowAllowed = r[hydrow::INFLOW_ALLOWED] == T(1);
        if (c.qn <= T(0) && !inflowAllowed) break;
        levelFlux(n, sl, zl, c, Z, g, hmin, flux);
        // Where water may only leave, a level above the cell's surface closes the edge.
        if (!inflowAllowed && flux[0] < T(0)) break;
        return;
      }
      if (c.qn <= T(0)) break;
      // Level below the bed: water may leave against a dry ghost, none enters.
      ghostFlux(n, sl, zl, c.h, hmin, c.zb, c.qx, c.qy, c.zb, (T(0) > hmin) ? 1 : 0, flux);
      return;
    }
    case hydbc::HQRELATION_INTERNAL: {
      if (r[hydrow::PER_DEPTH] <= T(0)) {
        internalWall(n, sl, zl, sr, zr, g, flux);
        return;
      }
      const T hL = c.h;
      const T hR = sr[0] - *zr;
      const T pL = hydrostaticPressure(c.H, c.zb, g);
      const T pR = hydrostaticPressure(sr[0], *zr, g);
      if (s >= T(1)) {
        // The left cell is upstream.
        const T m = s * r[hydrow::PER_DEPTH] * hL;
        const T inv = hL >= hmin ? T(1) / hL : T(0);
        internalFlux(n, m, m * m * inv + pL, c.qt * m * inv, pR, T(0), flux);
      } else {
        const T m = s * r[hydrow::PER_DEPTH] * hR;
        const T inv = hR >= hmin ? T(1) / hR : T(0);
        const T qtR = sr[2] * nx - sr[1] * ny;
        internalFlux(n, m, pL, T(0), m * m * inv + pR, qtR * m * inv, flux);
      }
      return;
    }
    case hydbc::DYNAMIC_WALL_INTERNAL: {
      if (r[hydrow::OPEN] <= T(0)) {
        internalWall(n, sl, zl, sr, zr, g, flux);
        return;
      }
      const int wetL = c.h > hmin ? 1 : 0;
      const int wetR = sr[0] - *zr > hmin ? 1 : 0;
      hydrodynamic_solver(n, sl, zl, &wetL, sr, zr, &wetR, flux);
      return;
    }
    case hydbc::WALL_INTERNAL:
      internalWall(n, sl, zl, sr, zr, g, flux);
      return;
    case hydbc::WEIR_LINKED_CONSTANT_IN:
    case hydbc::WEIR_LINKED_DYNAMIC_IN: {
      const T q = s * r[hydrow::WEIR];
      if (q >= T(0)) break;
      advectiveOutflow(n, c, q * r[hydrow::WEIR_DEPTH], g, flux);
      return;
    }
    case hydbc::HQRELATION_LINKED_IN:
      if (s * r[hydrow::DIRECTION] >= T(0)) break;
      pressureOnlyFlux(n, c, s * r[hydrow::UNIT_DISCHARGE], g, flux);
      return;
    case hydbc::TWO_WAY_HQRELATION_LINKED_IN: {
      const T q = s * r[hydrow::TWO_WAY];
      if (q >= T(0)) break;
      pressureOnlyFlux(n, c, q * r[hydrow::TWO_WAY_FACTOR], g, flux);
      return;
    }
    case hydbc::TWO_WAY_HQRELATION_LINKED_OUT: {
      const T q = s * r[hydrow::TWO_WAY];
      if (q <= T(0)) break;
      advectiveOutflow(n, c, q * c.h, g, flux);
      return;
    }
    case hydbc::ZHYDROGRAPH_LINKED_IN: {
      // What the outflow side lets out in this very step enters, spread over this side's
      // length: the pair keeps the water it moves.
      using namespace linkedlevel;
      const T m = linked != nullptr ? -linked[OUTFLOW] * guardedInv(linked[INFLOW_LENGTH]) : T(0);
      if (m >= T(0)) break;
      pressureOnlyFlux(n, c, m, g, flux);
      return;
    }
    case hydbc::ZHYDROGRAPH_LINKED_OUT:
      if (linkedLevelOutflow(n, sl, zl, c, r[hydrow::LEVEL] - ref, hmin, flux)) return;
      break;
    default:
      break;
  }
  // Closed for this step, or a code without a rule: a wall.
  kernel_HYDRAULICS_WallFluxes(sl, zl, n, flux);
}

// Sediment boundaries: an edge either drives the bed of its cell to a reference
// elevation, or imposes a sediment discharge or a transport rate, spread by
// width, by wetted depth or by conveyance.
namespace morbc = model::morbc;
namespace morrow = model::morrow;

// FluxesMo of a sediment boundary edge, positive out of the inner cell.
// chezy is read only when the run has friction; the loop hands it over only then.
template <class T>
OP_FUN void kernel_MORPHOLOGY_Boundary(const double* dtp, const int* type, const T* row, const T* length,
                                       const T* state, const T* zb, const T* chezy, const T* area, T* flux) {
  const T ibp = realConst<T>(ParameterID::InvBedPorosity);
  const T bf = realConst<T>(ParameterID::BedloadFactor);
  const T s = T(type[1]);
  const T h = state[0] - *zb;
  // Conveyance per unit length h sqrt(c^2 h): none without friction or water.
  const T c2 = chezy != nullptr && intConst(ParameterID::FrictionOn) == 1 ? *chezy : T(0);
  const T conveyance = h * sqrtR(c2 * maxOf(h, T(0)));
  // The reference elevation is absolute; the bed is kept relative to RefBottomEl.
  const T reference = row[morrow::REFERENCE_BED] - realConst<T>(ParameterID::RefBottomEl);
  const T perStep = *area / (static_cast<T>(*dtp) * *length);
  const T inflow = s * row[morrow::SEDIMENT_INFLOW];
  switch (type[0]) {
    case morbc::EQUILIBRIUM_IN:
      *flux = *zb < reference ? -(reference - *zb) * perStep : T(0);
      break;
    case morbc::EQUILIBRIUM_OUT:
      *flux = *zb > reference ? (*zb - reference) * perStep : T(0);
      break;
    case morbc::SEDIMENTOGRAPH:
      *flux = inflow < T(0) ? bf * (inflow * ibp) : T(0);
      break;
    case morbc::SEDIMENTOGRAPH_WAREA:
      *flux = inflow < T(0) ? h * inflow * ibp * bf : T(0);
      break;
    case morbc::SEDIMENTOGRAPH_CONVEYANCE:
      *flux = inflow < T(0) ? conveyance * inflow * ibp * bf : T(0);
      break;
    case morbc::TRANSPORT_CAPACITY:
      *flux = -(row[morrow::CAPACITY_FACTOR] * ibp * bf) * row[morrow::CAPACITY];
      break;
    case morbc::TRANSPORT_CAPACITY_WAREA:
      *flux = h * -(row[morrow::CAPACITY_FACTOR] * ibp * bf) * row[morrow::CAPACITY];
      break;
    case morbc::TRANSPORT_CAPACITY_CONVEYANCE:
      *flux = conveyance * -(row[morrow::CAPACITY_FACTOR] * ibp * bf) * row[morrow::CAPACITY];
      break;
    default:
      *flux = T(0);
      break;
  }
}

}  // namespace kernels
