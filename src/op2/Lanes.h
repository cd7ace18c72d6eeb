#pragma once
// Lanes<S, W>: W values of the scalar type S side by side, one per loop element, so that a
// kernel body written for a scalar type runs on W elements at once with T = Lanes<S, W>.
//
// Only operations that round exactly like their scalar instructions are offered: + - * /
// and the square root of IEEE 754 are correctly rounded in every lane, so a body gives the
// bits of its scalar form as long as no fused multiply-add is ever formed (the units that
// use lanes compile with -ffp-contract=off). Comparisons give a LaneMask (all bits set in a
// lane where the comparison holds), which `select` turns back into values. The integer lanes
// of S (Lanes<S, W>::Int) have integers of S's width, so that their comparisons give the
// same mask type as S's.
//
// Lanes themselves need host compilers with GNU vector extensions; device code never sees
// them. The lane-generic operations at the end (pick, anyOf, maxOf, sqrtR and the like)
// have their one-element form beside the lane form, so that a body written with them runs
// on one element (host or device) or on a tile of elements in lanes, with the same bits.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "op2/Core.h"

#if defined(__GNUC__) && !defined(__CUDACC__)
#define OP2_HAVE_LANES 1

#define OP2_LANE_FN inline __attribute__((always_inline))

namespace op2 {

template <int Bytes>
struct LaneInteger;
template <>
struct LaneInteger<4> {
  using type = std::int32_t;
};
template <>
struct LaneInteger<8> {
  using type = std::int64_t;
};

// Comparisons and choices by lane go through compareLanes and chooseLanes. A body compiled
// for the baseline fixes the flag type of its comparisons there (an integer as wide as each
// value); inlined into code for AVX-512, where a 64-byte comparison gives a mask register
// instead, GCC takes such a comparison apart one element at a time, a few dozen scalar
// instructions where one would do. So vectors wider than 32 bytes are compared by halves,
// one instruction each, and choose by bits.
enum class Compare { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

template <class V>
constexpr int elementsOf = static_cast<int>(sizeof(V) / sizeof(std::declval<V&>()[0]));

template <int Part, class V, std::size_t... J>
OP2_LANE_FN auto halfOf(V a, std::index_sequence<J...>) {
  return __builtin_shufflevector(a, a, (static_cast<int>(J) + Part * static_cast<int>(sizeof...(J)))...);
}
template <class V, std::size_t... J>
OP2_LANE_FN auto joined(V low, V high, std::index_sequence<J...>) {
  return __builtin_shufflevector(low, high, static_cast<int>(J)..., static_cast<int>(J + sizeof...(J))...);
}

// The flags of a C b, lane by lane: all bits set where it holds.
template <Compare C, class V>
OP2_LANE_FN auto compareLanes(V a, V b) {
  if constexpr (sizeof(V) > 32) {
    constexpr auto half = std::make_index_sequence<elementsOf<V> / 2>();
    return joined(compareLanes<C>(halfOf<0>(a, half), halfOf<0>(b, half)),
                  compareLanes<C>(halfOf<1>(a, half), halfOf<1>(b, half)), half);
  } else if constexpr (C == Compare::Equal) {
    return a == b;
  } else if constexpr (C == Compare::NotEqual) {
    return a != b;
  } else if constexpr (C == Compare::Less) {
    return a < b;
  } else if constexpr (C == Compare::LessEqual) {
    return a <= b;
  } else if constexpr (C == Compare::Greater) {
    return a > b;
  } else {
    return a >= b;
  }
}
// The same against one value for every lane.
template <Compare C, class V, class S>
OP2_LANE_FN auto compareLanesTo(V a, S b) {
  V every;
  for (int j = 0; j < elementsOf<V>; ++j) every[j] = b;
  return compareLanes<C>(a, every);
}

// a where the flags m are set, b elsewhere. Flags are all ones or all zeros, so that on 64
// bytes the bits choose: no comparison, one instruction.
template <class M, class V>
OP2_LANE_FN V chooseLanes(M m, V a, V b) {
  static_assert(sizeof(M) == sizeof(V), "a flag as wide as each value");
  if constexpr (sizeof(V) > 32)
    return V((m & M(a)) | (~m & M(b)));
  else
    return m ? a : b;
}

// One flag per lane of Bytes-wide values: all bits set where true, none where false.
template <int Bytes, int W>
struct LaneMask {
  using Element = typename LaneInteger<Bytes>::type;
  typedef Element Vector __attribute__((vector_size(Bytes * W)));
  static constexpr int width = W;
  Vector v;

  LaneMask() = default;
  // Every lane the same flag.
  OP2_LANE_FN explicit LaneMask(bool b) {
    for (int j = 0; j < W; ++j) v[j] = b ? Element(-1) : Element(0);
  }
  // (A named maker: a constructor from the vector type would not overload with the others.)
  OP2_LANE_FN static LaneMask of(Vector x) {
    LaneMask m;
    m.v = x;
    return m;
  }
  OP2_LANE_FN bool lane(int j) const { return v[j] != 0; }

