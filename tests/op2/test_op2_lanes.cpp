// Lanes give in every lane the bits of the scalar operation on that lane's values: each
// operator, comparison, select and square root over a table of values with zeros of both
// signs, subnormal, huge, infinite and not-a-number operands, at the baseline and the AVX2
// width (the latter also in code compiled for AVX2 where the processor has it), and eight
// doubles or sixteen floats, the tiles of a lane form offered wide, where AVX-512 holds
// them. Rows of
// values move between memory and lanes whole and alone, up to the last byte of an array.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "op2/Lanes.h"

namespace {

template <class S>
std::vector<S> operands() {
  using N = std::numeric_limits<S>;
  return {S(0),        -S(0),     S(1),      -S(1.5),       S(3),           S(1e-3),        N::denorm_min(), N::min(),
          -N::min(),   N::max(),  -N::max(), N::infinity(), -N::infinity(), N::quiet_NaN(), -N::quiet_NaN(), S(0.1),
          S(7) / S(3), S(-2.5e-7)};
}

template <class S>
bool sameBits(S a, S b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}
// Of two operands that are both not a number, which one's sign and payload an addition or a
// multiplication passes on depends on the order in which the compiler hands them to the
// instruction, in scalar code as in lanes: there any NaN is the result.
template <class S>
bool sameResult(S out, S expected, S x, S y) {
  if (x != x && y != y) return out != out && expected != expected;
  return sameBits(out, expected);
}

// What every lane of a tile of operand pairs gives, and what the scalar operation gives on
// the same pair; counts lanes whose bits differ.
template <class S, int W>
struct Check {
  using L = op2::Lanes<S, W>;
  std::vector<S> a, b;  // all pairs of the table, padded to whole tiles
  int mismatches = 0;
  int masks = 0;

  Check() {
    const std::vector<S> v = operands<S>();
    for (S x : v)
      for (S y : v) {
        a.push_back(x);
        b.push_back(y);
      }
    while (a.size() % W) {
      a.push_back(S(1));
      b.push_back(S(2));
    }
  }

  template <class F, class G>
  void values(F lanes, G scalar) {
    for (std::size_t i = 0; i < a.size(); i += W) {
      S out[W];
      lanes(L::load(&a[i]), L::load(&b[i])).store(out);
      for (int j = 0; j < W; ++j)
        if (!sameResult(out[j], scalar(a[i + j], b[i + j]), a[i + j], b[i + j])) ++mismatches;
    }
  }
  template <class F, class G>
  void flags(F lanes, G scalar) {
    for (std::size_t i = 0; i < a.size(); i += W) {
      const typename L::Mask m = lanes(L::load(&a[i]), L::load(&b[i]));
      for (int j = 0; j < W; ++j) {
        const bool expected = scalar(a[i + j], b[i + j]);
        if (m.lane(j) != expected) ++masks;
        if (m.v[j] != (expected ? -1 : 0)) ++masks;  // all bits or none
      }
    }
  }
};

template <class S, int W>
OP2_LANE_FN void runAll(Check<S, W>& c) {
  using L = op2::Lanes<S, W>;
  using M = typename L::Mask;
  c.values([](L x, L y) { return x + y; }, [](S x, S y) { return x + y; });
  c.values([](L x, L y) { return x - y; }, [](S x, S y) { return x - y; });
  c.values([](L x, L y) { return x * y; }, [](S x, S y) { return x * y; });
  c.values([](L x, L y) { return x / y; }, [](S x, S y) { return x / y; });
  c.values([](L x, L) { return -x; }, [](S x, S) { return -x; });
  c.values(
      [](L x, L y) {
        L r = x;
        r += y;
        r *= x;
        r -= y;
        r /= x;
        return r;
      },
      [](S x, S y) {
        S r = x;
        r += y;
        r *= x;
        r -= y;
        r /= x;
        return r;
      });
  c.values([](L x, L y) { return x * S(0.5) + L(S(2)) * y; }, [](S x, S y) { return x * S(0.5) + S(2) * y; });
  c.values([](L x, L) { return op2::squareRoot(x); }, [](S x, S) { return std::sqrt(x); });
  c.values([](L x, L) { return op2::magnitude(x); }, [](S x, S) { return std::fabs(x); });
  c.values([](L x, L y) { return op2::select(x < y, x, y); }, [](S x, S y) { return x < y ? x : y; });
  c.values([](L x, L y) { return op2::select((!(x >= y)) | (x != x), y / x, -y); },
           [](S x, S y) { return !(x >= y) || x != x ? y / x : -y; });
  c.flags([](L x, L y) { return x == y; }, [](S x, S y) { return x == y; });
  c.flags([](L x, L y) { return x != y; }, [](S x, S y) { return x != y; });
  c.flags([](L x, L y) { return x < y; }, [](S x, S y) { return x < y; });
  c.flags([](L x, L y) { return x <= y; }, [](S x, S y) { return x <= y; });
  c.flags([](L x, L y) { return x > y; }, [](S x, S y) { return x > y; });
  c.flags([](L x, L y) { return x >= y; }, [](S x, S y) { return x >= y; });
  c.flags([](L x, L y) { return (x < y) & (y > S(0)); }, [](S x, S y) { return x < y && y > S(0); });
  c.flags([](L x, L y) { return (x < y) | !(y > S(0)); }, [](S x, S y) { return x < y || !(y > S(0)); });
  c.flags([](L x, L y) { return (x < y) ^ (y == y); }, [](S x, S y) { return (x < y) != (y == y); });
  c.flags([](L x, L y) { return op2::select(x < y, M(true), x == y); }, [](S x, S y) { return x < y || x == y; });
}

template <class S, int W>
void expectScalarBits() {
  Check<S, W> c;
  runAll(c);
  EXPECT_EQ(c.mismatches, 0) << "values, width " << W;
  EXPECT_EQ(c.masks, 0) << "masks, width " << W;
}

template <class S, int W>
__attribute__((target("avx2"), flatten)) void expectScalarBitsAvx2() {
  expectScalarBits<S, W>();
}
template <class S, int W>
__attribute__((target("avx2,avx512f,avx512vl,avx512dq,avx512bw"), flatten)) void expectScalarBitsAvx512vl() {
  expectScalarBits<S, W>();
}

TEST(Op2Lanes, EveryOperatorGivesTheScalarBitsInEveryLane) {
  expectScalarBits<double, 2>();
  expectScalarBits<double, 4>();
  expectScalarBits<float, 4>();
  expectScalarBits<float, 8>();
  // Wider than 32 bytes: comparisons by halves, choices by bits.
  expectScalarBits<double, 8>();
  expectScalarBits<float, 16>();
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) {
    expectScalarBitsAvx2<double, 4>();
    expectScalarBitsAvx2<float, 8>();
  }
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
      __builtin_cpu_supports("avx512bw")) {
    expectScalarBitsAvx512vl<double, 4>();
    expectScalarBitsAvx512vl<float, 8>();
    // The tiles of a lane form offered wide.
    expectScalarBitsAvx512vl<double, 8>();
    expectScalarBitsAvx512vl<float, 16>();
  }
