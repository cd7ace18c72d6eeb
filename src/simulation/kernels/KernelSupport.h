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
template <class T> struct Guard;
template <> struct Guard<double> {
  static constexpr double EPS = 1e-12;
  static constexpr double BIG = 1e12;
  static constexpr double UNSET = model::UNSET_VALUE;
};
template <> struct Guard<float> {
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
template <class T> OP_FUN T realConst(ParameterID id) {
  return static_cast<T>(OP2_CONSTANT(G_REAL, deviceReal)[static_cast<int>(id)]);
}
OP_FUN int intConst(ParameterID id) { return OP2_CONSTANT(G_INT, deviceInt)[static_cast<int>(id)]; }
// Value k of a parameter of several values (slots id, id + 1, ...).
OP_FUN int intConst(ParameterID id, int k) { return OP2_CONSTANT(G_INT, deviceInt)[static_cast<int>(id) + k]; }
// Debug mode: the kernels name the element of each diagnostic they print.
OP_FUN bool debugMode() { return OP2_CONSTANT(&G_Debug, deviceDebug)[0] == 1; }
// The one writer of a constant once the blocks are declared (the host sets the reference
// elevation after loading the state); a device copy follows before the next device loop.
template <class T> inline void setRealConst(ParameterID id, T value) { G_REAL[static_cast<int>(id)] = value; }

// Lane-generic pieces. A body written with them runs on one element, T a precision, or on
// a tile of elements at once, T a lane type (op2::Lanes) whose comparisons give one flag per
// lane. On one element a flag is a bool, pick is the conditional operator and anyOf the
// flag itself. Flags combine with & | ! (on bools as on lane masks).
template <class T> struct LaneTraits {
  using Mask = bool;  // the result of a comparison
  using Int = int;    // an integer per element (flags, signs)
  using Scalar = T;   // the precision of one element
};
template <class T> using MaskOf = typename LaneTraits<T>::Mask;
template <class T> using IntOf = typename LaneTraits<T>::Int;
template <class T> using ScalarOf = typename LaneTraits<T>::Scalar;
// Both operands are computed before one is picked: an operation under a guard must be
// harmless where the guard fails (a division by zero gives an infinity that is dropped).
template <class T> OP_FUN T pick(bool m, T a, T b) { return m ? a : b; }
OP_FUN bool anyOf(bool m) { return m; }
OP_FUN bool allOf(bool m) { return m; }

#ifdef OP2_HAVE_LANES
// Lanes: the mask and integer lanes of their width; integers as wide as the values, so that
// an integer comparison gives the values' mask.
template <class S, int W> struct LaneTraits<op2::Lanes<S, W>> {
  using Mask = typename op2::Lanes<S, W>::Mask;
  using Int = typename op2::Lanes<S, W>::Int;
  using Scalar = S;
};
template <class S, int W> OP_FUN op2::Lanes<S, W> pick(typename op2::Lanes<S, W>::Mask m, op2::Lanes<S, W> a,
                                                       op2::Lanes<S, W> b) {
  return op2::select(m, a, b);
}
template <int B, int W> OP_FUN bool anyOf(op2::LaneMask<B, W> m) { return op2::anyLane(m); }
template <int B, int W> OP_FUN bool allOf(op2::LaneMask<B, W> m) { return op2::allLanes(m); }
// The guard values of the lanes' precision, in every lane.
template <class S, int W> struct Guard<op2::Lanes<S, W>> : Guard<S> {};
#endif

// Loops over an element's few values (a cell's three edges): unrolled, so that their values
// stay in registers and the arithmetic of the iterations interleaves.
#if defined(__GNUC__) && !defined(__CUDACC__)
#define KERNEL_UNROLL _Pragma("GCC unroll 4")
#else
#define KERNEL_UNROLL
#endif

template <class T> OP_FUN T maxOf(T a, T b) { return pick(a > b, a, b); }
template <class T> OP_FUN T minOf(T a, T b) { return pick(a < b, a, b); }
template <class T> OP_FUN T absOf(T a) { return pick(a < T(0), -a, a); }
// |a| by clearing the sign bit, in the body's precision: no branch on the sign, but +0 at -0
// and a positive sign on a quantity that is not a number, where absOf keeps the sign.
template <class T> OP_FUN T magnitudeOf(T a);
template <> OP_FUN double magnitudeOf<double>(double a) { return fabs(a); }
template <> OP_FUN float magnitudeOf<float>(float a) { return fabsf(a); }
#ifdef OP2_HAVE_LANES
template <class S, int W> OP_FUN op2::Lanes<S, W> magnitudeOf(op2::Lanes<S, W> a) { return op2::magnitude(a); }
#endif

// maxNum and minNum of IEEE 754-2008: an operand that is not a number loses to the other.
template <class T> OP_FUN T maxNum(T a, T b) { return pick(a != a, b, pick(b != b, a, pick(a > b, a, b))); }
template <class T> OP_FUN T minNum(T a, T b) { return pick(a != a, b, pick(b != b, a, pick(a < b, a, b))); }
// Neither infinite nor not a number.
template <class T> OP_FUN MaskOf<T> isFiniteValue(T a) { return a - a == T(0); }

template <class T> OP_FUN MaskOf<T> isUnset(T v) { return v == T(Guard<T>::UNSET); }

// value + change, with what earlier additions could not store carried in *residual and the
// rounding of this one carried on (two-sum): a sum of changes below the spacing of the
// numbers near value accumulates instead of vanishing. The plain sum where residual is null.
// Gives the new value.
template <class T> OP_FUN T addCarried(T& value, T change, T* residual) {
  if (!residual) return value = value + change;
  const T total = *residual + change;
  const T before = value;
  const T after = before + total;
  const T stored = after - before;
  *residual = (before - (after - stored)) + (total - stored);
  return value = after;
}

// 1/x where x is at least EPS, 0 otherwise (negative x included).
template <class T> OP_FUN T guardedInv(T x) { return pick(x >= T(Guard<T>::EPS), T(1) / x, T(0)); }

// 1/x where |x| is at least EPS, 0 otherwise; keeps the sign of x.
template <class T> OP_FUN T guardedInvAbs(T x) { return pick(absOf(x) >= T(Guard<T>::EPS), T(1) / x, T(0)); }

// a/x under the guard of guardedInvAbs, as one rounded quotient: x/x is 1 exactly.
template <class T> OP_FUN T guardedRatioAbs(T a, T x) { return pick(absOf(x) >= T(Guard<T>::EPS), a / x, T(0)); }

// a/x, without the division where a and x are one finite non-zero number, whose
// quotient is 1 exactly (on lanes: where every lane is such a number, as on a flat bed).
template <class T> OP_FUN T ratio(T a, T x) {
  const MaskOf<T> same = (a == x) & (x != T(0)) & isFiniteValue(x);
  return allOf(same) ? T(1) : pick(same, T(1), a / x);
}

// Library functions run in double precision and are rounded to the body's
// precision, so that single builds do not depend on the float variants. The square
// root is the exception: the float root is the double root rounded to float (the
// double carries more than twice the float's digits plus two), so the float
// instruction serves.
template <class T> OP_FUN T sqrtR(T x) { return static_cast<T>(sqrt(static_cast<double>(x))); }
template <> OP_FUN float sqrtR<float>(float x) { return sqrtf(x); }
#ifdef OP2_HAVE_LANES
// Lanes: the root of every lane in the lanes' precision (the instructions of sqrt and sqrtf).
template <class S, int W> OP_FUN op2::Lanes<S, W> sqrtR(op2::Lanes<S, W> x) { return op2::squareRoot(x); }
#endif
template <class T> OP_FUN T cbrtR(T x) { return static_cast<T>(cbrt(static_cast<double>(x))); }
template <class T> OP_FUN T logR(T x) { return static_cast<T>(log(static_cast<double>(x))); }
template <class T> OP_FUN T log10R(T x) { return static_cast<T>(log10(static_cast<double>(x))); }
template <class T> OP_FUN T powR(T x, T y) {
  return static_cast<T>(pow(static_cast<double>(x), static_cast<double>(y)));
}
template <class T> OP_FUN T sinR(T x) { return static_cast<T>(sin(static_cast<double>(x))); }
template <class T> OP_FUN T cosR(T x) { return static_cast<T>(cos(static_cast<double>(x))); }
template <class T> OP_FUN T tanR(T x) { return static_cast<T>(tan(static_cast<double>(x))); }
template <class T> OP_FUN T atanR(T x) { return static_cast<T>(atan(static_cast<double>(x))); }
#ifdef OP2_HAVE_LANES
// Lanes: what has no exact form in lanes (the library functions but the square root) is
// the one-element function of every lane's values in turn, so that each lane gets the bits
// of its element's own call.
template <class S, int W, class F> OP_FUN op2::Lanes<S, W> laneByLane(F f, op2::Lanes<S, W> a) {
  op2::Lanes<S, W> r;
  for (int j = 0; j < W; ++j) r.set(j, f(a[j]));
  return r;
}
template <class S, int W, class F> OP_FUN op2::Lanes<S, W> laneByLane(F f, op2::Lanes<S, W> a, op2::Lanes<S, W> b) {
  op2::Lanes<S, W> r;
  for (int j = 0; j < W; ++j) r.set(j, f(a[j], b[j]));
  return r;
}

// The cube root of the C library, step for step in lanes: a polynomial guess of the root of
// the mantissa in [1/2, 1), one rational correction, and the exponent's third (with the
// root of 2 or 4 for its remainder) applied by exact powers of two. The GNU C library's
// cbrt computes exactly this without fused multiply-adds, so that every lane gets the bits
// of the call on its value; lanes other than positive normal numbers, and a library whose
// cbrt gives other bits (cubeRootInLanes), take the call itself.
namespace lanecbrt {
constexpr double CBRT2 = 1.2599210498948731648;      // 2^(1/3)
constexpr double SQR_CBRT2 = 1.5874010519681994748;  // 2^(2/3)
// Scale of the root by the remainder -2 .. 2 of the exponent's division by 3.
constexpr double FACTOR[5] = {1.0 / SQR_CBRT2, 1.0 / CBRT2, 1.0, CBRT2, SQR_CBRT2};
constexpr std::int64_t EXPONENT_ONE_HALF = 1022;
constexpr std::int64_t EXPONENT_BIAS = 1023;
constexpr std::int64_t MANTISSA_BITS = 0x000FFFFFFFFFFFFF;
constexpr std::int64_t SMALLEST_NORMAL_BITS = 0x0010000000000000;
constexpr std::int64_t INFINITY_BITS = 0x7FF0000000000000;

// The root of every lane that holds a positive normal number (at `normal`).
template <int W> OP2_LANE_FN op2::Lanes<double, W> rootOfNormals(typename op2::Lanes<double, W>::Int::Vector bits) {
  using L = op2::Lanes<double, W>;
  using Bits = typename L::Int::Vector;
  // frexp: the mantissa in [1/2, 1) and the exponent to it.
  const Bits exponent = (bits >> 52) - EXPONENT_ONE_HALF;
  const L xm = L::of(typename L::Vector((bits & MANTISSA_BITS) | (EXPONENT_ONE_HALF << 52)));
  const L u = L(0.354895765043919860) +
              ((L(1.50819193781584896) +
                ((L(-2.11499494167371287) +
                  ((L(2.44693122563534430) +
                    ((L(-1.83469277483613086) + (L(0.784932344976639262) - L(0.145263899385486377) * xm) * xm) * xm)) *
                   xm)) *
                 xm)) *
               xm);
  const L t2 = u * u * u;
  // factor[2 + e % 3] times 2^(e / 3), as C divides (towards zero): one exact scale.
  L scale;
  for (int j = 0; j < W; ++j) {
    const std::int64_t e = exponent[j];
    const std::int64_t third = e / 3;
    const std::int64_t scaleBits = (third + EXPONENT_BIAS) << 52;
    double power;
    std::memcpy(&power, &scaleBits, sizeof power);
    scale.set(j, FACTOR[2 + e % 3] * power);
  }
  return u * (t2 + L(2.0) * xm) / (L(2.0) * t2 + xm) * scale;
}

// Whether rootOfNormals gives the C library's bits here: checked once per process, on
// pseudo-random positive normal numbers of every exponent, then on as many of the
// magnitudes of depths. A library whose cbrt differs anywhere differs on such a table.
inline bool sameAsLibrary() {
  constexpr int W = 4;
  using L = op2::Lanes<double, W>;
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  for (int i = 0; i < 2 * 4096; i += W) {
    L x;
    for (int j = 0; j < W; ++j) {
      state = state * 6364136223846793005u + 1442695040888963407u;
      // Every exponent in the first half, exponents of 2^-40 .. 2^40 in the second.
      const std::uint64_t field = i < 4096 ? (state >> 11) % 2046 + 1 : (state >> 11) % 81 + 983;
      const std::uint64_t bits = (field << 52) | (state & static_cast<std::uint64_t>(MANTISSA_BITS));
      double v;
      std::memcpy(&v, &bits, sizeof v);
      x.set(j, v);
    }
    const L root = rootOfNormals<W>(typename L::Int::Vector(x.v));
    for (int j = 0; j < W; ++j) {
      const double library = cbrt(x[j]);
      const double lane = root[j];
      if (std::memcmp(&library, &lane, sizeof library) != 0) return false;
    }
  }
  return true;
}
}  // namespace lanecbrt

inline bool cubeRootInLanes() {
  static const bool same = lanecbrt::sameAsLibrary();
  return same;
}

template <int W> OP_FUN op2::Lanes<double, W> cbrtR(op2::Lanes<double, W> x) {
  using L = op2::Lanes<double, W>;
  using Bits = typename L::Int::Vector;
  const Bits bits = Bits(x.v);
  const typename L::Mask normal =
      L::Mask::of((bits >= lanecbrt::SMALLEST_NORMAL_BITS) & (bits < lanecbrt::INFINITY_BITS));
  if (!op2::allLanes(normal) || !cubeRootInLanes()) return laneByLane([](double v) { return cbrtR(v); }, x);
  return lanecbrt::rootOfNormals<W>(bits);
}
// Single precision: the root in double lanes, rounded, as cbrtR rounds the double call. The
// two halves of the lanes go through double lanes of the same size in turn: double lanes
// twice as wide as the processor's registers would keep the compiler from inlining the body.
namespace lanecbrt {
template <int W, std::size_t... J>
OP2_LANE_FN op2::Lanes<float, W> rootOfHalves(op2::Lanes<float, W> x, std::index_sequence<J...>) {
  constexpr int H = W / 2;
  using D = op2::Lanes<double, H>;
  typedef float Half __attribute__((vector_size(sizeof(float) * H)));
  const Half low = __builtin_shufflevector(x.v, x.v, static_cast<int>(J)...);
  const Half high = __builtin_shufflevector(x.v, x.v, static_cast<int>(J + H)...);
  const Half rootLow = __builtin_convertvector(cbrtR(D::of(__builtin_convertvector(low, typename D::Vector))).v, Half);
  const Half rootHigh = __builtin_convertvector(cbrtR(D::of(__builtin_convertvector(high, typename D::Vector))).v, Half);
  return op2::Lanes<float, W>::of(
      __builtin_shufflevector(rootLow, rootHigh, static_cast<int>(J)..., static_cast<int>(J + H)...));
}
}  // namespace lanecbrt
template <int W> OP_FUN op2::Lanes<float, W> cbrtR(op2::Lanes<float, W> x) {
  return lanecbrt::rootOfHalves(x, std::make_index_sequence<W / 2>());
}
template <class S, int W> OP_FUN op2::Lanes<S, W> powR(op2::Lanes<S, W> x, op2::Lanes<S, W> y) {
  return laneByLane([](S v, S e) { return powR(v, e); }, x, y);
}
#endif

}  // namespace kernels
