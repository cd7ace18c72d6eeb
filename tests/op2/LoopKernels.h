#pragma once
// Kernels and data of the loop-library tests, shared by the tests of every back end: each
// loop kind, with a plain loop in element order as the reference.
#include <cmath>
#include <random>
#include <vector>

#include "op2/Core.h"

namespace looptest {

OP_FUN void k_scale(const double* a, double* b) { b[0] = 1.5 * a[0] + b[0] / 3.0; }

OP_FUN void k_edge_diff(const double* left, const double* right, const double* n, double* out) {
  out[0] = (right[0] - left[0]) * n[0];
  out[1] = (right[0] + left[0]) * n[1];
}

// Shared-target WRITE: the last element in set order that writes a cell wins.
OP_FUN void k_write_cell(const int* edge, double* cell) {
  if (edge[0] % 3 != 0) cell[0] = edge[0] * 0.25;
}

// Shared-target RW through a vector argument, order-sensitive (non-commutative).
OP_FUN void k_cell_rw_edges(const double* cell, double** edges) {
  for (int k = 0; k < 3; ++k) edges[k][0] = edges[k][0] * 0.7 + cell[0] * (k + 1);
}

// INC through two single-target arguments, in floating point (order shows in the bits).
OP_FUN void k_inc_cells(const double* flux, double* left, double* right) {
  left[0] += flux[0];
  right[0] -= flux[0] * 1.0000001;
}

OP_FUN void k_minmax(const double* v, double* lo, double* hi, int* ilo) {
  if (v[0] < *lo) *lo = v[0];
  if (v[0] > *hi) *hi = v[0];
  const int iv = static_cast<int>(v[0] * 10.0);
  if (v[0] == v[0] && iv < *ilo) *ilo = iv;
}

// A kernel that propagates NaN into its reduction when it sees one.
OP_FUN void k_min_nan_style(const double* v, double* lo) { *lo = v[0] != v[0] ? v[0] : std::fmin(*lo, v[0]); }

OP_FUN void k_gbl_read(const double* factor, const double* a, double* b) { b[0] = a[0] * factor[0]; }

OP_FUN void k_optional(const int* on, const double* maybe, double* out) {
  out[0] = on[0] ? maybe[0] + 1.0 : (maybe == nullptr ? -1.0 : -2.0);
}

OP_FUN void k_forty(const int* id, const double** slots, double* out) {
  double s = 0.0;
  for (int k = 0; k < 40; ++k) s += slots[k][0] * (k + 1);
  out[0] = s + id[0] * 0.0;
}

OP_FUN void k_maybe_write(const int* flag, double* out) {
  if (flag[0]) out[0] = 7.0;
}

OP_FUN void k_count(double* x) { x[0] += 1.0; }

inline std::vector<double> ramp(int n, double scale, double shift) {
  std::vector<double> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) v[i] = std::sin(i * scale) * 10.0 + shift;
  return v;
}

// A map whose targets repeat often and in no pattern: few, large colours.
inline std::vector<int> randomMap(int from, int to, int dim, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> pick(0, to - 1);
  std::vector<int> m(static_cast<std::size_t>(from) * dim);
  for (auto& x : m) x = pick(gen);
  return m;
}

}  // namespace looptest
