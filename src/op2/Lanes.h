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

template <int B, int W> OP2_LANE_FN bool anyLane(LaneMask<B, W> m) {
  typename LaneMask<B, W>::Element r = 0;
  for (int j = 0; j < W; ++j) r |= m.v[j];
  return r != 0;
}
template <int B, int W> OP2_LANE_FN bool allLanes(LaneMask<B, W> m) {
  typename LaneMask<B, W>::Element r = -1;
  for (int j = 0; j < W; ++j) r &= m.v[j];
  return r != 0;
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

// Widths of the lanes of S in the host's instruction sets: the baseline (SSE2 on x86-64: 16
// bytes) and AVX2 (32 bytes).
template <class S> struct LaneWidths {
  static constexpr int base = static_cast<int>(16 / sizeof(S));
  static constexpr int avx2 = static_cast<int>(32 / sizeof(S));
};

}  // namespace op2

#endif
