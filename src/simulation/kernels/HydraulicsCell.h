#pragma once

// Per-cell hydraulic kernel bodies: wet flag, roughness closure, friction and
// flood tracking. Cell state: HydState = [H, qx, qy], BottomEl = zb.

#include <cstdio>

#include "simulation/kernels/KernelSupport.h"

namespace kernels {

// Dimensionless squared Chezy value c^2 of roughness f at depth d.
template <class T> OP_FUN T chezySquared(T f, T d) {
  const T hmin = realConst<T>(ParameterID::MinWaterDepth);
  const T invG = realConst<T>(ParameterID::InvGravity);
  switch (intConst(ParameterID::FrictionType)) {
    case friction::MANNING: {
      const T invN = guardedInv(f);
      return cbrtR(maxOf(d, hmin)) * invG * (invN * invN);
    }
    case friction::STRICKLER:
      return cbrtR(maxOf(d, hmin)) * invG * (f * f);
    case friction::CHEZY:
      if (d > f) {
        const T c = T(5.75) * log10R(T(12) * d * guardedInv(f));
        return c * c;
      }
      return T(38.505650853010394);
    case friction::BEZZOLA: {
      const T r = guardedInv(f) * d;
      if (r > T(2)) {
        const T c = T(2.5) * sqrtR(T(1) - guardedInv(d) * f) * (logR(r) + T(2.388762789));
        return c * c;
      }
      if (r >= T(0.5)) {
        const T c = T(1.25) * sqrtR(r) * (logR(r) + T(2.388762789));
        return c * c;
      }
      return T(2.25);
    }
    default:
      return T(0);
  }
}

// After a kernel has moved a cell's water surface: a depth below -EPS is
// printed and clears the mass flag, leaving the wet flag and the discharges as
// they are (false); otherwise the wet flag follows the depth and a dry cell
// loses its discharge (true).
template <class T> OP_FUN bool settleDepth(T* state, const T* zb, int* wet, int* mass) {
  const T h = state[0] - *zb;
  // Written as "not at least -EPS", so that a depth that is not a number fails as well.
  if (!(h >= -Guard<T>::EPS)) {
    printf("MASS BALANCE PROBLEM: h = %g < 0.0\n", static_cast<double>(h));
    if (*mass > 0) *mass = 0;
    return false;
  }
  if (h > realConst<T>(ParameterID::MinWaterDepth)) {
    *wet = 1;
  } else {
    *wet = 0;
    state[1] = T(0);
    state[2] = T(0);
  }
  return true;
}

template <class T>
OP_FUN void kernel_HYDRAULICS_InitializeCellFeatures(const T* state, const T* zb, int* wet) {
  *wet = (state[0] - *zb > realConst<T>(ParameterID::MinWaterDepth)) ? 1 : 0;
}

template <class T>
OP_FUN void kernel_HYDRAULICS_InitializeFriction(const T* state, const T* zb, const T* friction, T* chezy) {
  const T d = maxOf(state[0] - *zb, realConst<T>(ParameterID::MinWaterDepth));
  *chezy = chezySquared(*friction, d);
}

// Semi-implicit friction: a half step predicts the discharge, the full step
// uses it; the denominators stay positive, so friction never reverses a flow.
template <class T>
OP_FUN void kernel_HYDRAULICS_Friction(const double* dtp, const T* zb, const T* friction, T* chezy, T* state) {
  const T dt = static_cast<T>(*dtp);
  const T h = state[0] - *zb;
  const T c2 = chezySquared(*friction, h);
  *chezy = c2;
  const T c2h2 = c2 * h * h;

  const T qx = state[1];
  const T qy = state[2];
  const T q = sqrtR(qx * qx + qy * qy);
  const T a = q * guardedInv(T(2) * dt * q + c2h2);
  const T sx = qx - T(0.5) * dt * a * qx;
  const T sy = qy - T(0.5) * dt * a * qy;
  const T qs = sqrtR(sx * sx + sy * sy);
  const T b = qs * guardedInv(c2h2 + T(2) * dt * qs);
  state[1] = qx - dt * b * sx;
  state[2] = qy - dt * b * sy;
}

// Flood tracking: first wet time (0 or less = not yet wet) and the maxima of
// depth, speed and unit discharge.
template <class T>
OP_FUN void kernel_HYDRAULICS_FloodTracking(const double* t, const T* state, const T* zb, const int* wet, T* flood) {
  if (*wet == 0) return;
  const T h = state[0] - *zb;
  const T q = sqrtR(state[1] * state[1] + state[2] * state[2]);
  if (flood[0] <= T(0)) flood[0] = static_cast<T>(*t);
  flood[1] = maxOf(flood[1], h);
  flood[2] = maxOf(flood[2], q * guardedInv(h));
  flood[3] = maxOf(flood[3], q);
}

}  // namespace kernels