  OP2_LANE_FN friend LaneMask operator&(LaneMask a, LaneMask b) { return of(a.v & b.v); }
  OP2_LANE_FN friend LaneMask operator|(LaneMask a, LaneMask b) { return of(a.v | b.v); }
  OP2_LANE_FN friend LaneMask operator^(LaneMask a, LaneMask b) { return of(a.v ^ b.v); }
  OP2_LANE_FN friend LaneMask operator!(LaneMask a) { return of(~a.v); }
  OP2_LANE_FN LaneMask& operator&=(LaneMask b) { return *this = *this & b; }
  OP2_LANE_FN LaneMask& operator|=(LaneMask b) { return *this = *this | b; }
};

template <class S, int W>
struct Lanes {
  static_assert(std::is_arithmetic<S>::value && (sizeof(S) == 4 || sizeof(S) == 8), "lanes hold 4- or 8-byte numbers");
  typedef S Vector __attribute__((vector_size(sizeof(S) * W)));
  using Scalar = S;
  using Mask = LaneMask<static_cast<int>(sizeof(S)), W>;
  using Int = Lanes<typename LaneInteger<static_cast<int>(sizeof(S))>::type, W>;
  static constexpr int width = W;
  Vector v;

  Lanes() = default;
  OP2_LANE_FN static Lanes of(Vector x) {
    Lanes r;
    r.v = x;
    return r;
  }
  // Every lane the same value (its sign of zero and its NaN payload kept). Implicit, so
  // that a body's scalar constants and T(0.5) serve as lane values.
  OP2_LANE_FN Lanes(S s) {
    for (int j = 0; j < W; ++j) v[j] = s;
  }

  OP2_LANE_FN static Lanes load(const S* p) {
    Lanes r;
    std::memcpy(&r.v, p, sizeof r.v);
    return r;
  }
  OP2_LANE_FN void store(S* p) const { std::memcpy(p, &v, sizeof v); }
  OP2_LANE_FN S operator[](int j) const { return v[j]; }
  OP2_LANE_FN void set(int j, S s) { v[j] = s; }

  OP2_LANE_FN friend Lanes operator+(Lanes a, Lanes b) { return of(a.v + b.v); }
  OP2_LANE_FN friend Lanes operator-(Lanes a, Lanes b) { return of(a.v - b.v); }
  OP2_LANE_FN friend Lanes operator*(Lanes a, Lanes b) { return of(a.v * b.v); }
  OP2_LANE_FN friend Lanes operator/(Lanes a, Lanes b) { return of(a.v / b.v); }
  OP2_LANE_FN friend Lanes operator-(Lanes a) { return of(-a.v); }
  OP2_LANE_FN friend Lanes operator+(Lanes a) { return a; }
  OP2_LANE_FN Lanes& operator+=(Lanes b) { return *this = *this + b; }
  OP2_LANE_FN Lanes& operator-=(Lanes b) { return *this = *this - b; }
  OP2_LANE_FN Lanes& operator*=(Lanes b) { return *this = *this * b; }
  OP2_LANE_FN Lanes& operator/=(Lanes b) { return *this = *this / b; }

