#pragma once

// Elevations relative to a reference elevation. With absolute elevations of
// hundreds of metres the pressure terms g*eta*(eta/2 - zb) lose the digits
// that balance a lake at rest, in single precision at once and in double
// precision after many steps; the domain therefore keeps surfaces and beds
// relative to the minimum bed elevation while the kernels run, and restores
// absolute values around every output.

#include "simulation/kernels/KernelSupport.h"

namespace kernels {

// Smallest value 0 of an element (a bed elevation), as a minimum reduction.
template <class T>
OP_FUN void lowestElevation(const T* z, T* lowest) {
  if (z[0] < *lowest) *lowest = z[0];
}

// Moves value 0 of an element (H of HydState, or zb) by -(*dz).
template <class T>
OP_FUN void shiftElevation(const T* dz, T* z) {
  z[0] -= *dz;
}

}  // namespace kernels
