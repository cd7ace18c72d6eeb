#pragma once

// Streamline curvature of the flow in a cell, which turns the bedload towards
// the inside of a bend.

#include "simulation/kernels/KernelSupport.h"

namespace kernels {

// A stencil whose moment matrix has det/trace^2 below this sees only one
// direction (det/trace^2 is at most 1/4, for a stencil that sees all
// directions alike).
constexpr double STENCIL_RANK_TOLERANCE = 1e-4;

// Gradient g of a field from a cell's stencil: the weighted sums r = sum w_k dv_k
// divided by the same sums of the neighbours' offsets, M = sum w_k o_k^T, so that
// a linear field gives its exact gradient. A stencil that sees one direction only
// gives the derivative along it; one that sees none gives 0.
template <class T> OP_FUN void solveStencil(T m00, T m01, T m11, T rx, T ry, T& gx, T& gy) {
  const T det = m00 * m11 - m01 * m01;
  const T trace = m00 + m11;
  if (det > static_cast<T>(STENCIL_RANK_TOLERANCE) * trace * trace) {
    gx = (m11 * rx - m01 * ry) / det;
    gy = (m00 * ry - m01 * rx) / det;
  } else if (trace > T(0)) {
    const T t2 = trace * trace;
    gx = (m00 * rx + m01 * ry) / t2;
    gy = (m01 * rx + m11 * ry) / t2;
  } else {
    gx = T(0);
    gy = T(0);
  }
}

// Velocity of a cell; 0 below the minimum depth.
template <class T> OP_FUN void cellVelocity(const T* state, T zb, T hmin, T& u, T& v) {
  const T h = state[0] - zb;
  const T ih = h < hmin ? T(0) : T(1) / h;
  u = state[1] * ih;
  v = state[2] * ih;
}

// Streamline curvature (u (u vx - v ux) + v (u vy - v uy)) / |u|^3 from the
// velocity gradient of the cell's stencil, whose neighbours count by how well
// they line up with the flow; positive where the flow turns to the left.
template <class T> OP_FUN void kernel_HYDRAULICS_CalcCurvature(const T** unitCent, const T** distCent, const T* state,
                                                               const T* zb, const T** neighbourState,
                                                               const T** neighbourZb, const T* weight, T* curvature) {
  const T hmin = realConst<T>(ParameterID::MinWaterDepth);
  T u, v;
  cellVelocity(state, *zb, hmin, u, v);
  const T speed = sqrtR(u * u + v * v);
  const T iS = guardedInv(speed);
  T ru[2] = {T(0), T(0)};
  T rv[2] = {T(0), T(0)};
  T m00 = T(0), m01 = T(0), m11 = T(0);
  for (int k = 0; k < 3; ++k) {
    T uk, vk;
    cellVelocity(neighbourState[k], *neighbourZb[k], hmin, uk, vk);
    const T* e = unitCent[k];
    const T d = *distCent[k];
    const T align = absOf((e[0] * u + e[1] * v) * d * iS);
    const T wx = weight[2 * k];
    const T wy = weight[2 * k + 1];
    ru[0] += wx * align * (uk - u);
    ru[1] += wy * align * (uk - u);
    rv[0] += wx * align * (vk - v);
    rv[1] += wy * align * (vk - v);
    // The neighbour's centroid lies at distance d along its weight vector.
    const T wl = sqrtR(wx * wx + wy * wy);
    if (wl > T(0)) {
      const T ox = d * wx / wl;
      const T oy = d * wy / wl;
      m00 += wx * align * ox;
      m01 += wx * align * oy;
      m11 += wy * align * oy;
    }
  }
  T ux, uy, vx, vy;
  solveStencil(m00, m01, m11, ru[0], ru[1], ux, uy);
  solveStencil(m00, m01, m11, rv[0], rv[1], vx, vy);
  *curvature = (u * (u * vx - v * ux) + v * (u * vy - v * uy)) * guardedInv(speed * speed * speed);
}

}  // namespace kernels