  OP2_LANE_FN friend Mask operator==(Lanes a, Lanes b) {
    return Mask::of(typename Mask::Vector(compareLanes<Compare::Equal>(a.v, b.v)));
  }
  OP2_LANE_FN friend Mask operator!=(Lanes a, Lanes b) {
    return Mask::of(typename Mask::Vector(compareLanes<Compare::NotEqual>(a.v, b.v)));
  }
  OP2_LANE_FN friend Mask operator<(Lanes a, Lanes b) {
    return Mask::of(typename Mask::Vector(compareLanes<Compare::Less>(a.v, b.v)));
  }
  OP2_LANE_FN friend Mask operator<=(Lanes a, Lanes b) {
    return Mask::of(typename Mask::Vector(compareLanes<Compare::LessEqual>(a.v, b.v)));
  }
  OP2_LANE_FN friend Mask operator>(Lanes a, Lanes b) {
    return Mask::of(typename Mask::Vector(compareLanes<Compare::Greater>(a.v, b.v)));
  }
  OP2_LANE_FN friend Mask operator>=(Lanes a, Lanes b) {
    return Mask::of(typename Mask::Vector(compareLanes<Compare::GreaterEqual>(a.v, b.v)));
  }
};

template <class L>
struct IsLanes : std::false_type {};
template <class S, int W>
struct IsLanes<Lanes<S, W>> : std::true_type {};

// a where m is set, b elsewhere, lane by lane (the bits of a or b, whatever they hold).
template <class S, int W>
OP2_LANE_FN Lanes<S, W> select(typename Lanes<S, W>::Mask m, Lanes<S, W> a, Lanes<S, W> b) {
  return Lanes<S, W>::of(chooseLanes(m.v, a.v, b.v));
}
template <int B, int W>
OP2_LANE_FN LaneMask<B, W> select(LaneMask<B, W> m, LaneMask<B, W> a, LaneMask<B, W> b) {
  return LaneMask<B, W>::of(chooseLanes(m.v, a.v, b.v));
}

// The halves of a mask's lanes folded into one (or: |, and: &), halving until one lane is
// left: a few whole-vector operations instead of taking out every lane.
template <bool Or, int B, int W, std::size_t... J>
OP2_LANE_FN LaneMask<B, W / 2> foldHalves(LaneMask<B, W> m, std::index_sequence<J...> half) {
  const auto low = halfOf<0>(m.v, half);
  const auto high = halfOf<1>(m.v, half);
  return LaneMask<B, W / 2>::of(Or ? low | high : low & high);
}
template <int B, int W>
OP2_LANE_FN bool anyLane(LaneMask<B, W> m) {
  if constexpr (W == 1)
    return m.v[0] != 0;
  else
    return anyLane(foldHalves<true>(m, std::make_index_sequence<W / 2>()));
}
template <int B, int W>
OP2_LANE_FN bool allLanes(LaneMask<B, W> m) {
  if constexpr (W == 1)
    return m.v[0] != 0;
  else
    return allLanes(foldHalves<false>(m, std::make_index_sequence<W / 2>()));
}

// The lane's value with the sign bit cleared (fabs of every lane).
template <class S, int W>
OP2_LANE_FN Lanes<S, W> magnitude(Lanes<S, W> a) {
  static_assert(std::is_floating_point<S>::value, "a magnitude of floating-point lanes");
  using Bits = typename Lanes<S, W>::Int::Vector;
  const Bits sign = Bits(Lanes<S, W>(S(-0.0)).v);
  return Lanes<S, W>::of(typename Lanes<S, W>::Vector(Bits(a.v) & ~sign));
}

// The correctly rounded square root of every lane, lane by lane: the compiler makes it the
// packed root instruction of the width (sqrtpd, vsqrtpd ymm) in code compiled for it.
template <int W>
OP2_LANE_FN Lanes<double, W> squareRoot(Lanes<double, W> x) {
  Lanes<double, W> r;
  for (int j = 0; j < W; ++j) r.v[j] = __builtin_sqrt(x.v[j]);
  return r;
}
template <int W>
OP2_LANE_FN Lanes<float, W> squareRoot(Lanes<float, W> x) {
  Lanes<float, W> r;
  for (int j = 0; j < W; ++j) r.v[j] = __builtin_sqrtf(x.v[j]);
  return r;
}

// Rows of D values in memory and lanes: value k of the row that starts at data + at[j]
// is lane j of lanes[k]. Two neighbouring values of a row move as one load or store, and
// shuffles turn the pairs of W rows into the two lanes of those values (and back): half
// the memory operations of moving value by value, and no inserts of single values. No
// access reaches beyond a row's D values, so a row at the very end of an array is never
// read or written past its end. The shuffles move 16-byte blocks as the x86 shuffle
// instructions do, so that each becomes one instruction there.
template <class S, int W>
struct LaneRows {
  typedef S Pair __attribute__((vector_size(2 * sizeof(S))));
  typedef S Quad __attribute__((vector_size(4 * sizeof(S))));
  using Vector = typename Lanes<S, W>::Vector;
  static constexpr int Q = static_cast<int>(16 / sizeof(S));  // values per 16-byte block
  static constexpr int H = Q / 2;                             // pairs per 16-byte block
  static_assert(W % Q == 0 && W / 2 <= 8, "lanes of one, two, four or eight 16-byte blocks");

  // The pairs of W rows go into two vectors A and B, pair m of A from row rowOf(m), pair
  // m of B from row rowOf(m) + H: every 16-byte block of A and of B holds H rows.
  static constexpr int rowOf(int m) { return m / H * Q + m % H; }
  // Where lane i's value c (0, 1) of a pair sits in A (0 .. W-1) and B (W ..).
  static constexpr int inPairs(int i, int c) {
    return i % Q < H ? 2 * (i / Q * H + i % Q) + c : W + 2 * (i / Q * H + i % Q - H) + c;
  }
  // Where value q of A (B where `b`) sits in the lanes of the pair's first value (0 .. W-1)
  // and of its second (W ..).
  static constexpr int inLanes(int q, bool b) { return q % 2 * W + rowOf(q / 2) + (b ? H : 0); }