#endif
}

TEST(Op2Lanes, BroadcastKeepsSignOfZeroAndIntegerLanesCompareToTheValuesMask) {
  using L = op2::Lanes<double, 4>;
  const L z(-0.0);
  for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::signbit(z[j]));
  const L::Int flags = L::Int::load(std::vector<std::int64_t>{1, 0, 1, 2}.data());
  const L::Mask wet = flags == L::Int(1);  // the integer lanes' mask is the values' mask
  const L v = op2::select(wet, L(2.0), L(-0.0));
  EXPECT_EQ(v[0], 2.0);
  EXPECT_TRUE(std::signbit(v[1]));
  EXPECT_EQ(v[2], 2.0);
  EXPECT_TRUE(std::signbit(v[3]));
  EXPECT_TRUE(op2::anyLane(wet));
  EXPECT_FALSE(op2::allLanes(wet));
  EXPECT_TRUE(op2::allLanes(wet | !wet));
  EXPECT_FALSE(op2::anyLane(wet & !wet));
  using F = op2::Lanes<float, 8>;
  EXPECT_TRUE(op2::allLanes(F::Int(3) == F::Int(3)));
  EXPECT_FALSE(op2::anyLane(F(1.0f) < F(1.0f)));
  // Integer lanes wider than 32 bytes, compared by halves.
  using Wide = op2::Lanes<double, 8>;
  const Wide::Int fields = Wide::Int::load(std::vector<std::int64_t>{-2, 0, 1, 2, 1, 7, -1, 1}.data());
  const Wide::Mask one = fields == Wide::Int(1);
  const Wide::Mask below = fields < Wide::Int(1);
  for (int j = 0; j < 8; ++j) {
    EXPECT_EQ(one.v[j], fields[j] == 1 ? -1 : 0) << j;
    EXPECT_EQ(below.v[j], fields[j] < 1 ? -1 : 0) << j;
  }
  const Wide w = op2::select(one, Wide(-0.0), Wide(5.0));
  for (int j = 0; j < 8; ++j) EXPECT_EQ(std::signbit(w[j]), fields[j] == 1) << j;
}

