#pragma once

// Cell kernels of the bed: the bedload capacity of the flow, its direction,
// the bed gradient, the critical value on a sloping bed and the streamline
// curvature. Morphological cell data: BedTrCap = capacity vector (m2/s),
// BedTrDer = its derivative by the unit discharge along the same direction,
// BedGrdnt = (dzb/dx, dzb/dy), ThetaCrt = critical Shields number (critical
// velocity for the GRASS-like formula), FlowCurv = streamline curvature (1/m).

#include <cfloat>

#include "simulation/kernels/KernelSupport.h"

namespace kernels {

namespace bedload = model::bedload;
namespace incipient = model::incipient;

// 1/c^2 of a run without friction: the smallest positive normal double, which
// rounds to 0 in single precision. It leaves the Shields number, the
// Engelund-Hansen rate and the slope term at (practically) zero, while the
// GRASS-like rate, which knows no friction, is unaffected.
constexpr double NO_FRICTION_INV_CHEZY = DBL_MIN;

// Coefficient of the Engelund-Hansen transport intensity 0.05 c^2 theta^(5/2).
constexpr double ENGELUND_HANSEN_COEFF = 0.05;

// A stencil whose moment matrix has det/trace^2 below this sees only one
// direction (det/trace^2 is at most 1/4, for a stencil that sees all
// directions alike).
constexpr double STENCIL_RANK_TOLERANCE = 1e-4;

template <class T> struct BedloadRate {
  T magnitude;   // transport capacity |qs| (m2/s)
  T derivative;  // d|qs|/d|q|
  T shields;     // Shields number of the flow
};

// Inverse squared Chezy value of a cell: guarded 1/c^2 with friction.
template <class T> OP_FUN T inverseChezy(bool friction, T c2) {
  return friction ? guardedInv(c2) : static_cast<T>(NO_FRICTION_INV_CHEZY);
}

// Capacity rate of a flow of unit discharge q over depth h, with inverse squared
// Chezy value ic2, grain size d and critical value `critical`: generic
// A*(excess)^B of the Shields number (MPM and MPM-like) or of the speed
// (GRASS-like), or Engelund-Hansen 0.05 |u|^5 / (g^2 c^3 s^2 d).
template <class T> OP_FUN BedloadRate<T> bedloadRate(T q, T h, T ic2, T d, T critical) {
  const T eps = Guard<T>::EPS;
  const T g = realConst<T>(ParameterID::Gravity);
  const T invG = realConst<T>(ParameterID::InvGravity);
  const T s = realConst<T>(ParameterID::SedRelDensity);
  const T a = realConst<T>(ParameterID::BedloadCoeff);
  const T b = realConst<T>(ParameterID::BedloadExpon);
  const T ih = guardedInv(h);
  const T sd = s * d;
  // A grain of no size or no submerged weight has no Shields number: it is not moved.
  const bool movable = sd >= eps;
  const T shields = movable ? q * q * ih * ih * ic2 * invG / sd : T(0);
  BedloadRate<T> r{T(0), T(0), shields};
  switch (intConst(ParameterID::BeadloadType)) {
    case bedload::GRASS_LIKE: {
      const T e = maxNum(q * ih - critical, T(0));
      const T eb = powR(e, b);
      const T v = e >= eps ? eb / e : T(0);
      r.magnitude = a * eb;
      r.derivative = a * b * v * ih;
      break;
    }
    case bedload::ENGELUND_HANSEN: {
      if (!movable) break;
      const T u = q * ih;
      const T u2 = u * u;
      r.magnitude = static_cast<T>(ENGELUND_HANSEN_COEFF) * (u2 * u2 * u) * (invG * invG) * (ic2 * sqrtR(ic2)) / (s * sd);
      r.derivative = T(5) * r.magnitude * guardedInv(q);
      break;
    }
    default: {  // MPM, MPM-like and any other code
      if (!movable) break;
      const T e = maxNum(shields - critical, T(0));
      const T eb = powR(e, b);
      const T v = e >= eps ? eb / e : T(0);
      const T scale = a * sqrtR(g * sd * d * d);
      r.magnitude = scale * eb;
      r.derivative = scale * b * v * ic2 * invG / sd * T(2) * q * ih * ih;
      break;
    }
  }
  return r;
}

template <class T> OP_FUN void kernel_MORPHOLOGY_InitializeCellFeatures(const T* /*zb*/, T* curvature, T* gradient) {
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
  const T dx = (ex - ey * turn) * cosine;
  const T dy = (ey + ex * turn) * cosine;
  capacity[0] = r.magnitude * dx;
  capacity[1] = r.magnitude * dy;
  derivative[0] = r.derivative * dx;
  derivative[1] = r.derivative * dy;
}

// Bed gradient as the setup's weighted sum of the differences to the three
// neighbours.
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
template <class T> OP_FUN void kernel_MORPHOLOGY_LocalBedSlope(const T* state, const T* zb, const T* gradient, T* critical) {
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
