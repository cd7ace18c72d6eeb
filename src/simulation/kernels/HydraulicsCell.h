#pragma once

// Per-cell hydraulic kernel bodies: wet flag, roughness closure, friction and
// flood tracking. Cell state: HydState = [H, qx, qy], BottomEl = zb.

#include <cstdio>

#include "simulation/kernels/KernelSupport.h"
#include "simulation/kernels/TimeStep.h"

namespace kernels {

// Keulegan's law of a rough bed for the dimensionless Chezy value, c = 5.75 log10(12 d / ks);
// below d = ks it keeps its value at d = ks, about (5.75 log10 12)^2.
namespace chezy {
constexpr double LOG_FACTOR = 5.75;
constexpr double DEPTH_SCALE = 12.0;
constexpr double SQUARED_AT_ROUGHNESS_HEIGHT = 38.505650853010394;
}  // namespace chezy

// Bezzola's law with a roughness layer: c = (1/kappa) sqrt(1 - ks/d) (ln(d/ks) + ln 10.9) for
// d/ks above 2, c = (1/(2 kappa)) sqrt(d/ks) (ln(d/ks) + ln 10.9) down to d/ks = 1/2, and
// c^2 = 2.25 below; kappa = 0.4.
namespace bezzola {
constexpr double INV_KARMAN = 2.5;
constexpr double HALF_INV_KARMAN = 1.25;
constexpr double LOG_OFFSET = 2.388762789;  // ln 10.9
constexpr double DEEP_RATIO = 2.0;
constexpr double SHALLOW_RATIO = 0.5;
constexpr double SQUARED_BELOW_SHALLOW = 2.25;
}  // namespace bezzola

// c^2 of the logarithmic laws (chezy, bezzola) of roughness f at depth d.
template <class T>
OP_FUN T logLawChezySquared(int law, T f, T d) {
  if (law == friction::CHEZY) {
    if (d > f) {
      const T c = T(chezy::LOG_FACTOR) * log10R(T(chezy::DEPTH_SCALE) * d * guardedInv(f));
      return c * c;
    }
    return T(chezy::SQUARED_AT_ROUGHNESS_HEIGHT);
  }
  const T r = guardedInv(f) * d;
  if (r > T(bezzola::DEEP_RATIO)) {
    const T c = T(bezzola::INV_KARMAN) * sqrtR(T(1) - guardedInv(d) * f) * (logR(r) + T(bezzola::LOG_OFFSET));
    return c * c;
  }
  if (r >= T(bezzola::SHALLOW_RATIO)) {
    const T c = T(bezzola::HALF_INV_KARMAN) * sqrtR(r) * (logR(r) + T(bezzola::LOG_OFFSET));
    return c * c;
  }
  return T(bezzola::SQUARED_BELOW_SHALLOW);
}
#ifdef OP2_HAVE_LANES
// Lanes: branches and logarithms of every lane's element in turn.
template <class S, int W>
OP_FUN op2::Lanes<S, W> logLawChezySquared(int law, op2::Lanes<S, W> f, op2::Lanes<S, W> d) {
  return laneByLane([law](S fj, S dj) { return logLawChezySquared(law, fj, dj); }, f, d);
}
#endif

// Dimensionless squared Chezy value c^2 of roughness f at depth d.
template <class T>
OP_FUN T chezySquared(T f, T d) {
  const T hmin = realConst<T>(ParameterID::MinWaterDepth);
  const T invG = realConst<T>(ParameterID::InvGravity);
  const int law = intConst(ParameterID::FrictionType);
  switch (law) {
    case friction::MANNING: {
      const T invN = guardedInv(f);
      return cbrtR(maxOf(d, hmin)) * invG * (invN * invN);
    }
    case friction::STRICKLER:
      return cbrtR(maxOf(d, hmin)) * invG * (f * f);
    case friction::CHEZY:
    case friction::BEZZOLA:
      return logLawChezySquared(law, f, d);
    default:
      return T(0);
  }
}

// The report of a depth h below -EPS: printed, with the cell's index in debug mode where
// the kernel has it, and the mass flag cleared. On lanes, element by element in the lanes'
// order over those that failed (settled false), as the elements would report one by one.
template <class T>
OP_FUN void reportNegativeDepth(bool /*settled*/, T h, const int* enumerator, int* mass) {
  printf("MASS BALANCE PROBLEM: h = %g < 0.0\n", static_cast<double>(h));
  if (enumerator && debugMode()) printf("... in cell %i\n", *enumerator);
  if (*mass > 0) *mass = 0;
}
#ifdef OP2_HAVE_LANES
template <class S, int W>
OP_FUN void reportNegativeDepth(typename op2::Lanes<S, W>::Mask settled, op2::Lanes<S, W> h,
                                const typename op2::Lanes<S, W>::Int* enumerator, int* mass) {
  for (int j = 0; j < W; ++j) {
    if (settled.lane(j)) continue;
    const int cell = enumerator ? static_cast<int>((*enumerator)[j]) : 0;
    reportNegativeDepth(false, h[j], enumerator ? &cell : nullptr, mass);
  }
}
#endif

// After a kernel has moved a cell's water surface to the depth h (state[0] less the bed
// elevation, as the kernel has it): a depth below -EPS is reported
// (reportNegativeDepth), leaving the wet flag and the discharges as they are (false);
// otherwise the wet flag follows the depth and a dry cell loses its discharge (true).
// enumerator: the cell's index, where the kernel has it.
template <class T>
OP_FUN MaskOf<T> settleDepth(T h, T* state, IntOf<T>* wet, int* mass, const IntOf<T>* enumerator = nullptr) {
  // Written as "at least -EPS", so that a depth that is not a number fails as well.
  const MaskOf<T> settled = h >= T(-Guard<T>::EPS);
  if (!allOf(settled)) reportNegativeDepth(settled, h, enumerator, mass);
  const MaskOf<T> deep = h > realConst<T>(ParameterID::MinWaterDepth);
  *wet = pick(settled, pick(deep, IntOf<T>(1), IntOf<T>(0)), *wet);
  state[1] = pick(settled, pick(deep, state[1], T(0)), state[1]);
  state[2] = pick(settled, pick(deep, state[2], T(0)), state[2]);
  return settled;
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
// h: the cell's depth, state[0] less its bed elevation, as the caller has it; stores
// the squared Chezy value of roughness f at that depth in *chezy.
template <class T>
OP_FUN void applyFriction(T dt, T h, T f, T* chezy, T* state) {
  const T c2 = chezySquared(f, h);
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

// Friction on every cell. normal, size, wet, skip: present only when friction carries the
// CFL minimum of the new state to the next time step (carryTransitTime), in *tau.
template <class T>
OP_FUN void kernel_HYDRAULICS_Friction(const double* dtp, const T* zb, const T* friction, T* chezy, T* state,
                                       const T* normal = nullptr, const T* size = nullptr,
                                       const IntOf<T>* wet = nullptr, const IntOf<T>* skip = nullptr,
                                       T* tau = nullptr) {
  const T h = state[0] - *zb;
  applyFriction(static_cast<T>(*dtp), h, *friction, chezy, state);
  if (size) carryTransitTime(normal, size, h, state, wet, skip, tau);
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