// An array of n values that ends where an unreadable page starts: a read or a write past
// its last value ends the test.
template <class S>
class FencedArray {
 public:
  explicit FencedArray(std::size_t n) : m_page(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
    m_bytes = (n * sizeof(S) + m_page - 1) / m_page * m_page + m_page;
    void* p = mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return;
    m_base = static_cast<char*>(p);
    mprotect(m_base + m_bytes - m_page, m_page, PROT_NONE);
    m_values = reinterpret_cast<S*>(m_base + m_bytes - m_page) - n;
  }
  ~FencedArray() {
    if (m_base) munmap(m_base, m_bytes);
  }
  FencedArray(const FencedArray&) = delete;
  FencedArray& operator=(const FencedArray&) = delete;
  S* values() { return m_values; }

 private:
  std::size_t m_page;
  std::size_t m_bytes = 0;
  char* m_base = nullptr;
  S* m_values = nullptr;
};

// Rows of D values, the last one at the very end of the array, the first row and others
// in falling order: gathered into lanes, each
// lane holds its row's values; the lanes changed and scattered back, exactly those rows
// change.
template <int D, class S, int W>
int rowMismatches() {
  constexpr int rows = 3 * W + 1;
  FencedArray<S> array(static_cast<std::size_t>(rows) * D);
  S* data = array.values();
  if (!data) return -1;
  // (+1.25, so that no value is zero, whose negation an integer would not tell apart.)
  for (int i = 0; i < rows * D; ++i) data[i] = static_cast<S>(i) + S(1.25);
  std::size_t at[W];
  for (int j = 0; j < W; ++j) at[j] = static_cast<std::size_t>(rows - 1 - 3 * j) * D;
  at[W - 1] = 0;
  int wrong = 0;
  op2::Lanes<S, W> lanes[D];
  op2::gatherRows<D>(lanes, data, at);
  for (int k = 0; k < D; ++k)
    for (int j = 0; j < W; ++j)
      if (!sameBits(lanes[k][j], data[at[j] + k])) ++wrong;
  for (int k = 0; k < D; ++k) lanes[k] = -lanes[k];
  op2::scatterRows<D>(lanes, data, at);
  for (int i = 0; i < rows * D; ++i) {
    bool written = false;
    for (int j = 0; j < W; ++j) written |= static_cast<std::size_t>(i) - at[j] < static_cast<std::size_t>(D);
    if (!sameBits(data[i], written ? -(static_cast<S>(i) + S(1.25)) : static_cast<S>(i) + S(1.25))) ++wrong;
  }
  return wrong;
}

template <class S, int W>
int everyRowWidth() {
  return rowMismatches<1, S, W>() + rowMismatches<2, S, W>() + rowMismatches<3, S, W>() + rowMismatches<4, S, W>() +
         rowMismatches<5, S, W>() + rowMismatches<8, S, W>();
}
template <class S, int W>
__attribute__((target("avx2"), flatten)) int everyRowWidthAvx2() {
  return everyRowWidth<S, W>();
}
template <class S, int W>
__attribute__((target("avx2,avx512f,avx512vl,avx512dq,avx512bw"), flatten)) int everyRowWidthAvx512vl() {
  return everyRowWidth<S, W>();
}

// Also the ints that lanes of doubles take in lanes of their own before converting them.
TEST(Op2Lanes, RowsMoveWholeAndAloneBetweenMemoryAndLanesUpToTheEndOfTheirArray) {
  EXPECT_EQ((everyRowWidth<double, 2>()), 0);
  EXPECT_EQ((everyRowWidth<double, 4>()), 0);
  EXPECT_EQ((everyRowWidth<float, 4>()), 0);
  EXPECT_EQ((everyRowWidth<float, 8>()), 0);
  EXPECT_EQ((everyRowWidth<int, 4>()), 0);
  EXPECT_EQ((everyRowWidth<double, 8>()), 0);
  EXPECT_EQ((everyRowWidth<int, 8>()), 0);
  EXPECT_EQ((everyRowWidth<float, 16>()), 0);
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) {
    EXPECT_EQ((everyRowWidthAvx2<double, 4>()), 0);
    EXPECT_EQ((everyRowWidthAvx2<float, 8>()), 0);
    EXPECT_EQ((everyRowWidthAvx2<int, 4>()), 0);
  }
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
      __builtin_cpu_supports("avx512bw")) {
    EXPECT_EQ((everyRowWidthAvx512vl<double, 8>()), 0);
    EXPECT_EQ((everyRowWidthAvx512vl<int, 8>()), 0);
    EXPECT_EQ((everyRowWidthAvx512vl<float, 16>()), 0);
  }
#endif
}

}  // namespace
