#pragma once

// Characteristic transit time of an edge, reduced to the smallest over all
// edges; the caller multiplies it by the CFL number.

#include "simulation/kernels/KernelSupport.h"

namespace kernels {

// A wave crossing from the edge to the cell centroid: the stored size is twice
// the centroid-to-edge distance, and its half keeps every CFL number below 1
// stable on any triangle (the smallest such distance never exceeds the inradius).
// The edge pass and the cell-by-cell minimum below share this arithmetic, so that both
// give the same time step bit for bit.
// The magnitude of qn is taken without a branch on its sign, which follows the
// orientation of the normal and so changes at random from edge to edge; where it differs
// from absOf (the sign of a zero or of a quantity that is not a number), the sum below (a
// zero sum gains EPS) and the comparisons that take the result do not tell the two apart.
template <class T> OP_FUN T crossingTime(T size, T qn, T h, T wave) {
  return T(0.5) * size / (wave + magnitudeOf(qn) / h + Guard<T>::EPS);
}

template <class T>
OP_FUN T transitTime(T size, const T* n, const T* state, T zb, int wet, T g) {
  if (wet != 1) return Guard<T>::BIG;
  const T h = state[0] - zb;
  const T qn = state[1] * n[0] + state[2] * n[1];
  return crossingTime(size, qn, h, sqrtR(g * h));
}

template <class T>
OP_FUN void kernel_HYDRAULICS_TimeStep(const T* n, const T* size, const int* wl, const int* wr, const T* sl,
                                       const T* sr, const T* zl, const T* zr, T* tau) {
  const T g = realConst<T>(ParameterID::Gravity);
  const T edge = minOf(transitTime(size[0], n, sl, *zl, *wl, g), transitTime(size[1], n, sr, *zr, *wr, g));
  if (edge < *tau) *tau = edge;
}

// The same transit times taken cell by cell, for the kernel that changes the state last
// in a step, so that the next time step needs no pass over the edges: edge k of the cell
// with the size of the cell's own side (sign +1: the left side [0], -1: the right side
// [1]). Every edge side belongs to exactly one cell's row, and a boundary edge, whose
// both sides name its one cell, has the same size on both (the domain checks both on
// load), so the cells give the edge pass's values, each in the same arithmetic, and their
// minimum is the edge pass's bit for bit. A value that is not positive (not a number
// where a wet cell has a negative depth) may fall differently in the edge pass's pairwise
// minimum: the cell then reports -1, and the time step makes its own edge pass.
template <class T>
OP_FUN T cellTransitTime(const T** n, const T** size, const int* sign, const T* state, T zb, int wet, T g) {
  if (wet != 1) return Guard<T>::BIG;
  const T h = state[0] - zb;
  const T wave = sqrtR(g * h);
  // The three times first, then their checks: the arithmetic of the three edges runs side
  // by side.
  T tau[3];
  for (int k = 0; k < 3; ++k) {
    const T qn = state[1] * n[k][0] + state[2] * n[k][1];
    tau[k] = crossingTime(size[k][sign[k] == 1 ? 0 : 1], qn, h, wave);
  }
  if (!(tau[0] > T(0)) || !(tau[1] > T(0)) || !(tau[2] > T(0))) return T(-1);
  T smallest = Guard<T>::BIG;
  for (int k = 0; k < 3; ++k)
    if (tau[k] < smallest) smallest = tau[k];
  return smallest;
}

// Lowers the carried minimum *tau by the cell's transit time, unless the cell is one of
// those that a later kernel of the step changes again (skip 1), which the time step
// takes itself.
template <class T>
OP_FUN void carryTransitTime(const T** n, const T** size, const int* sign, const T* state, const T* zb,
                             const int* wet, const int* skip, T* tau) {
  if (skip && *skip == 1) return;
  const T cell = cellTransitTime(n, size, sign, state, *zb, *wet, realConst<T>(ParameterID::Gravity));
  if (cell < *tau) *tau = cell;
}

// The transit times of the cells that the sources changed after the carried minimum was
// taken.
template <class T>
OP_FUN void kernel_HYDRAULICS_CellTimeStep(const T** n, const T** size, const int* sign, const T* state, const T* zb,
                                           const int* wet, T* tau) {
  carryTransitTime<T>(n, size, sign, state, zb, wet, nullptr, tau);
}

}  // namespace kernels
