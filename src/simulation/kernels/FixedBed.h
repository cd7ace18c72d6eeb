#pragma once

// The correction that keeps the bed of fixed-bed cells from eroding below their
// non-erodible layer: the fluxes leaving a cell shrink until it ends on it.

#include <cstdio>

#include "simulation/kernels/KernelSupport.h"

namespace kernels {

// The flux of an edge leaves the cell of edge sign s.
template <class T>
OP_FUN bool leavesCell(int s, T flux) {
  return (s > 0 && flux > T(0)) || (s < 0 && flux < T(0));
}

// Pseudo update of a fixed-bed cell; where it falls below the fixed bed, the
// fluxes leaving the cell shrink by one common factor so that it ends on it.
// enumerator: the cell index, present only in debug mode. znew: the pseudo-updated bed,
// or the fixed bed where the cell lies below it with no leaving flux left to shrink, so
// that the search for the largest overshoot sees only what further passes can remove.
// fixedAcross: per edge, 1 where the cell across it is another fixed-bed cell; present
// only in a pass that must hold every cell whatever the others still cut: the cell then
// counts on no flux that comes from another fixed-bed cell.
template <class T>
OP_FUN void kernel_MORPHOLOGY_FixedBedCorrection(const int* enumerator, const double* dtp, const T* area, const T* zb,
                                                 const T* zfix, const int* sign, const T** length, T* znew, T** flux,
                                                 const int* fixedAcross = nullptr) {
  const T a = static_cast<T>(*dtp) / *area;
  T net = T(0);
  T outgoing = T(0);
  for (int k = 0; k < 3; ++k) {
    const T f = *flux[k];
    const T out = T(sign[k]) * f * *length[k];
    const bool leaves = leavesCell(sign[k], f);
    if (leaves || !fixedAcross || fixedAcross[k] == 0) net += out;
    if (leaves) outgoing += out;
  }
  const T z = *zb - net * a;
  *znew = outgoing > T(0) ? z : maxOf(z, *zfix);
  const T overshoot = *zfix - z;
  if (overshoot <= T(0)) return;
  if (debugMode()) printf("overdraft in cell %i by dz = %f [m]\n", *enumerator, static_cast<double>(overshoot));
  const T oa = outgoing * a;
  T factor = oa == T(0) ? T(0) : T(1) - overshoot / oa;
  factor = minOf(maxOf(factor, T(0)), T(1));
  for (int k = 0; k < 3; ++k)
    if (leavesCell(sign[k], *flux[k])) *flux[k] *= factor;
}

// Largest overshoot below the fixed bed after a pseudo update, as a maximum reduction.
template <class T>
OP_FUN void kernel_MORPHOLOGY_FixedBedCorrectionFindMax(const T* zfix, const T* znew, T* overshoot) {
  const T over = maxOf(*zfix - *znew, T(0));
  if (over > *overshoot) *overshoot = over;
}

}  // namespace kernels