  OP2_LANE_FN static Pair load(const S* p) {
    Pair r;
    std::memcpy(&r, p, sizeof r);
    return r;
  }
  OP2_LANE_FN static void store(S* p, Pair v) { std::memcpy(p, &v, sizeof v); }
  // The pairs of rows rowOf(0) + o, rowOf(1) + o, ... side by side.
  OP2_LANE_FN static Vector block(const S* data, const std::size_t* at, int o) {
    if constexpr (W == 2) {
      return load(data + at[o]);
    } else if constexpr (W == 4) {
      return __builtin_shufflevector(load(data + at[rowOf(0) + o]), load(data + at[rowOf(1) + o]), 0, 1, 2, 3);
    } else if constexpr (W == 8) {
      return quads(data, at, o, 0);
    } else {
      return __builtin_shufflevector(quads(data, at, o, 0), quads(data, at, o, 4), 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
                                     12, 13, 14, 15);
    }
  }
  // Pairs m .. m + 3 side by side.
  typedef S Oct __attribute__((vector_size(8 * sizeof(S))));
  OP2_LANE_FN static Oct quads(const S* data, const std::size_t* at, int o, int m) {
    const Quad low =
        __builtin_shufflevector(load(data + at[rowOf(m) + o]), load(data + at[rowOf(m + 1) + o]), 0, 1, 2, 3);
    const Quad high =
        __builtin_shufflevector(load(data + at[rowOf(m + 2) + o]), load(data + at[rowOf(m + 3) + o]), 0, 1, 2, 3);
    return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
  }
  template <int M>
  OP2_LANE_FN static void unblock(S* data, const std::size_t* at, int o, Vector v) {
    if constexpr (M < W / 2) {
      store(data + at[rowOf(M) + o], __builtin_shufflevector(v, v, 2 * M, 2 * M + 1));
      unblock<M + 1>(data, at, o, v);
    }
  }

