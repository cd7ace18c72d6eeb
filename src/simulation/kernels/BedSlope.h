#pragma once

// The bed gradient of a cell and the critical value of the bedload on a
// sloping bed.

#include "simulation/kernels/KernelSupport.h"

namespace kernels {

namespace incipient = model::incipient;

// Bed gradient as the setup's weighted sum of the differences to the three
// neighbours, whose weights give a plane bed its exact slope.
template <class T>
OP_FUN void kernel_MORPHOLOGY_CalcBedGradient(const T* zb, const T** neighbour, const T* weight, T* gradient) {
  T gx = T(0);
  T gy = T(0);
  for (int k = 0; k < 3; ++k) {
    const T dz = *neighbour[k] - *zb;
    gx += weight[2 * k] * dz;
    gy += weight[2 * k + 1] * dz;
  }
  gradient[0] = gx;
  gradient[1] = gy;
}

// Critical value of a wet cell on a sloping bed: the flat-bed value corrected
// for the slope along the flow and across it (van Rijn, or Chen et al).
template <class T>
OP_FUN void kernel_MORPHOLOGY_LocalBedSlope(const T* state, const T* zb, const T* gradient, T* critical) {
  if (state[0] - *zb <= realConst<T>(ParameterID::MinWaterDepth)) return;
  const T q = sqrtR(state[1] * state[1] + state[2] * state[2]);
  // A cell at rest has no flow direction: it keeps its critical value.
  if (q < Guard<T>::EPS) return;
  const T ex = state[1] / q;
  const T ey = state[2] / q;
  const T along = ex * gradient[0] + ey * gradient[1];
  const T across = ey * gradient[0] - ex * gradient[1];
  const T beta = atanR(along);
  const T theta0 = realConst<T>(ParameterID::ThetaCritical);
  const T phi = realConst<T>(ParameterID::ReposeAngle);
  const T tanPhi = tanR(phi);
  T value;
  if (intConst(ParameterID::IncipientMotType) == incipient::CHEN_ET_AL) {
    const T a = cosR(T(1.5707963267948966) - beta);
    value = a + (theta0 / tanPhi) *
                    powR(a * a - T(1) + (T(1) + tanPhi * tanPhi) / (T(1) + along * along + across * across), T(0.5));
  } else {
    const T itp = guardedInvAbs(tanPhi);
    value = theta0 * sinR(beta + phi) / sinR(phi) * sqrtR(T(1) - across * across * itp * itp) /
            sqrtR(T(1) + across * across);
  }
  // A slope the formula has no real value for (steeper than the repose angle,
  // or no repose angle at all) keeps no number, so that it moves nothing.
  *critical = isFiniteValue(value) ? value : static_cast<T>(NAN);
}

}  // namespace kernels
