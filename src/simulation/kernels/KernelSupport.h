#pragma once

// Shared pieces of every per-element kernel body: the qualifier that lets one
// body serve the host loops and the device loops, the global constant blocks,
// the guard constants of each precision and the guarded arithmetic.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "api/Codes.h"
#include "api/ModelIDs.h"
#include "api/Real.h"
#include "op2/Core.h"
#include "op2/DeviceConstants.h"
#include "op2/Lanes.h"
#include "simulation/Kessil_op.h"

namespace kernels {

using model::ParameterID;
namespace friction = model::friction;

// Small and large guard values: they follow the precision the body runs in. UNSET marks a
// value that was not given: the smallest positive normal number of the precision. In double
// it is the setup's own marker; a single build cannot hold that value (it reads as 0), so
// the domain gives the data rows the float marker on load wherever the file holds the
// double one.
template <class T>
struct Guard;
template <>
struct Guard<double> {
  static constexpr double EPS = 1e-12;
  static constexpr double BIG = 1e12;
  static constexpr double UNSET = model::UNSET_VALUE;
};
template <>
struct Guard<float> {
  static constexpr float EPS = 1e-6f;
  static constexpr float BIG = 1e6f;
  static constexpr float UNSET = FLT_MIN;
};
static_assert(Guard<double>::UNSET == DBL_MIN, "the unset marker is the smallest positive normal double");

// The device copies of the blocks in the builds that run loops on a device; the device
// back end uploads a block again whenever the host changed it.
OP2_DEVICE_CONSTANT(real, deviceReal, simulation::NR_GLOBALS, G_REAL)
OP2_DEVICE_CONSTANT(int, deviceInt, simulation::NR_GLOBALS, G_INT)
OP2_DEVICE_CONSTANT(int, deviceDebug, 1, &G_Debug)

// The only readers of the constant blocks in kernel bodies: the host blocks in host code,
// their device copies in device code. Real constants are read into the body's own
// precision first, so that all later arithmetic stays in that precision.
template <class T>
OP_FUN T realConst(ParameterID id) {
  return static_cast<T>(OP2_CONSTANT(G_REAL, deviceReal)[static_cast<int>(id)]);
}
OP_FUN int intConst(ParameterID id) { return OP2_CONSTANT(G_INT, deviceInt)[static_cast<int>(id)]; }
// Value k of a parameter of several values (slots id, id + 1, ...).
OP_FUN int intConst(ParameterID id, int k) { return OP2_CONSTANT(G_INT, deviceInt)[static_cast<int>(id) + k]; }
// Debug mode: the kernels name the element of each diagnostic they print.
OP_FUN bool debugMode() { return OP2_CONSTANT(&G_Debug, deviceDebug)[0] == 1; }
// The one writer of a constant once the blocks are declared (the host sets the reference
// elevation after loading the state); a device copy follows before the next device loop.
template <class T>
inline void setRealConst(ParameterID id, T value) {
  G_REAL[static_cast<int>(id)] = value;
}

// The lane-generic operations (op2/Lanes.h): a body written with them runs on one element
// or on a tile of elements in lanes.
using op2::absOf;
using op2::allOf;
using op2::anyOf;
using op2::atanR;
using op2::cbrtR;
using op2::cosR;
using op2::IntOf;
using op2::isFiniteValue;
using op2::LaneTraits;
using op2::log10R;
using op2::logR;
using op2::magnitudeOf;
using op2::MaskOf;
using op2::maxNum;
using op2::maxOf;
using op2::minNum;
using op2::minOf;
using op2::pick;
using op2::powR;
using op2::ScalarOf;
using op2::sinR;
using op2::sqrtR;
using op2::tanR;
#ifdef OP2_HAVE_LANES
using op2::cubeRootInLanes;
using op2::laneByLane;
// The guard values of the lanes' precision, in every lane.
template <class S, int W>
struct Guard<op2::Lanes<S, W>> : Guard<S> {};
#endif

// Loops over an element's few values (a cell's three edges): unrolled, so that their values
// stay in registers and the arithmetic of the iterations interleaves.
#if defined(__GNUC__) && !defined(__CUDACC__)
#define KERNEL_UNROLL _Pragma("GCC unroll 4")
#else
#define KERNEL_UNROLL
#endif

template <class T>
OP_FUN MaskOf<T> isUnset(T v) {
  return v == T(Guard<T>::UNSET);
}

// value + change, with what earlier additions could not store carried in *residual and the
// rounding of this one carried on (two-sum): a sum of changes below the spacing of the
// numbers near value accumulates instead of vanishing. The plain sum where residual is null.
// Gives the new value.
template <class T>
OP_FUN T addCarried(T& value, T change, T* residual) {
  if (!residual) return value = value + change;
  const T total = *residual + change;
  const T before = value;
  const T after = before + total;
  const T stored = after - before;
  *residual = (before - (after - stored)) + (total - stored);
  return value = after;
}

// 1/x where x is at least EPS, 0 otherwise (negative x included).
template <class T>
OP_FUN T guardedInv(T x) {
  return pick(x >= T(Guard<T>::EPS), T(1) / x, T(0));
}

// 1/x where |x| is at least EPS, 0 otherwise; keeps the sign of x.
template <class T>
OP_FUN T guardedInvAbs(T x) {
  return pick(absOf(x) >= T(Guard<T>::EPS), T(1) / x, T(0));
}

// a/x under the guard of guardedInvAbs, as one rounded quotient: x/x is 1 exactly.
template <class T>
OP_FUN T guardedRatioAbs(T a, T x) {
  return pick(absOf(x) >= T(Guard<T>::EPS), a / x, T(0));
}

// a/x, without the division where a and x are one finite non-zero number, whose
// quotient is 1 exactly (on lanes: where every lane is such a number, as on a flat bed).
template <class T>
OP_FUN T ratio(T a, T x) {
  const MaskOf<T> same = (a == x) & (x != T(0)) & isFiniteValue(x);
  return allOf(same) ? T(1) : pick(same, T(1), a / x);
}

}  // namespace kernels
