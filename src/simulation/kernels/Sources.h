#pragma once

// Hydraulic sources: the water surface of a source cell moves by its rate
// times the time step; a sink takes what its behaviour allows (exactly the
// rate, at most the water present, or all of it).

#include "simulation/kernels/DataRows.h"
#include "simulation/kernels/HydraulicsCell.h"

namespace kernels {

namespace source = model::source;

// Slot of a source data row (CellData/NumValue) that holds the rate of change
// of the water surface (m/s), positive for a source.
inline constexpr int SOURCE_RATE = 1;

// r: the cell's source data row; code: source type plus sink behaviour;
// mass: 0 once any cell ends below its bed by more than EPS; residual: the rounding of
// the surface that the update carries, present only where the loop carries the sources'
// rounding as well (single precision), so that a rate far below the spacing of the
// numbers near the surface adds all of its water.
template <class T>
OP_FUN void kernel_HYDRAULICS_Source(const double* dtp, const T* r, const int* code, const T* zb, T* state, int* wet,
                                     int* mass, T* residual = nullptr) {
  const T d = r[SOURCE_RATE] * static_cast<T>(*dtp);
  // A sink limited to the water present leaves the surface on the bed itself,
  // not at H + (zb - H), which may round below it.
  bool empties = false;
  switch (*code) {
    case source::HYD_TOTAL + source::EXACT:
    case source::HYD_DISTRIBUTED + source::EXACT:
      addCarried(state[0], d, residual);
      break;
    case source::HYD_TOTAL + source::AVAILABLE:
    case source::HYD_DISTRIBUTED + source::AVAILABLE:
      empties = d < T(0) && d <= *zb - state[0];
      if (!empties) addCarried(state[0], d, residual);
      break;
    case source::HYD_TOTAL + source::INFINITY_SINK:
    case source::HYD_DISTRIBUTED + source::INFINITY_SINK:
      empties = d < T(0);
      if (!empties) addCarried(state[0], d, residual);
      break;
    default:
      break;
  }
  if (empties) {
    // Emptied: no water is left, carried or stored.
    state[0] = *zb;
    if (residual) *residual = T(0);
  }

  settleDepth(state[0] - *zb, state, wet, mass);
}

}  // namespace kernels
