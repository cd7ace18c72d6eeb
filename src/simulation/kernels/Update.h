#pragma once

// Explicit Euler update of one cell from the fluxes of its three edges, with
// the refresh of the wet flag and the report of negative depths.

#include "simulation/kernels/HydraulicsCell.h"
#include "simulation/kernels/HydrodynamicSolver.h"
#include "simulation/kernels/TimeStep.h"

namespace kernels {

// enumerator: the cell index, present only in debug mode; length, normal: those
// of the cell's three edges, in the cell's own rows (loops::declareCellEdgeValues);
// sedFlux: the sediment fluxes, present only while the morphology flag is 1;
// residual: the part of the surface change that earlier steps could not store in
// H; size, skip: present only when the update carries the CFL minimum of the new
// state to the next time step (carryTransitTime), in *tau; bedResidual: the same for
// the bed, present only where the loop carries the bed's rounding (with sediment
// fluxes, in single precision); roughness, chezy: present only where friction follows the
// update in the same step and runs in its pass over the cells (applyFriction, on the new
// state), before the CFL minimum is carried.
//
// The momentum fluxes are taken less the cell's own hydrostatic pressure along
// each outward normal, a sum of zero over a closed cell: a lake at rest cancels
// exactly, and no pressure residual of the rounded geometry drives a current.
// The surface change is summed with its rounding error carried over (two-sum),
// so thin sheets on high ground lose the water they pass on.
template <class T>
OP_FUN void kernel_GLOBAL_Update(const IntOf<T>* enumerator, const double* dtp, const int* morph, const T* area,
                                 const T* length, const T* normal, const T** flux, const T** sedFlux,
                                 const IntOf<T>* sign, T* state, T* zb, T* residual, IntOf<T>* wet, int* mass,
                                 const T* size = nullptr, const IntOf<T>* skip = nullptr, T* tau = nullptr,
                                 T* bedResidual = nullptr, const T* roughness = nullptr, T* chezy = nullptr) {
  const T dt = static_cast<T>(*dtp);
  const T u = dt / *area;
  const T own = hydrostaticPressure(state[0], *zb, realConst<T>(ParameterID::Gravity));
  T water = T(0);
  T momX = T(0);
  T momY = T(0);
  T bed = T(0);
  const bool withBed = *morph == 1;
  KERNEL_UNROLL
  for (int k = 0; k < 3; ++k) {
    const T s = signValue<T>(sign[k]);
    const T* f = flux[k];
    const T* n = normal + 2 * k;
    const T len = length[k];
    // The cell's own momentum components: [1],[2] as left cell, [3],[4] as right cell.
    const T ownOut = s * own;
    momX += (sideOf<T>(sign[k], f + 1, 2) - ownOut * n[0]) * len;
    momY += (sideOf<T>(sign[k], f + 2, 2) - ownOut * n[1]) * len;
    if (withBed) {
      const T m = *sedFlux[k];
      water += s * (f[0] + m) * len;
      bed += s * m * len;
    } else {
      water += s * f[0] * len;
    }
  }
  const T after = addCarried(state[0], -(u * water), residual);
  state[1] -= u * momX;
  state[2] -= u * momY;
  if (withBed) addCarried(*zb, -(u * bed), bedResidual);

  // The depth from the new surface as computed: read back from the row just written, it
  // would wait for the store.
  const T h = after - *zb;
  settleDepth(h, state, wet, mass, enumerator);
  if (roughness) applyFriction(dt, h, *roughness, chezy, state);
  if (size) carryTransitTime(normal, size, h, state, wet, skip, tau);
}

// A re-run starts from the stored surfaces alone: the loop forgets the carried
// rounding at every output, so that it goes on exactly as the re-run would.
template <class T>
OP_FUN void kernel_GLOBAL_ForgetResidual(T* residual) {
  residual[0] = T(0);
}

}  // namespace kernels
