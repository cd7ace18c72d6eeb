#pragma once

// The bedload capacity of the flow and its direction. Morphological cell data:
// BedTrCap = capacity vector (m2/s), BedTrDer = its derivative by the unit
// discharge along the same direction, BedGrdnt = (dzb/dx, dzb/dy), ThetaCrt =
// critical Shields number (critical velocity for the GRASS-like formula),
// FlowCurv = streamline curvature (1/m).

#include <cfloat>

#include "simulation/kernels/KernelSupport.h"

namespace kernels {

namespace bedload = model::bedload;

// 1/c^2 of a run without friction: the smallest positive normal double, which
// rounds to 0 in single precision. It leaves the Shields number, the
// Engelund-Hansen rate and the slope term at (practically) zero, while the
// GRASS-like rate, which knows no friction, is unaffected.
constexpr double NO_FRICTION_INV_CHEZY = DBL_MIN;

// Coefficient of the Engelund-Hansen transport intensity 0.05 c^2 theta^(5/2).
constexpr double ENGELUND_HANSEN_COEFF = 0.05;

template <class T>
struct BedloadRate {
  T magnitude;   // transport capacity |qs| (m2/s)
  T derivative;  // d|qs|/d|q|
  T shields;     // Shields number of the flow
};

// Inverse squared Chezy value of a cell: guarded 1/c^2 with friction.
template <class T>
OP_FUN T inverseChezy(bool friction, T c2) {
  if (friction) return guardedInv(c2);
  // Spelled out for single precision, where the double value is below the smallest float.
  if constexpr (sizeof(ScalarOf<T>) < sizeof(double)) {
    return T(0);
  } else {
    return static_cast<T>(NO_FRICTION_INV_CHEZY);
  }
}

// Capacity rate of a flow of unit discharge q over depth h, with inverse squared
// Chezy value ic2, grain size d and critical value `critical`: generic
// A*(excess)^B of the Shields number (MPM and MPM-like) or of the speed
// (GRASS-like), or Engelund-Hansen 0.05 |u|^5 / (g^2 c^3 s^2 d).
template <class T>
OP_FUN BedloadRate<T> bedloadRate(T q, T h, T ic2, T d, T critical) {
  const T eps = Guard<T>::EPS;
  const T g = realConst<T>(ParameterID::Gravity);
  const T invG = realConst<T>(ParameterID::InvGravity);
  const T s = realConst<T>(ParameterID::SedRelDensity);
  const T a = realConst<T>(ParameterID::BedloadCoeff);
  const T b = realConst<T>(ParameterID::BedloadExpon);
  const T ih = guardedInv(h);
  const T sd = s * d;
  // A grain of no size or no submerged weight has no Shields number: it is not moved.
  const MaskOf<T> movable = sd >= eps;
  const T shields = pick(movable, q * q * ih * ih * ic2 * invG / sd, T(0));
  BedloadRate<T> r{T(0), T(0), shields};
  switch (intConst(ParameterID::BeadloadType)) {
    case bedload::GRASS_LIKE: {
      const T e = maxNum(q * ih - critical, T(0));
      const T eb = powR(e, b);
      const T v = pick(e >= eps, eb / e, T(0));
      r.magnitude = a * eb;
      r.derivative = a * b * v * ih;
      break;
    }
    case bedload::ENGELUND_HANSEN: {
      if (!anyOf(movable)) break;
      const T u = q * ih;
      const T u2 = u * u;
      const T magnitude =
          static_cast<T>(ENGELUND_HANSEN_COEFF) * (u2 * u2 * u) * (invG * invG) * (ic2 * sqrtR(ic2)) / (s * sd);
      r.magnitude = pick(movable, magnitude, T(0));
      r.derivative = pick(movable, T(5) * magnitude * guardedInv(q), T(0));
      break;
    }
    default: {  // MPM, MPM-like and any other code
      if (!anyOf(movable)) break;
      const T e = maxNum(shields - critical, T(0));
      const T eb = powR(e, b);
      const T v = pick(e >= eps, eb / e, T(0));
      const T scale = a * sqrtR(g * sd * d * d);
      r.magnitude = pick(movable, scale * eb, T(0));
      r.derivative = pick(movable, scale * b * v * ic2 * invG / sd * T(2) * q * ih * ih, T(0));
      break;
    }
  }
  return r;
}

template <class T>
OP_FUN void kernel_MORPHOLOGY_InitializeCellFeatures(const T* /*zb*/, T* curvature, T* gradient) {
  *curvature = T(0);
  gradient[0] = T(0);
  gradient[1] = T(0);
}

// Bedload capacity along the flow, turned away from a bed that rises across
// the flow (Ikeda) and towards the inside of a bend (curvature).
// friction: 1 when chezy is handed to the loop; chezy is not read otherwise.
template <class T>
OP_FUN void kernel_MORPHOLOGY_CalcBedloadTransport(const int* friction, const T* state, const T* zb, const T* chezy,
                                                   const T* grain, const T* critical, const T* gradient,
                                                   const T* curvature, T* capacity, T* derivative) {
  const T qx = state[1];
  const T qy = state[2];
  const T q = sqrtR(qx * qx + qy * qy);
  const T h = state[0] - *zb;
  const bool withFriction = *friction == 1;
  const T ic2 = inverseChezy(withFriction, withFriction ? *chezy : T(0));
  const BedloadRate<T> r = bedloadRate(q, h, ic2, *grain, *critical);

  const T iq = guardedInv(q);
  const T ex = qx * iq;
  const T ey = qy * iq;
  // Tangent of the counter-clockwise turn from the flow direction.
  T turn = T(0);
  if (intConst(ParameterID::BedloadInts, 0) == 1) {
    const T across = ex * gradient[1] - ey * gradient[0];  // > 0: the bed rises to the left
    turn -= across * realConst<T>(ParameterID::BedloadIkeda) * guardedInv(sqrtR(r.shields));
  }
  if (intConst(ParameterID::BedloadInts, 1) == 1) turn += realConst<T>(ParameterID::BedloadCurvature) * h * *curvature;
  const T cosine = sqrtR(T(1) / (T(1) + turn * turn));
  // ex - ey * turn written as ex + (-ey) * turn, the same bits: an add beside a subtract
  // of products is what the compiler's vectoriser fuses into one multiply-add (vfmaddsub,
  // where the processor has one) whatever the contraction setting, and the bits would move.
  const T dx = (ex + (-ey) * turn) * cosine;
  const T dy = (ey + ex * turn) * cosine;
  capacity[0] = r.magnitude * dx;
  capacity[1] = r.magnitude * dy;
  derivative[0] = r.derivative * dx;
  derivative[1] = r.derivative * dy;
}

}  // namespace kernels
