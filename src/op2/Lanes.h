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
// Host compilers with GNU vector extensions only; device code never sees lanes.
#if defined(__GNUC__) && !defined(__CUDACC__)
#define OP2_HAVE_LANES 1

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#define OP2_LANE_FN inline __attribute__((always_inline))

namespace op2 {

template <int Bytes> struct LaneInteger;
template <> struct LaneInteger<4> { using type = std::int32_t; };
template <> struct LaneInteger<8> { using type = std::int64_t; };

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
  static_assert(std::is_arithmetic<S>::value && (sizeof(S) == 4 || sizeof(S) == 8),
                "lanes hold 4- or 8-byte numbers");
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

  OP2_LANE_FN friend Mask operator==(Lanes a, Lanes b) { return Mask::of(typename Mask::Vector(a.v == b.v)); }
  OP2_LANE_FN friend Mask operator!=(Lanes a, Lanes b) { return Mask::of(typename Mask::Vector(a.v != b.v)); }
  OP2_LANE_FN friend Mask operator<(Lanes a, Lanes b) { return Mask::of(typename Mask::Vector(a.v < b.v)); }
  OP2_LANE_FN friend Mask operator<=(Lanes a, Lanes b) { return Mask::of(typename Mask::Vector(a.v <= b.v)); }
  OP2_LANE_FN friend Mask operator>(Lanes a, Lanes b) { return Mask::of(typename Mask::Vector(a.v > b.v)); }
  OP2_LANE_FN friend Mask operator>=(Lanes a, Lanes b) { return Mask::of(typename Mask::Vector(a.v >= b.v)); }
};

template <class L> struct IsLanes : std::false_type {};
template <class S, int W> struct IsLanes<Lanes<S, W>> : std::true_type {};

// a where m is set, b elsewhere, lane by lane (the bits of a or b, whatever they hold).
template <class S, int W>
OP2_LANE_FN Lanes<S, W> select(typename Lanes<S, W>::Mask m, Lanes<S, W> a, Lanes<S, W> b) {
  return Lanes<S, W>::of(m.v ? a.v : b.v);
}
template <int B, int W>
OP2_LANE_FN LaneMask<B, W> select(LaneMask<B, W> m, LaneMask<B, W> a, LaneMask<B, W> b) {
  return LaneMask<B, W>::of(m.v ? a.v : b.v);
}

// The halves of a mask's lanes folded into one (or: |, and: &), halving until one lane is
// left: a few whole-vector operations instead of taking out every lane.
template <bool Or, int B, int W, std::size_t... J>
OP2_LANE_FN LaneMask<B, W / 2> foldHalves(LaneMask<B, W> m, std::index_sequence<J...>) {
  const auto low = __builtin_shufflevector(m.v, m.v, static_cast<int>(J)...);
  const auto high = __builtin_shufflevector(m.v, m.v, static_cast<int>(J + W / 2)...);
  return LaneMask<B, W / 2>::of(Or ? low | high : low & high);
}
template <int B, int W> OP2_LANE_FN bool anyLane(LaneMask<B, W> m) {
  if constexpr (W == 1)
    return m.v[0] != 0;
  else
    return anyLane(foldHalves<true>(m, std::make_index_sequence<W / 2>()));
}
template <int B, int W> OP2_LANE_FN bool allLanes(LaneMask<B, W> m) {
  if constexpr (W == 1)
    return m.v[0] != 0;
  else
    return allLanes(foldHalves<false>(m, std::make_index_sequence<W / 2>()));
}

// The lane's value with the sign bit cleared (fabs of every lane).
template <class S, int W> OP2_LANE_FN Lanes<S, W> magnitude(Lanes<S, W> a) {
  static_assert(std::is_floating_point<S>::value, "a magnitude of floating-point lanes");
  using Bits = typename Lanes<S, W>::Int::Vector;
  const Bits sign = Bits(Lanes<S, W>(S(-0.0)).v);
  return Lanes<S, W>::of(typename Lanes<S, W>::Vector(Bits(a.v) & ~sign));
}

// The correctly rounded square root of every lane, lane by lane: the compiler makes it the
// packed root instruction of the width (sqrtpd, vsqrtpd ymm) in code compiled for it.
template <int W> OP2_LANE_FN Lanes<double, W> squareRoot(Lanes<double, W> x) {
  Lanes<double, W> r;
  for (int j = 0; j < W; ++j) r.v[j] = __builtin_sqrt(x.v[j]);
  return r;
}
template <int W> OP2_LANE_FN Lanes<float, W> squareRoot(Lanes<float, W> x) {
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
template <class S, int W> struct LaneRows {
  typedef S Pair __attribute__((vector_size(2 * sizeof(S))));
  typedef S Quad __attribute__((vector_size(4 * sizeof(S))));
  using Vector = typename Lanes<S, W>::Vector;
  static constexpr int Q = static_cast<int>(16 / sizeof(S));  // values per 16-byte block
  static constexpr int H = Q / 2;                             // pairs per 16-byte block
  static_assert(W % Q == 0 && W / 2 <= 4, "lanes of one, two or four 16-byte blocks");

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
    } else {
      const Quad low =
          __builtin_shufflevector(load(data + at[rowOf(0) + o]), load(data + at[rowOf(1) + o]), 0, 1, 2, 3);
      const Quad high =
          __builtin_shufflevector(load(data + at[rowOf(2) + o]), load(data + at[rowOf(3) + o]), 0, 1, 2, 3);
      return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
    }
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
      lanes[K].v = Vector{data[at[J] + K]...};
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
template <class S> struct LaneWidths {
  static constexpr int base = static_cast<int>(16 / sizeof(S));
  static constexpr int avx2 = static_cast<int>(32 / sizeof(S));
};

}  // namespace op2

#endif
