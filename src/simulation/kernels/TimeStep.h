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
template <class T>
OP_FUN T crossingTime(T size, T qn, T h, T wave) {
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

// Orientation signs in arithmetic: the sign as a number, and the value of the side it
// names in a pair at p[0] (+1, the edge's left side) and p[gap] (-1, its right side). On
// one element the side is an index, which no branch on the sign (random from edge to
// edge) decides; on lanes a select.
template <class T>
struct SignArithmetic {
  OP_FUN static T value(int s) { return static_cast<T>(s); }
  OP_FUN static T side(int s, const T* p, int gap) { return p[s == 1 ? 0 : gap]; }
};
#ifdef OP2_HAVE_LANES
template <class S, int W>
struct SignArithmetic<op2::Lanes<S, W>> {
  using L = op2::Lanes<S, W>;
  // A select rather than a conversion: AVX2 has no conversion of 64-bit integers.
  OP_FUN static L value(typename L::Int s) { return pick(s == typename L::Int(1), L(S(1)), L(S(-1))); }
  OP_FUN static L side(typename L::Int s, const L* p, int gap) { return pick(s == typename L::Int(1), p[0], p[gap]); }
};
#endif
template <class T>
OP_FUN T signValue(IntOf<T> s) {
  return SignArithmetic<T>::value(s);
}
template <class T>
OP_FUN T sideOf(IntOf<T> s, const T* p, int gap) {
  return SignArithmetic<T>::side(s, p, gap);
}

// The same transit times taken cell by cell, for the kernel that changes the state last
// in a step, so that the next time step needs no pass over the edges: edge k of the cell
// (normal n[2k], n[2k+1]) with the size of the cell's own side (size[k]; the domain
// copies the edges' values into the cells' rows on load, loops::declareCellEdgeValues).
// Every edge side belongs to exactly one cell's row, and a boundary edge, whose both sides
// name its one cell, has the same size on both (the domain checks both on load), so the
// cells give the edge pass's values, each in the same arithmetic, and their minimum is the
// edge pass's bit for bit. A value that is not positive (not a number where a wet cell has
// a negative depth) may fall differently in the edge pass's pairwise minimum: the cell
// then reports -1, and the time step makes its own edge pass.
template <class T>
struct CellCrossing {
  T h;      // depth
  T wave;   // celerity
  T qn[3];  // discharge along each edge's normal
};
template <class T>
OP_FUN CellCrossing<T> cellCrossing(const T* n, T h, const T* state, T g) {
  CellCrossing<T> c;
  c.h = h;
  c.wave = sqrtR(g * c.h);
  KERNEL_UNROLL
  for (int k = 0; k < 3; ++k) c.qn[k] = state[1] * n[2 * k] + state[2] * n[2 * k + 1];
  return c;
}

// The smallest crossing time of a wet cell, or -1 where one is not positive.
template <class T>
OP_FUN T cellTransitTime(const CellCrossing<T>& c, const T* size) {
  // The three times first, then their checks: the arithmetic of the three edges runs side
  // by side.
  T tau[3];
  KERNEL_UNROLL
  for (int k = 0; k < 3; ++k) tau[k] = crossingTime(size[k], c.qn[k], c.h, c.wave);
  const MaskOf<T> positive = (tau[0] > T(0)) & (tau[1] > T(0)) & (tau[2] > T(0));
  T smallest = T(Guard<T>::BIG);
  KERNEL_UNROLL
  for (int k = 0; k < 3; ++k) smallest = pick(tau[k] < smallest, tau[k], smallest);
  return pick(positive, smallest, T(-1));
}

// What tells, without a division, that no crossing time of a wet cell lies below a
// positive minimum m. Each rounding in crossingTime moves its result by at most one part
// in 2^53 (2^24 in single), so a / d >= m once a h > m (w h + |qn| + EPS h) with a margin
// of some ten such parts: SLACK leaves far more. The bound holds while every product and
// sum is a normal number: the smallest sum and minimum keep them so, and a sum above BIG,
// infinite or not a number takes the division.
template <class T>
struct TransitBound;
template <>
struct TransitBound<double> {
  static constexpr double SLACK = 1.0 + 0x1p-40;
  static constexpr double SMALLEST_SUM = 0x1p-800;
  static constexpr double SMALLEST_MINIMUM = 0x1p-200;
};
template <>
struct TransitBound<float> {
  static constexpr float SLACK = 1.0f + 0x1p-16f;
  static constexpr float SMALLEST_SUM = 0x1p-80f;
  static constexpr float SMALLEST_MINIMUM = 0x1p-40f;
};
#ifdef OP2_HAVE_LANES
template <class S, int W>
struct TransitBound<op2::Lanes<S, W>> : TransitBound<S> {};
#endif
template <class T>
OP_FUN MaskOf<T> crossingNotBelow(T m, const CellCrossing<T>& c, const T* size) {
  using B = TransitBound<T>;
  const T rest = c.wave * c.h + T(Guard<T>::EPS) * c.h;
  const T reach = m * T(B::SLACK);
  MaskOf<T> notBelow = (rest >= T(B::SMALLEST_SUM)) & (rest <= T(Guard<T>::BIG)) & (m >= T(B::SMALLEST_MINIMUM));
  KERNEL_UNROLL
  for (int k = 0; k < 3; ++k) notBelow = notBelow & (T(0.5) * size[k] * c.h > reach * (rest + magnitudeOf(c.qn[k])));
  return notBelow;
}

// Lowers the carried minimum *tau by the cell's transit time (a dry cell's is BIG), unless
// the cell is one of those that a later kernel of the step changes again (skip 1), which
// the time step takes itself. Cells whose times certainly stay at *tau or above, most
// cells of a step, leave it without the divisions. h: the cell's depth, state[0] less its
// bed elevation, as the caller has it (read back from a row just written, it would wait
// for the store).
template <class T>
OP_FUN void carryTransitTime(const T* n, const T* size, T h, const T* state, const IntOf<T>* wet, const IntOf<T>* skip,
                             T* tau) {
  const T m = *tau;
  const MaskOf<T> isWet = *wet == IntOf<T>(1);
  MaskOf<T> keeps = !(T(Guard<T>::BIG) < m);
  keeps = keeps & !isWet;
  if (skip) keeps = keeps | (*skip == IntOf<T>(1));
  if (allOf(keeps)) return;
  const CellCrossing<T> c = cellCrossing(n, h, state, realConst<T>(ParameterID::Gravity));
  if (allOf(keeps | (isWet & crossingNotBelow(m, c, size)))) return;
  const T cell = pick(isWet, cellTransitTime(c, size), T(Guard<T>::BIG));
  MaskOf<T> lower = cell < m;
  if (skip) lower = lower & !(*skip == IntOf<T>(1));
  *tau = pick(lower, cell, m);
}

// The transit times of the cells that the sources changed after the carried minimum was
// taken.
template <class T>
OP_FUN void kernel_HYDRAULICS_CellTimeStep(const T* n, const T* size, const T* state, const T* zb, const IntOf<T>* wet,
                                           T* tau) {
  carryTransitTime<T>(n, size, state[0] - *zb, state, wet, nullptr, tau);
}

}  // namespace kernels
