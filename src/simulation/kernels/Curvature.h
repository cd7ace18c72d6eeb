#pragma once

// Streamline curvature of the flow in a cell, which turns the bedload towards
// the inside of a bend.

#include "simulation/kernels/KernelSupport.h"

namespace kernels {

// A stencil whose moment matrix has |det|/|M|^2 below this sees only one
// direction (|det|/|M|^2 is at most 1/2, for a stencil that sees all directions
// alike).
constexpr double STENCIL_RANK_TOLERANCE = 1e-4;

// Gradient g of a field from a cell's stencil: the weighted sums r = sum w_k dv_k
// divided by the same sums of the neighbours' offsets, M = sum w_k o_k^T, so that
// a linear field gives its exact gradient whatever the weights. A stencil that sees
// one direction only gives the derivative along it (the least-norm solution
// M^T r / |M|^2); one that sees none gives 0.
template <class T>
OP_FUN void solveStencil(const T (&m)[2][2], const T (&r)[2], T& gx, T& gy) {
  const T det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
  const T norm2 = m[0][0] * m[0][0] + m[0][1] * m[0][1] + m[1][0] * m[1][0] + m[1][1] * m[1][1];
  if (absOf(det) > static_cast<T>(STENCIL_RANK_TOLERANCE) * norm2) {
    gx = (m[1][1] * r[0] - m[0][1] * r[1]) / det;
    gy = (m[0][0] * r[1] - m[1][0] * r[0]) / det;
  } else if (norm2 > T(0)) {
    gx = (m[0][0] * r[0] + m[1][0] * r[1]) / norm2;
    gy = (m[0][1] * r[0] + m[1][1] * r[1]) / norm2;
  } else {
    gx = T(0);
    gy = T(0);
  }
}

// Velocity of a cell; 0 below the minimum depth.
template <class T>
OP_FUN void cellVelocity(const T* state, T zb, T hmin, T& u, T& v) {
  const T h = state[0] - zb;
  const T ih = h < hmin ? T(0) : T(1) / h;
  u = state[1] * ih;
  v = state[2] * ih;
}

// Streamline curvature (u (u vx - v ux) + v (u vy - v uy)) / |u|^3 from the
// velocity gradient of the cell's stencil, whose neighbours count by how well
// they line up with the flow; positive where the flow turns to the left.
template <class T>
OP_FUN void kernel_HYDRAULICS_CalcCurvature(const T** unitCent, const T** distCent, const T* state, const T* zb,
                                            const T** neighbourState, const T** neighbourZb, const T* weight,
                                            T* curvature) {
  const T hmin = realConst<T>(ParameterID::MinWaterDepth);
  T u, v;
  cellVelocity(state, *zb, hmin, u, v);
  const T speed = sqrtR(u * u + v * v);
  const T iS = guardedInv(speed);
  T ru[2] = {T(0), T(0)};
  T rv[2] = {T(0), T(0)};
  T m[2][2] = {{T(0), T(0)}, {T(0), T(0)}};
  for (int k = 0; k < 3; ++k) {
    T uk, vk;
    cellVelocity(neighbourState[k], *neighbourZb[k], hmin, uk, vk);
    const T* e = unitCent[k];
    const T d = *distCent[k];
    const T align = absOf((e[0] * u + e[1] * v) * d * iS);
    const T wx = align * weight[2 * k];
    const T wy = align * weight[2 * k + 1];
    ru[0] += wx * (uk - u);
    ru[1] += wy * (uk - u);
    rv[0] += wx * (vk - v);
    rv[1] += wy * (vk - v);
    // The neighbour's centroid lies at distance d along the edge's unit vector, or
    // against it where the cell is the edge's right cell: the weight towards a
    // neighbour always has a positive share along the offset to it.
    const T side = wx * e[0] + wy * e[1] < T(0) ? T(-1) : T(1);
    const T ox = side * d * e[0];
    const T oy = side * d * e[1];
    m[0][0] += wx * ox;
    m[0][1] += wx * oy;
    m[1][0] += wy * ox;
    m[1][1] += wy * oy;
  }
  T ux, uy, vx, vy;
  solveStencil(m, ru, ux, uy);
  solveStencil(m, rv, vx, vy);
  *curvature = (u * (u * vx - v * ux) + v * (u * vy - v * uy)) * guardedInv(speed * speed * speed);
}

}  // namespace kernels
