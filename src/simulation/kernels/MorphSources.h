#pragma once

// Sediment sources: a source raises or lowers the bed of its cell, never below
// the fixed bed unless told to remove exactly what it asks for.

#include <cstdio>

#include "simulation/kernels/KernelSupport.h"

namespace kernels {

namespace source = model::source;

// Bed change r*dt of a source cell, limited by its sink behaviour; the water
// surface moves with the bed. mass: 0 when the source itself removed the bed below
// the fixed bed. bedResidual, surfaceResidual: the rounding that the update carries,
// present only where the loop carries the sources' rounding as well (single precision).
template <class T>
OP_FUN void kernel_MORPHOLOGY_Source(const double* dtp, const T* row, const int* type, T* zb, const T* zfix, T* state,
                                     int* mass, T* bedResidual = nullptr, T* surfaceResidual = nullptr) {
  T dz = row[1] * static_cast<T>(*dtp);
  const T before = *zb;
  const T room = *zfix - before;
  // A removal limited by the fixed bed ends on it exactly.
  bool toFixedBed = false;
  switch (*type) {
    case source::MOR_TOTAL + source::EXACT:
      break;
    case source::MOR_TOTAL + source::AVAILABLE:
      if (dz < T(0) && room > dz) {
        dz = room;
        toFixedBed = true;
      }
      break;
    case source::MOR_TOTAL + source::INFINITY_SINK:
      if (dz < T(0)) {
        dz = room;
        toFixedBed = true;
      }
      break;
    default:
      dz = T(0);
      break;
  }
  if (toFixedBed) {
    *zb = *zfix;
    if (bedResidual) *bedResidual = T(0);
  } else {
    addCarried(*zb, dz, bedResidual);
  }
  addCarried(state[0], dz, surfaceResidual);
  // The source answers for what it removed below the fixed bed itself, not for a bed that
  // erosion left below it within the fixed-bed correction's accuracy: a deposit there is
  // sound, and so is a removal that stops where the bed was.
  if (minOf(before, *zfix) - *zb > Guard<T>::EPS) {
    const T ref = realConst<T>(ParameterID::RefBottomEl);
    printf("MASS BALANCE PROBLEM: z = %g < zFix = %g\n", static_cast<double>(*zb + ref),
           static_cast<double>(*zfix + ref));
    if (*mass > 0) *mass = 0;
  }
}

}  // namespace kernels