  template <int D, int K, std::size_t... J>
  OP2_LANE_FN static void gather(Lanes<S, W>* lanes, const S* data, const std::size_t* at,
                                 std::index_sequence<J...> j) {
    if constexpr (K + 1 < D) {
      const Vector a = block(data + K, at, 0);
      const Vector b = block(data + K, at, H);
      lanes[K].v = __builtin_shufflevector(a, b, inPairs(J, 0)...);
      lanes[K + 1].v = __builtin_shufflevector(a, b, inPairs(J, 1)...);
      gather<D, K + 2>(lanes, data, at, j);
    } else if constexpr (K < D) {
      // Built whole from its W values. GCC 12 warns that the row, inlined into a tile of
      // eight integers that are then widened, may be read before it is set: it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
      lanes[K].v = Vector{data[at[J] + K]...};
#pragma GCC diagnostic pop
    }
  }
  template <int D, int K, std::size_t... J>
  OP2_LANE_FN static void scatter(const Lanes<S, W>* lanes, S* data, const std::size_t* at,
                                  std::index_sequence<J...> j) {
    if constexpr (K + 1 < D) {
      unblock<0>(data + K, at, 0, __builtin_shufflevector(lanes[K].v, lanes[K + 1].v, inLanes(J, false)...));
      unblock<0>(data + K, at, H, __builtin_shufflevector(lanes[K].v, lanes[K + 1].v, inLanes(J, true)...));
      scatter<D, K + 2>(lanes, data, at, j);
    } else if constexpr (K < D) {
      ((data[at[J] + K] = lanes[K].v[J]), ...);
    }
  }
};

template <int D, class S, int W>
OP2_LANE_FN void gatherRows(Lanes<S, W>* lanes, const S* data, const std::size_t* at) {
  LaneRows<S, W>::template gather<D, 0>(lanes, data, at, std::make_index_sequence<W>());
}
template <int D, class S, int W>
OP2_LANE_FN void scatterRows(const Lanes<S, W>* lanes, S* data, const std::size_t* at) {
  LaneRows<S, W>::template scatter<D, 0>(lanes, data, at, std::make_index_sequence<W>());
}

// Widths of the lanes of S in the host's instruction sets: the baseline (SSE2 on x86-64: 16
// bytes) and AVX2 (32 bytes).
template <class S>
struct LaneWidths {
  static constexpr int base = static_cast<int>(16 / sizeof(S));
  static constexpr int avx2 = static_cast<int>(32 / sizeof(S));
};

}  // namespace op2

#endif

namespace op2 {

// Lane-generic pieces. A body written with them runs on one element, T a precision, or on
// a tile of elements at once, T a lane type (op2::Lanes) whose comparisons give one flag per
// lane. On one element a flag is a bool, pick is the conditional operator and anyOf the
// flag itself. Flags combine with & | ! (on bools as on lane masks).
template <class T>
struct LaneTraits {
  using Mask = bool;  // the result of a comparison
  using Int = int;    // an integer per element (flags, signs)
  using Scalar = T;   // the precision of one element
};
template <class T>
using MaskOf = typename LaneTraits<T>::Mask;
template <class T>
using IntOf = typename LaneTraits<T>::Int;
template <class T>
using ScalarOf = typename LaneTraits<T>::Scalar;
// Both operands are computed before one is picked: an operation under a guard must be
// harmless where the guard fails (a division by zero gives an infinity that is dropped).
template <class T>
OP_FUN T pick(bool m, T a, T b) {
  return m ? a : b;
}
OP_FUN bool anyOf(bool m) { return m; }
OP_FUN bool allOf(bool m) { return m; }

#ifdef OP2_HAVE_LANES
// Lanes: the mask and integer lanes of their width; integers as wide as the values, so that
// an integer comparison gives the values' mask.
template <class S, int W>
struct LaneTraits<op2::Lanes<S, W>> {
  using Mask = typename op2::Lanes<S, W>::Mask;
  using Int = typename op2::Lanes<S, W>::Int;
  using Scalar = S;
};
template <class S, int W>
OP_FUN op2::Lanes<S, W> pick(typename op2::Lanes<S, W>::Mask m, op2::Lanes<S, W> a, op2::Lanes<S, W> b) {
  return op2::select(m, a, b);
}
template <int B, int W>
OP_FUN bool anyOf(op2::LaneMask<B, W> m) {
  return op2::anyLane(m);
}
template <int B, int W>
OP_FUN bool allOf(op2::LaneMask<B, W> m) {
  return op2::allLanes(m);
}
#endif

template <class T>
OP_FUN T maxOf(T a, T b) {
  return pick(a > b, a, b);
}
template <class T>
OP_FUN T minOf(T a, T b) {
  return pick(a < b, a, b);
}
template <class T>
OP_FUN T absOf(T a) {
  return pick(a < T(0), -a, a);
}
// |a| by clearing the sign bit, in the body's precision: no branch on the sign, but +0 at -0
// and a positive sign on a quantity that is not a number, where absOf keeps the sign.
template <class T>
OP_FUN T magnitudeOf(T a);
template <>
OP_FUN double magnitudeOf<double>(double a) {
  return fabs(a);
}
template <>
OP_FUN float magnitudeOf<float>(float a) {
  return fabsf(a);
}
#ifdef OP2_HAVE_LANES
template <class S, int W>
OP_FUN op2::Lanes<S, W> magnitudeOf(op2::Lanes<S, W> a) {
  return op2::magnitude(a);
}
#endif

// maxNum and minNum of IEEE 754-2008: an operand that is not a number loses to the other.
template <class T>
OP_FUN T maxNum(T a, T b) {
  return pick(a != a, b, pick(b != b, a, pick(a > b, a, b)));
}
template <class T>
OP_FUN T minNum(T a, T b) {
  return pick(a != a, b, pick(b != b, a, pick(a < b, a, b)));
}
// Neither infinite nor not a number.
template <class T>
OP_FUN MaskOf<T> isFiniteValue(T a) {
  return a - a == T(0);
}

// Library functions run in double precision and are rounded to the body's
// precision, so that single builds do not depend on the float variants. The square
// root is the exception: the float root is the double root rounded to float (the
// double carries more than twice the float's digits plus two), so the float
// instruction serves.
template <class T>
OP_FUN T sqrtR(T x) {
  return static_cast<T>(sqrt(static_cast<double>(x)));
}
template <>
OP_FUN float sqrtR<float>(float x) {
  return sqrtf(x);
}
#ifdef OP2_HAVE_LANES
// Lanes: the root of every lane in the lanes' precision (the instructions of sqrt and sqrtf).
template <class S, int W>
OP_FUN op2::Lanes<S, W> sqrtR(op2::Lanes<S, W> x) {
  return op2::squareRoot(x);
}
#endif
template <class T>
OP_FUN T cbrtR(T x) {
  return static_cast<T>(cbrt(static_cast<double>(x)));
}
template <class T>
OP_FUN T logR(T x) {
  return static_cast<T>(log(static_cast<double>(x)));
}
template <class T>
OP_FUN T log10R(T x) {
  return static_cast<T>(log10(static_cast<double>(x)));
}
template <class T>
OP_FUN T powR(T x, T y) {
  return static_cast<T>(pow(static_cast<double>(x), static_cast<double>(y)));
}
template <class T>
OP_FUN T sinR(T x) {
  return static_cast<T>(sin(static_cast<double>(x)));
}
template <class T>
OP_FUN T cosR(T x) {
  return static_cast<T>(cos(static_cast<double>(x)));
}
template <class T>
OP_FUN T tanR(T x) {
  return static_cast<T>(tan(static_cast<double>(x)));
}
template <class T>
OP_FUN T atanR(T x) {
  return static_cast<T>(atan(static_cast<double>(x)));
}
#ifdef OP2_HAVE_LANES
// Lanes: what has no exact form in lanes (the library functions but the square root) is
// the one-element function of every lane's values in turn, so that each lane gets the bits
// of its element's own call.
template <class S, int W, class F>
OP_FUN op2::Lanes<S, W> laneByLane(F f, op2::Lanes<S, W> a) {
  op2::Lanes<S, W> r;
  for (int j = 0; j < W; ++j) r.set(j, f(a[j]));
  return r;
}
template <class S, int W, class F>
OP_FUN op2::Lanes<S, W> laneByLane(F f, op2::Lanes<S, W> a, op2::Lanes<S, W> b) {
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
template <int W>
OP2_LANE_FN op2::Lanes<double, W> rootOfNormals(typename op2::Lanes<double, W>::Int::Vector bits) {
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
  // factor[2 + e % 3] times 2^(e / 3), as C divides (towards zero): one exact scale. The
  // third is taken in lanes: a lane-by-lane loop would store the scale in parts and load it
  // whole, which stalls. |e| is at most 1024, where (|e| * 43691) >> 17 is |e| / 3 exactly.
  const Bits negative = exponent >> 63;
  const Bits magnitude = (exponent ^ negative) - negative;
  const Bits third = (((magnitude * 43691) >> 17) ^ negative) - negative;
  const Bits rest = exponent - third * 3;
  L factor = L(FACTOR[4]);
  for (int k = 0; k < 4; ++k)
    factor = op2::select(L::Mask::of(compareLanesTo<Compare::Equal>(rest, std::int64_t(k - 2))), L(FACTOR[k]), factor);
  const L scale = factor * L::of(typename L::Vector((third + EXPONENT_BIAS) << 52));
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

template <int W>
OP_FUN op2::Lanes<double, W> cbrtR(op2::Lanes<double, W> x) {
  using L = op2::Lanes<double, W>;
  using Bits = typename L::Int::Vector;
  const Bits bits = Bits(x.v);
  const typename L::Mask normal =
      L::Mask::of(compareLanesTo<Compare::GreaterEqual>(bits, lanecbrt::SMALLEST_NORMAL_BITS) &
                  compareLanesTo<Compare::Less>(bits, lanecbrt::INFINITY_BITS));
  if (!op2::allLanes(normal) || !cubeRootInLanes()) return laneByLane([](double v) { return cbrtR(v); }, x);
  return lanecbrt::rootOfNormals<W>(bits);
}
// A double-lane function f of lanes of floats: each half of the lanes widened to doubles, f
// taken, rounded back. The two halves go through double lanes of the same size in turn:
// double lanes twice as wide as the processor's registers would keep the compiler from
// inlining the body.
template <class F, int W, std::size_t... J>
OP2_LANE_FN op2::Lanes<float, W> inDoubleHalves(F f, op2::Lanes<float, W> x, std::index_sequence<J...>) {
  constexpr int H = W / 2;
  using D = op2::Lanes<double, H>;
  using Half = typename op2::Lanes<float, H>::Vector;
  const std::index_sequence<J...> half{};
  const Half low = halfOf<0>(x.v, half);
  const Half high = halfOf<1>(x.v, half);
  const Half resultLow = __builtin_convertvector(f(D::of(__builtin_convertvector(low, typename D::Vector))).v, Half);
  const Half resultHigh = __builtin_convertvector(f(D::of(__builtin_convertvector(high, typename D::Vector))).v, Half);
  return op2::Lanes<float, W>::of(joined(resultLow, resultHigh, half));
}
// Single precision: the root in double lanes, rounded, as cbrtR rounds the double call.
template <int W>
OP_FUN op2::Lanes<float, W> cbrtR(op2::Lanes<float, W> x) {
  return inDoubleHalves([](auto d) { return cbrtR(d); }, x, std::make_index_sequence<W / 2>());
}
// x to the power 3/2, the exponent of the common bedload laws, with the bits of the C
// library's pow. The GNU C library's pow errs by at most 0.511 units in the last place of
// its exp, plus the error of its log taken |1.5 ln x| times (relative 1.5 * 2^-68, that is
// |1.5 ln x| * 1.5 * 2^-15 units): 0.54 units over the whole range of doubles, 0.515 for x
// within 2^-64 .. 2^64.
// - Doubles: x sqrt(x) carried to about twice the precision and rounded. Where the exact
//   power lies within 0.45 units of its nearest double (0.48 within 2^-64 .. 2^64, where
//   bedload excesses lie), that double is the call's result too: every other double lies
//   further away than the call can err. That settles 24 lanes in 25.
// - Floats round the double call. x sqrt(x) in doubles lies within about two units of the
//   exact power, the call within three: where the doubles a few units on each side round to
//   one float, that float is the rounded call. That settles all but a few lanes in a million.
// Lanes left open, lanes outside the range where every step stays normal, and a library that
// gives other bits (powerThreeHalvesInLanes) take the call itself.
namespace lanepow {
constexpr double THREE_HALVES = 1.5;
constexpr double SPLIT = 134217729.0;      // 2^27 + 1: halves of 26 bits (Veltkamp)
constexpr double SETTLED = 0.45;           // units in the last place from the nearest double
constexpr double SETTLED_NEAR_ONE = 0.48;  // the same, for x within 2^-64 .. 2^64
// Exponent fields of the x whose every step below stays normal: 2^-600 .. 2^600.
constexpr std::int64_t LOWEST_FIELD = 1023 - 600;
constexpr std::int64_t HIGHEST_FIELD = 1023 + 600;
constexpr std::int64_t NEAR_ONE_FIELDS = 64;
constexpr std::int64_t EXPONENT_BITS = 0x7FF0000000000000;
constexpr std::int64_t MANTISSA_BITS = 0x000FFFFFFFFFFFFF;
// Doubles on each side of x sqrt(x) among which the call lies, for a float: three suffice
// (six below a power of two, where the units halve), eight leave room.
constexpr std::int64_t FLOAT_NEIGHBOURS = 8;

// a * b = product + error exactly (Dekker, without fused multiply-adds).
template <class L>
OP2_LANE_FN L productError(L a, L b, L product) {
  const L ca = L(SPLIT) * a;
  const L ah = ca - (ca - a);
  const L al = a - ah;
  const L cb = L(SPLIT) * b;
  const L bh = cb - (cb - b);
  const L bl = b - bh;
  return ((ah * bh - product) + ah * bl + al * bh) + al * bl;
}

template <int W>
OP2_LANE_FN typename op2::Lanes<double, W>::Mask inRange(typename op2::Lanes<double, W>::Int::Vector bits) {
  const auto field = (bits & EXPONENT_BITS) >> 52;
  return op2::Lanes<double, W>::Mask::of(compareLanesTo<Compare::GreaterEqual>(field, LOWEST_FIELD) &
                                         compareLanesTo<Compare::LessEqual>(field, HIGHEST_FIELD) &
                                         compareLanesTo<Compare::Greater>(bits, std::int64_t(0)));
}

// The power of every lane, rounded to the nearest double; in `settled` the lanes where it
// is the library's double.
template <int W>
OP2_LANE_FN op2::Lanes<double, W> threeHalves(op2::Lanes<double, W> x, typename op2::Lanes<double, W>::Mask& settled) {
  using L = op2::Lanes<double, W>;
  using Bits = typename L::Int::Vector;
  // sqrt(x) = s + (x - s^2) / (2 s) to far below a unit of s; x - s^2 is a double, exactly
  // x - q - e where s^2 = q + e.
  const L s = op2::squareRoot(x);
  const L q = s * s;
  const L residual = (x - q) - productError(s, s, q);
  // x sqrt(x) = p + e + x (x - s^2) / (2 s), and x / s = s to a unit of s.
  const L p = x * s;
  const L rest = productError(x, s, p) + L(0.5) * residual * s;
  const L rounded = p + rest;
  const L off = (p - rounded) + rest;  // exact power - rounded, to far below a unit
  // A unit in the last place of `rounded`; the smaller one below a power of two.
  const Bits bits = Bits(rounded.v);
  L unit = L::of(typename L::Vector((bits & EXPONENT_BITS) - (std::int64_t(52) << 52)));
  unit = op2::select(L::Mask::of(compareLanesTo<Compare::Equal>(bits & MANTISSA_BITS, std::int64_t(0))), L(0.5) * unit,
                     unit);
  const Bits field = (Bits(x.v) & EXPONENT_BITS) >> 52;
  const typename L::Mask nearOne = L::Mask::of(compareLanesTo<Compare::GreaterEqual>(field, 1023 - NEAR_ONE_FIELDS) &
                                               compareLanesTo<Compare::LessEqual>(field, 1023 + NEAR_ONE_FIELDS));
  const L bound = op2::select(nearOne, L(SETTLED_NEAR_ONE), L(SETTLED)) * unit;
  settled = inRange<W>(Bits(x.v)) & (off <= bound) & (off >= -bound);
  return rounded;
}

// The power of every lane of floats widened to doubles, to round to floats; in `settled` the
// lanes where it rounds to the float that the library's double rounds to.
template <int W>
OP2_LANE_FN op2::Lanes<double, W> threeHalvesForFloats(op2::Lanes<double, W> x,
                                                       typename op2::Lanes<double, W>::Mask& settled) {
  using L = op2::Lanes<double, W>;
  using Bits = typename L::Int::Vector;
  using Floats = typename op2::Lanes<float, W>::Vector;
  const L p = x * op2::squareRoot(x);
  const Bits bits = Bits(p.v);
  const Floats below = __builtin_convertvector(typename L::Vector(bits - FLOAT_NEIGHBOURS), Floats);
  const Floats above = __builtin_convertvector(typename L::Vector(bits + FLOAT_NEIGHBOURS), Floats);
  settled = inRange<W>(Bits(x.v)) &
            L::Mask::of(Bits(__builtin_convertvector(compareLanes<Compare::Equal>(below, above), Bits)));
  return p;
}

// The call for the lanes left open (bit j of `open` for lane j), out of the body's line:
// the body keeps its registers across one call, not across one per lane. Values move
// through memory, whatever instruction set the caller's lanes take.
__attribute__((noinline)) inline void callOpen(const double* x, double* power, unsigned open) {
  for (; open != 0; open &= open - 1) {
    const int j = __builtin_ctz(open);
    power[j] = pow(x[j], THREE_HALVES);
  }
}

// Whether the lanes give the library's bits wherever they say so, for doubles and for
// floats: checked once per process, on pseudo-random numbers of the whole range, then on as
// many between 2^-20 and 2^10, where bedload excesses lie; then on floats of all their range.
inline bool sameAsLibrary() {
  constexpr int W = 4;
  using L = op2::Lanes<double, W>;
  std::uint64_t state = 0x2545F4914F6CDD1Du;
  int settledLanes = 0;
  for (int i = 0; i < 3 * 4096; i += W) {
    L x;
    for (int j = 0; j < W; ++j) {
      state = state * 6364136223846793005u + 1442695040888963407u;
      const std::uint64_t field = i < 4096   ? (state >> 11) % 1201 + LOWEST_FIELD
                                  : i < 8192 ? (state >> 11) % 31 + 1003
                                             : (state >> 11) % 254 + 1023 - 126;
      const std::uint64_t bits = (field << 52) | (state & static_cast<std::uint64_t>(MANTISSA_BITS));
      double v;
      std::memcpy(&v, &bits, sizeof v);
      x.set(j, i < 8192 ? v : static_cast<double>(static_cast<float>(v)));
    }
    typename L::Mask settled, settledForFloats;
    const L power = threeHalves<W>(x, settled);
    const L forFloats = threeHalvesForFloats<W>(x, settledForFloats);
    for (int j = 0; j < W; ++j) {
      const double library = pow(x[j], THREE_HALVES);
      if (settledForFloats.lane(j) && static_cast<float>(library) != static_cast<float>(forFloats[j])) return false;
      if (!settled.lane(j)) continue;
      ++settledLanes;
      const double lane = power[j];
      if (std::memcmp(&library, &lane, sizeof library) != 0) return false;
    }
  }
  return settledLanes > 4096;
}

// The power of every lane, with the call where the lanes leave one open.
template <int W, bool ForFloats>
OP2_LANE_FN op2::Lanes<double, W> threeHalvesOrCall(op2::Lanes<double, W> x) {
  using L = op2::Lanes<double, W>;
  typename L::Mask settled;
  L power = ForFloats ? threeHalvesForFloats<W>(x, settled) : threeHalves<W>(x, settled);
  if (op2::allLanes(settled)) return power;
  unsigned open = 0;
  for (int j = 0; j < W; ++j) open |= settled.lane(j) ? 0u : 1u << j;
  double values[W], powers[W];
  std::memcpy(values, &x.v, sizeof values);
  std::memcpy(powers, &power.v, sizeof powers);
  callOpen(values, powers, open);
  std::memcpy(&power.v, powers, sizeof powers);
  return power;
}
}  // namespace lanepow

inline bool powerThreeHalvesInLanes() {
  static const bool same = lanepow::sameAsLibrary();
  return same;
}

template <int W>
OP_FUN op2::Lanes<double, W> powR(op2::Lanes<double, W> x, op2::Lanes<double, W> y) {
  using L = op2::Lanes<double, W>;
  if (!op2::allLanes(y == L(lanepow::THREE_HALVES)) || !powerThreeHalvesInLanes())
    return laneByLane([](double v, double e) { return powR(v, e); }, x, y);
  return lanepow::threeHalvesOrCall<W, false>(x);
}
// Single precision: the double power of the double value, rounded, as powR rounds the
// double call.
template <int W>
OP_FUN op2::Lanes<float, W> powR(op2::Lanes<float, W> x, op2::Lanes<float, W> y) {
  using L = op2::Lanes<float, W>;
  if (!op2::allLanes(y == L(static_cast<float>(lanepow::THREE_HALVES))) || !powerThreeHalvesInLanes())
    return laneByLane([](float v, float e) { return powR(v, e); }, x, y);
  return inDoubleHalves([](auto d) { return lanepow::threeHalvesOrCall<W / 2, true>(d); }, x,
                        std::make_index_sequence<W / 2>());
}
#endif

}  // namespace op2
