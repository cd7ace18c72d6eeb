#pragma once

// Characteristic transit time of an edge, reduced to the smallest over all
// edges; the caller multiplies it by the CFL number.

#include "simulation/kernels/KernelSupport.h"

namespace kernels {

// A wave crossing from the edge to the cell centroid: the stored size is twice
// the centroid-to-edge distance, and its half keeps every CFL number below 1
// stable on any triangle (the smallest such distance never exceeds the inradius).
template <class T>
OP_FUN T transitTime(T size, const T* n, const T* state, T zb, int wet, T g) {
  if (wet != 1) return Guard<T>::BIG;
  const T h = state[0] - zb;
  const T qn = state[1] * n[0] + state[2] * n[1];
  return T(0.5) * size / (sqrtR(g * h) + absOf(qn) / h + Guard<T>::EPS);
}

template <class T>
OP_FUN void kernel_HYDRAULICS_TimeStep(const T* n, const T* size, const int* wl, const int* wr, const T* sl,
                                       const T* sr, const T* zl, const T* zr, T* tau) {
  const T g = realConst<T>(ParameterID::Gravity);
  const T edge = minOf(transitTime(size[0], n, sl, *zl, *wl, g), transitTime(size[1], n, sr, *zr, *wr, g));
  if (edge < *tau) *tau = edge;
}

}  // namespace kernels
