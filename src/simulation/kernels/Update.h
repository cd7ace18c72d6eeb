#pragma once

// Explicit Euler update of one cell from the fluxes of its three edges, with
// the refresh of the wet flag and the report of negative depths.

#include <cstdio>

#include "simulation/kernels/HydraulicsCell.h"

namespace kernels {

// enumerator: the cell index, present only in debug mode; sedFlux: the
// sediment fluxes, present only while the morphology flag is 1.
template <class T>
OP_FUN void kernel_GLOBAL_Update(const int* enumerator, const double* dtp, const int* morph, const T* area,
                                 const T** length, const T** flux, const T** sedFlux, const int* sign, T* state,
                                 T* zb, int* wet, int* mass) {
  const T u = static_cast<T>(*dtp) / *area;
  T water = T(0);
  T momX = T(0);
  T momY = T(0);
  T bed = T(0);
  const bool withBed = *morph == 1;
  for (int k = 0; k < 3; ++k) {
    const int s = sign[k];
    const T* f = flux[k];
    const T len = *length[k];
    // The cell's own momentum components: [1],[2] as left cell, [3],[4] as right cell.
    momX += f[2 - s] * len;
    momY += f[3 - s] * len;
    if (withBed) {
      const T m = *sedFlux[k];
      water += T(s) * (f[0] + m) * len;
      bed += T(s) * m * len;
    } else {
      water += T(s) * f[0] * len;
    }
  }
  state[0] -= u * water;
  state[1] -= u * momX;
  state[2] -= u * momY;
  if (withBed) *zb -= u * bed;

  if (!settleDepth(state, zb, wet, mass) && debugMode()) printf("... in cell %i\n", *enumerator);
}

}  // namespace kernels
