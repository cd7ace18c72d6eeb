// Kernel bodies of the data rows on single elements, in both precisions: series lookup,
// interpolation keys, nodestring states and every modification type, against values
// computed by hand from their formulas.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "common/RunConstants.h"
#include "simulation/kernels/DataRows.h"

namespace {

using namespace kernels;
namespace ns = kernels::nodestring;
namespace mod = model::modification;
namespace key = model::interpolation;

// The kernels and the expected values must use the same two constants; setConstants passes them
// on.
constexpr double G = 9.81;
constexpr double HMIN = 0.01;

// The kernels read these from shared settings, so a value set by one test would reach the next.
// Each test that depends on them calls this first and overrides single values afterwards. The
// reference level links the two height frames: absolute level = internal level + ref, for example
// 503.5 = 3.5 + 500.
void setConstants(double ref = 0.0) {
  testconst::setReal(ParameterID::Gravity, G);
  testconst::setReal(ParameterID::InvGravity, 1.0 / G);
  testconst::setReal(ParameterID::MinWaterDepth, HMIN);
  testconst::setReal(ParameterID::BedPorosity, 0.4);
  testconst::setReal(ParameterID::RefBottomEl, ref);
}

// The tables are written once in double and converted here to the precision under test.
template <class T>
std::vector<T> asReal(const std::vector<double>& v) {
  return std::vector<T>(v.begin(), v.end());
}

// The fixture is empty; it exists so that each typed test runs once with double and once with
// float as TypeParam.
template <class T>
class BothPrecisions : public ::testing::Test {};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(BothPrecisions, Reals);

// ---------------------------------------------------------------- series lookup

struct LookupCase {
  const char* what;
  // The series is flat: key, value, key, value, with the keys in ascending order.
  std::vector<double> series;
  double key, expected;
};

const std::vector<double> RISING = {0.0, 1.0, 10.0, 3.0, 20.0, 3.0, 30.0, 0.0};
// A step at 10: the value jumps from 10 to 20 there.
const std::vector<double> STEP = {0.0, 0.0, 10.0, 10.0, 10.0, 20.0, 20.0, 0.0};

// Between two pairs the value is linear: at 5 it is 1 + (3 - 1) x 5 / 10 = 2, and at 27.5 it is 3
// - 3 x 7.5 / 10 = 0.75. Outside the keys the end value holds. Above the step, 11 gives 20 - 20 x
// 1 / 10 = 18.
const LookupCase LOOKUP_CASES[] = {
    {"key below the first key", RISING, -5.0, 1.0},
    {"key equal to the first key", RISING, 0.0, 1.0},
    {"key between two keys", RISING, 5.0, 2.0},
    {"key equal to an inner key", RISING, 20.0, 3.0},
    {"key on a falling limb", RISING, 27.5, 0.75},
    {"key equal to the last key", RISING, 30.0, 0.0},
    {"key beyond the last key", RISING, 1e5, 0.0},
    {"one pair, key below", {7.0, 4.5}, -1e3, 4.5},
    {"one pair, key above", {7.0, 4.5}, 1e3, 4.5},
    {"a step gives the second value at its key", STEP, 10.0, 20.0},
    {"just below a step the interpolation runs toward the first value", STEP, 9.0, 9.0},
    {"just above a step the interpolation leaves the second value", STEP, 11.0, 18.0},
};

TYPED_TEST(BothPrecisions, SeriesLookupFollowsTheTableOfCases) {
  using T = TypeParam;
  for (const LookupCase& c : LOOKUP_CASES) {
    const std::vector<T> s = asReal<T>(c.series);
    // seriesValue takes the number of pairs, which is half the number of values.
    const int n = static_cast<int>(s.size() / 2);
    EXPECT_NEAR(seriesValue<T>(s.data(), n, static_cast<T>(c.key)), c.expected, 1e-6) << c.what;
  }
}

TYPED_TEST(BothPrecisions, FullRowOf6000PairsBehavesLikeAShorterOne) {
  using T = TypeParam;
  // The whole row of 12000 values, nothing after it.
  std::vector<T> s;
  // The pairs are (i, 2i), so the result is twice the key. The vector ends with the last pair, and
  // a read of a pair after it would leave the vector.
  for (int i = 0; i < 6000; ++i) {
    s.push_back(static_cast<T>(i));
    s.push_back(static_cast<T>(2 * i));
  }
  // The key and its double are exact in both precisions, which allows a test for equality.
  EXPECT_EQ(seriesValue<T>(s.data(), 6000, T(1234.25)), T(2468.5));
  EXPECT_EQ(seriesValue<T>(s.data(), 6000, T(5998.5)), T(11997));
  EXPECT_EQ(seriesValue<T>(s.data(), 6000, T(5999)), T(11998));
  EXPECT_EQ(seriesValue<T>(s.data(), 6000, T(1e9)), T(11998));
  EXPECT_EQ(seriesValue<T>(s.data(), 6000, T(-3)), T(0));
}

TEST(SeriesLookup, KeysCloserThanEpsGiveTheEarlierValue) {
  const double s[] = {0.0, 1.0, 1.0, 5.0, 1.0 + 1e-13, 9.0};
  // The key lies halfway between two keys 1e-13 apart. Interpolation would give 7, but over so
  // small a distance the slope is unreliable, so the earlier value 5 is taken.
  EXPECT_EQ(seriesValue<double>(s, 3, 1.0 + 5e-14), 5.0);
}

// ---------------------------------------------------------------- interpolation entries

// A wet line: mean surface 3.5, discharge 12, mean bed 2 (internal frame).
template <class T>
std::vector<T> wetLine() {
  // Later tests divide by these numbers: 24 over the wetted area 6 is 4, and 24 over the
  // conveyance 40 is 0.6.
  std::vector<T> s(ns::SLOTS, T(0));
  s[ns::MEAN_SURFACE] = T(3.5);
  s[ns::DISCHARGE] = T(12);
  s[ns::WETTED_AREA] = T(6);
  s[ns::MEAN_BED] = T(2);
  s[ns::LOWEST_BED] = T(1.5);
  s[ns::WETTED_LENGTH] = T(4);
  s[ns::CONVEYANCE] = T(40);
  s[ns::TRANSPORT_CAPACITY] = T(0.3);
  return s;
}
// Without a wet edge there is no mean, so both means are unset and the sums are 0. The lowest bed
// is still known, because it does not depend on water.
template <class T>
std::vector<T> dryLine() {
  std::vector<T> s(ns::SLOTS, T(0));
  s[ns::MEAN_SURFACE] = Guard<T>::UNSET;
  s[ns::MEAN_BED] = Guard<T>::UNSET;
  s[ns::LOWEST_BED] = T(1.5);
  return s;
}

struct KeyCase {
  const char* what;
  int code;
  bool dry;
  // ref is the reference level set before the kernel runs; expected is the key the code should
  // select.
  double ref, expected;
};

// The series is the identity y = x on [-1024, 1024], so the slot receives the key itself.
const KeyCase KEY_CASES[] = {
    {"time", key::TIME, false, 0.0, 42.0},
    {"mean depth", key::MEAN_DEPTH, false, 0.0, 1.5},
    {"mean depth of a dry line is 0", key::MEAN_DEPTH, true, 0.0, 0.0},
    {"mean surface", key::MEAN_SURFACE, false, 0.0, 3.5},
    {"mean surface is absolute", key::MEAN_SURFACE, false, 500.0, 503.5},
    {"discharge", key::DISCHARGE, false, 0.0, 12.0},
    {"an unknown code reads 0", 7, false, 0.0, 0.0},
};

TYPED_TEST(BothPrecisions, EdgeInterpolationWritesTheValueAtTheKeyOfItsCode) {
  using T = TypeParam;
  const std::vector<T> identity = asReal<T>({-1024.0, -1024.0, 1024.0, 1024.0});
  // The kernel takes the number of values, here 4 for two pairs, unlike seriesValue, which takes
  // pairs.
  const int size = 4;
  // Time is a double in both precisions, since a float would lose resolution in long runs.
  const double t = 42.0;
  for (const KeyCase& c : KEY_CASES) {
    setConstants(c.ref);
    const std::vector<T> line = c.dry ? dryLine<T>() : wetLine<T>();
    // The row is filled with -7, a value no case produces, so a write to a wrong slot shows up in
    // the loop below.
    std::vector<T> row(7, T(-7));
    // The entry consists of the key code and the slot that receives the value.
    const int keyPos[2] = {c.code, 3};
    kernel_DATA_EdgeInterpolation<T>(identity.data(), &size, keyPos, line.data(), &t, row.data());
    EXPECT_NEAR(row[3], c.expected, 1e-4) << c.what;
    for (int k = 0; k < 7; ++k) {
      if (k == 3) continue;
      EXPECT_EQ(row[k], T(-7)) << c.what << ": only the slot of the entry changes";
    }
  }
}

TYPED_TEST(BothPrecisions, ASeriesWithoutPairsLeavesTheSlotAsItIs) {
  using T = TypeParam;
  setConstants();
  // The buffer holds usable numbers on purpose: with a size of 0 they must not reach the row,
  // whether its slot was unset or held a value such as 0.5.
  const std::vector<T> series(4, T(3));
  const std::vector<T> line = wetLine<T>();
  const int size = 0;
  const int keyPos[2] = {key::TIME, 1};
  const double t = 5.0;
  std::vector<T> edge(7, Guard<T>::UNSET);
  kernel_DATA_EdgeInterpolation<T>(series.data(), &size, keyPos, line.data(), &t, edge.data());
  EXPECT_TRUE(isUnset(edge[1]));
  std::vector<T> cell = {T(0.25), T(0.5)};
  kernel_DATA_CellInterpolation<T>(series.data(), &size, keyPos, &t, cell.data());
  EXPECT_EQ(cell[1], T(0.5));
}

TYPED_TEST(BothPrecisions, CellInterpolationKeysByTimeOnly) {
  using T = TypeParam;
  const std::vector<T> series = asReal<T>({0.0, 0.0, 100.0, 10.0});
  const int size = 4;
  // Linear between (0, 0) and (100, 10), time 30 gives 3.
  const double t = 30.0;
  std::vector<T> row = {T(-1), T(-1)};
  const int byTime[2] = {key::TIME, 0};
  kernel_DATA_CellInterpolation<T>(series.data(), &size, byTime, &t, row.data());
  EXPECT_NEAR(row[0], 3.0, 1e-6);
  // A cell has no nodestring to take a level from, so this code reads the key 0. The series is 0
  // there, and slot 1 changes from -1 to 0, which proves that it was written.
  const int byLevel[2] = {key::MEAN_SURFACE, 1};
  kernel_DATA_CellInterpolation<T>(series.data(), &size, byLevel, &t, row.data());
  EXPECT_EQ(row[1], T(0));
}

// ---------------------------------------------------------------- nodestring states

// Three edges, each with its attached cell: lengths, signs, mass fluxes, surfaces, beds,
// areas, Chezy values.
template <class T>
struct Line {
  // Surface minus bed gives the depths 2, 1 and 0.5, so all three edges are wet unless a test
  // changes the state.
  int size = 3;
  // The sign turns an edge's flux into the direction of the line: edge 1 points the other way, so
  // its flux is subtracted.
  std::vector<int> sign = {1, -1, 1};
  std::vector<T> length = asReal<T>({2.0, 3.0, 5.0});
  // Five values per edge, of which the first is the mass flux; the zeros keep the stride.
  std::vector<T> flux = asReal<T>({1.0, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0.25, 0, 0, 0, 0});
  std::vector<T> fluxMo = asReal<T>({0.01, 0.02, 0.04});
  std::vector<T> chezy = asReal<T>({100.0, 200.0, 300.0});
  std::vector<T> theta = asReal<T>({0.047, 0.047, 0.047});
  std::vector<T> grain = asReal<T>({0.002, 0.002, 0.002});
  // Three values per cell, of which the first is the water surface.
  std::vector<T> state = asReal<T>({3.0, 0, 0, 2.5, 0, 0, 1.0, 0, 0});
  std::vector<T> bed = asReal<T>({1.0, 1.5, 0.5});
  std::vector<T> area = asReal<T>({10.0, 20.0, 30.0});

  // Builds the pointer tables the kernel expects, one pointer per edge slot, and runs it once. The
  // pointers refer to the members, so changes to state or size made before the call take effect.
  std::vector<T> run(int morph, int friction) {
    const T* pl[ns::MAX_EDGES];
    const T* pf[ns::MAX_EDGES];
    const T* pm[ns::MAX_EDGES];
    const T* pc[ns::MAX_EDGES];
    const T* pt[ns::MAX_EDGES];
    const T* pg[ns::MAX_EDGES];
    const T* ps[ns::MAX_EDGES];
    const T* pb[ns::MAX_EDGES];
    const T* pa[ns::MAX_EDGES];
    std::vector<int> signs(ns::MAX_EDGES, 1);
    // Unused slots point at the first edge, as the setup's zero-filled maps do.
    for (int k = 0; k < ns::MAX_EDGES; ++k) {
      const int e = k < 3 ? k : 0;
      if (k < 3) signs[k] = sign[k];
      pl[k] = &length[e];
      pf[k] = &flux[5 * e];
      pm[k] = &fluxMo[e];
      pc[k] = &chezy[e];
      pt[k] = &theta[e];
      pg[k] = &grain[e];
      ps[k] = &state[3 * e];
      pb[k] = &bed[e];
      pa[k] = &area[e];
    }
    // A slot the kernel fails to write keeps -99 and fails the comparison.
    std::vector<T> out(ns::SLOTS, T(-99));
    // Inputs of a process that is switched off are passed as null, so the kernel must not touch
    // them in that case.
    kernel_TOPOLOGY_NodeStringStates<T>(&morph, &friction, &size, signs.data(), pl, pf, morph ? pm : nullptr,
                                        friction ? pc : nullptr, morph ? pt : nullptr, morph ? pg : nullptr, ps, pb, pa,
                                        out.data());
    return out;
  }
};

TYPED_TEST(BothPrecisions, NodeStringStateSumsTheWetEdges) {
  using T = TypeParam;
  setConstants();
  Line<T> line;  // edge 2 is dry: depth 0.5 - 0.5 = 0
  line.state[6] = T(0.5);
  const std::vector<T> s = line.run(1, 1);
  // Wet edges 0 (h 2, L 2) and 1 (h 1, L 3, flipped).
  EXPECT_NEAR(s[ns::WETTED_LENGTH], 5.0, 1e-6);
  EXPECT_NEAR(s[ns::MEAN_SURFACE], (3.0 * 2 + 2.5 * 3) / 5.0, 1e-6);
  EXPECT_NEAR(s[ns::MEAN_BED], (1.0 * 2 + 1.5 * 3) / 5.0, 1e-6);
  // The sum runs over sign x flux x length: 2 - 1.5 = 0.5. The dry edge adds nothing, although its
  // flux is not 0.
  EXPECT_NEAR(s[ns::DISCHARGE], 1.0 * 2 - 0.5 * 3, 1e-6);
  EXPECT_NEAR(s[ns::WETTED_AREA], 2.0 * 2 + 1.0 * 3, 1e-6);
  // The lowest bed is that of the dry edge: this slot covers all edges, not just the wet ones.
  EXPECT_NEAR(s[ns::LOWEST_BED], 0.5, 1e-6);
  // Depth times the area of the attached cell: 20 + 20 = 40.
  EXPECT_NEAR(s[ns::WET_VOLUME], 2.0 * 10 + 1.0 * 20, 1e-5);
  // Each wet edge adds length x depth x sqrt(Chezy value x depth).
  EXPECT_NEAR(s[ns::CONVEYANCE], 2 * 2 * std::sqrt(100.0 * 2) + 3 * 1 * std::sqrt(200.0 * 1), 1e-4);
  // The factor 0.6 is 1 minus the porosity of 0.4, so the result is (0.02 - 0.06) x 0.6 = -0.024.
  EXPECT_NEAR(s[ns::SEDIMENT_DISCHARGE], (2 * 0.01 - 3 * 0.02) * 0.6, 1e-7);
  EXPECT_EQ(s[ns::TRANSPORT_CAPACITY], T(0));
}

struct StateCase {
  const char* what;
  int size, morph, friction;
  // A negative depth selects the case with all three cells dry.
  double depth2;  // depth of the third cell
  std::vector<double> expected;
};

// Marks the slots that are expected to be unset. They are tested with isUnset, since the kernel's
// marker is in the precision of T.
const double U = model::UNSET_VALUE;

TYPED_TEST(BothPrecisions, NodeStringStateEdgeCases) {
  using T = TypeParam;
  setConstants();
  // The lowest bed is a minimum that starts at BIG, so a line without edges leaves it there.
  const double big = Guard<T>::BIG;
  const StateCase cases[] = {
      {"no edges", 0, 1, 1, 0.5, {U, 0, 0, U, big, 0, 0, 0, 0, 0}},
      {"all cells dry", 3, 1, 1, -1.0, {U, 0, 0, U, 0.5, 0, 0, 0, 0, 0}},
      {"before the morphology start slots 7 to 9 are 0",
       3,
       0,
       0,
       0.25,
       {(3.0 * 2 + 2.5 * 3 + 0.75 * 5) / 10, 2 - 1.5 + 1.25, 4 + 3 + 1.25, (2 + 4.5 + 2.5) / 10, 0.5, 10, 20 + 20 + 7.5,
        0, 0, 0}},
      {"without friction slot 7 is 0",
       3,
       1,
       0,
       0.25,
       {(3.0 * 2 + 2.5 * 3 + 0.75 * 5) / 10, 2 - 1.5 + 1.25, 4 + 3 + 1.25, (2 + 4.5 + 2.5) / 10, 0.5, 10, 20 + 20 + 7.5,
        0, (0.02 - 0.06 + 0.2) * 0.6, 0}},
  };
  for (const StateCase& c : cases) {
    Line<T> line;
    line.size = c.size;
    if (c.depth2 < 0) {
      // A surface equal to the bed means a depth of 0, which is dry.
      line.state[0] = line.bed[0];
      line.state[3] = line.bed[1];
      line.state[6] = line.bed[2];
    } else {
      // 0.5 is the bed of the third cell, so its depth becomes exactly depth2; 0.25 gives a
      // surface of 0.75.
      line.state[6] = static_cast<T>(0.5 + c.depth2);
    }
    const std::vector<T> s = line.run(c.morph, c.friction);
    for (int k = 0; k < ns::SLOTS; ++k) {
      if (c.expected[k] == U)
        EXPECT_TRUE(isUnset(s[k])) << c.what << ", slot " << k;
      else
        EXPECT_NEAR(s[k], c.expected[k], 1e-5 * (1 + std::fabs(c.expected[k]))) << c.what << ", slot " << k;
    }
  }
}

TYPED_TEST(BothPrecisions, NodeStringDepthEqualToMinWaterDepthIsDry) {
  using T = TypeParam;
  setConstants();
  testconst::setReal(ParameterID::MinWaterDepth, 0.25);  // exact in binary
  Line<T> line;
  // The beds and the added 0.25 are exact in both precisions, so the depth equals the limit
  // without rounding. Only a depth above the limit counts as wet.
  for (int k = 0; k < 3; ++k) line.state[3 * k] = line.bed[k] + T(0.25);
  const std::vector<T> s = line.run(1, 1);
  EXPECT_TRUE(isUnset(s[ns::MEAN_SURFACE]));
  EXPECT_EQ(s[ns::WETTED_LENGTH], T(0));
  EXPECT_EQ(s[ns::WETTED_AREA], T(0));
  // Edge 1 now has a depth of 0.375 and is the only wet one, so the wetted length is its length,
  // 3.
  line.state[3] += T(0.125);
  EXPECT_EQ(line.run(1, 1)[ns::WETTED_LENGTH], T(3));
}

TEST(NodeStringState, ReadsNoEdgeBeyondTheWidthOfItsMaps) {
  setConstants();
  Line<double> line;
  line.size = 3;
  const std::vector<double> three = line.run(0, 0);
  // The unused slots repeat the first edge: a size beyond 40 counts it 38 more times, no more.
  line.size = 1000;
  const std::vector<double> all = line.run(0, 0);
  // The three edges give 10. The other 37 slots repeat edge 0 with its length of 2 and add 74,
  // which makes 84 although the size says 1000.
  EXPECT_NEAR(all[ns::WETTED_LENGTH], three[ns::WETTED_LENGTH] + 37 * 2.0, 1e-12);
}

// ---------------------------------------------------------------- edge modifications

// Row slots: 0 value, 1 weir coefficient, 2 second coefficient / upper level, 3 delay,
// 4 lower level; the result goes to slot 6.
struct ModCase {
  const char* what;
  int type;
  bool dry;
  // row0 is the value in slot 0: the quantity to be divided or, for type 5, the switch time.
  double t, row0, expected;
};

// Powers of two, so that dividing by them adds no rounding error.
constexpr double L1 = 8.0;   // length of the first nodestring
constexpr double L2 = 16.0;  // length of the second

// Most cases divide one number by another: 24 / 8 = 3, 24 / 16 = 1.5, 24 / 6 = 4, 12 / 16 = 0.75.
// A dry line has area and conveyance 0, and the result must be 0 instead of a division by zero.
// Type 5 gives -1 up to and including the switch time and 1 after it.
const ModCase MOD_CASES[] = {
    {"1: per length of the first line", mod::PER_LENGTH, false, 0, 24.0, 3.0},
    {"10: per length of the first line", mod::SEDIMENT_PER_LENGTH, false, 0, 24.0, 3.0},
    {"2: per length of the second line", mod::PER_LENGTH_SECOND, false, 0, 24.0, 1.5},
    {"4: per wetted area", mod::PER_WETTED_AREA, false, 0, 24.0, 4.0},
    {"11: per wetted area", mod::SEDIMENT_PER_WETTED_AREA, false, 0, 24.0, 4.0},
    {"4: a dry line gives 0", mod::PER_WETTED_AREA, true, 0, 24.0, 0.0},
    {"5: before the switch time", mod::TIME_SWITCH, false, 9.0, 10.0, -1.0},
    {"5: at the switch time exactly", mod::TIME_SWITCH, false, 10.0, 10.0, -1.0},
    {"5: after the switch time", mod::TIME_SWITCH, false, 10.5, 10.0, 1.0},
    {"9: wetted area per length of the second line", mod::AREA_PER_LENGTH_SECOND, false, 0, 0, 6.0 / L2},
    {"12: per conveyance", mod::PER_CONVEYANCE, false, 0, 24.0, 0.6},
    {"12: a dry line gives 0", mod::PER_CONVEYANCE, true, 0, 24.0, 0.0},
    {"13: capacity per length", mod::CAPACITY_PER_LENGTH, false, 0, 0, 0.3 / L1},
    {"14: capacity per wetted area", mod::CAPACITY_PER_WETTED_AREA, false, 0, 0, 0.05},
    {"14: a dry line gives 0", mod::CAPACITY_PER_WETTED_AREA, true, 0, 0, 0.0},
    {"15: capacity per conveyance", mod::CAPACITY_PER_CONVEYANCE, false, 0, 0, 0.3 / 40},
    {"16: discharge per length of the second line", mod::DISCHARGE_PER_LENGTH_SECOND, false, 0, 0, 0.75},
};

// Runs one modification and returns the changed row. The row comes by value, so the caller's copy
// stays as the reference for untouched slots. A caller that passes state keeps it between calls,
// as the two-state switch needs; otherwise a fresh one is used.
template <class T>
std::vector<T> modify(int type, const std::vector<T>& line, double t, std::vector<T> row,
                      std::vector<T>* state = nullptr, std::vector<int> reads = {0, 1, 2, 3, 4}) {
  // The entry is the type, the slot to write (6), then the five slots to read.
  std::vector<int> info = {type, 6};
  info.insert(info.end(), reads.begin(), reads.end());
  const T l1 = T(L1), l2 = T(L2);
  std::vector<T> own(2, T(0));
  std::vector<T>& s = state ? *state : own;
  // The second line is filled with -1, so a result taken from it by mistake would show.
  const std::vector<T> second(ns::SLOTS, T(-1));
  kernel_DATA_EdgeModification<T>(info.data(), line.data(), second.data(), &l1, &l2, &t, s.data(), row.data());
  return row;
}

TYPED_TEST(BothPrecisions, EdgeModificationByType) {
  using T = TypeParam;
  setConstants();
  for (const ModCase& c : MOD_CASES) {
    const std::vector<T> line = c.dry ? dryLine<T>() : wetLine<T>();
    std::vector<T> row(7, T(-5));
    row[0] = static_cast<T>(c.row0);
    const std::vector<T> out = modify<T>(c.type, line, c.t, row);
    EXPECT_NEAR(out[6], c.expected, 1e-6) << c.what;
    for (int k = 0; k < 6; ++k) EXPECT_EQ(out[k], row[k]) << c.what << ": only the write slot changes";
  }
}

TYPED_TEST(BothPrecisions, EdgeModificationOfOtherTypesWritesNothing) {
  using T = TypeParam;
  setConstants();
  // The region and rainfall types belong to cells, and 17 and -3 are no types. The row must come
  // back unchanged, including slot 6.
  for (const int type : {int(mod::NONE), int(mod::PER_REGION_AREA), int(mod::MM_PER_HOUR), 17, -3}) {
    const std::vector<T> row(7, T(2));
    EXPECT_EQ(modify<T>(type, wetLine<T>(), 1.0, row), row) << "type " << type;
  }
}

// Weir on the wet line (mean surface 3.5, lowest bed 1.5): crest, a, b.
template <class T>
T weir(double crest, double a, double b, double ref = 0.0, double surface = 3.5) {
  // The crest is given as an absolute level, the surface in the internal frame; the kernel has to
  // bring them together through ref.
  setConstants(ref);
  std::vector<T> line = wetLine<T>();
  line[ns::MEAN_SURFACE] = static_cast<T>(surface);
  std::vector<T> row(7, T(0));
  row[0] = static_cast<T>(crest);
  row[1] = static_cast<T>(a);
  row[2] = static_cast<T>(b);
  return modify<T>(mod::WEIR, line, 0.0, row)[6];
}

// Poleni's formula gives the discharge per metre of crest. Times the length L1 and divided by the
// wetted area 6 of the wet line, it becomes the value the kernel writes.
double poleni(double mu, double d) { return 2.0 / 3.0 * mu * std::sqrt(2 * G * d * d * d) * L1 / 6.0; }

TYPED_TEST(BothPrecisions, WeirDischargePerWettedArea) {
  using T = TypeParam;
  // Single precision carries about seven digits, so its tolerance is wider.
  const double tol = sizeof(T) == sizeof(double) ? 1e-12 : 1e-5;
  // Head 1 m over a crest 1 m above the lowest bed: mu = a + b d / 1.
  EXPECT_NEAR(weir<T>(2.5, 0.611, 0.075), poleni(0.611 + 0.075, 1.0), tol);
  // A crest at the lowest bed: the height is 0, mu = a.
  EXPECT_NEAR(weir<T>(1.5, 0.611, 0.075), poleni(0.611, 2.0), tol);
  // Head just below MinWaterDepth: no discharge; a head equal to it: a discharge.
  EXPECT_EQ(weir<T>(3.5 - HMIN * 0.99, 0.75, 0.0), T(0));
  // A head of 0.0625 is exact in binary and well above the limit of 0.01. The limit itself has its
  // own test below.
  EXPECT_GT(weir<T>(2.5, 0.75, 0.0, 0.0, 2.5 + 0.0625), T(0));
  EXPECT_NEAR(weir<T>(2.5, 0.75, 0.0, 0.0, 2.5 + 0.0625), poleni(0.75, 0.0625), tol);
  // The crest is absolute: a river 500 m higher gives the same discharge.
  EXPECT_NEAR(weir<T>(502.5, 0.611, 0.075, 500.0), poleni(0.611 + 0.075, 1.0), sizeof(T) == 8 ? 1e-12 : 1e-4);
}

TEST(WeirModification, HeadEqualToMinWaterDepthDischarges) {
  setConstants();
  // This must follow setConstants, which sets the limit back to HMIN. The head below equals it
  // exactly and still discharges, in contrast to an edge depth equal to the limit, which is dry.
  testconst::setReal(ParameterID::MinWaterDepth, 0.015625);  // exact in binary
  std::vector<double> line = wetLine<double>();
  line[ns::MEAN_SURFACE] = 2.5 + 0.015625;
  std::vector<double> row(7, 0.0);
  row[0] = 2.5;
  row[1] = 0.75;
  EXPECT_NEAR(modify<double>(mod::WEIR, line, 0.0, row)[6], poleni(0.75, 0.015625), 1e-15);
}

// ---------------------------------------------------------------- two-state switch

// Row: 0 value on, 1 value off, 2 upper level, 3 delay, 4 lower level. The line's wetted
// area is 6, so the written value is the chosen one over 6.
template <class T>
struct Switch {
  // The first value tells the position by its sign: 0 or more is on, negative is off. The second
  // is the time at which the delay ends, or BIG while no delay runs. Both start at 0, which is on
  // at the first run.
  std::vector<T> state = {T(0), T(0)};
  std::vector<T> row;
  Switch(double delay, double lower, double upper = 5.0) {
    // On writes 60 / 6 = 10 and off writes 6 / 6 = 1; at() multiplies by 6 to give 60 or 6 back.
    row = {T(60), T(6), static_cast<T>(upper), static_cast<T>(delay), static_cast<T>(lower), T(0), T(0)};
  }
  // Value chosen at time t with the level of the line (state frame).
  double at(double t, double level) {
    std::vector<T> line = wetLine<T>();
    line[ns::MEAN_SURFACE] = static_cast<T>(level);
    // The state is handed in and updated, so each call continues from the one before, and the
    // times must ascend.
    return static_cast<double>(modify<T>(mod::TWO_STATE_SWITCH, line, t, row, &state)[6]) * 6.0;
  }
  // A NaN fails this comparison and so counts as off.
  bool on() const { return state[0] >= T(0); }
};

TYPED_TEST(BothPrecisions, TwoStateSwitchAtItsFirstRunBelowTheUpperLevelStaysOn) {
  using T = TypeParam;
  setConstants();
  Switch<T> s(0.0, 1.0);
  EXPECT_NEAR(s.at(1.0, 4.0), 60.0, 1e-4);
  EXPECT_TRUE(s.on());
  EXPECT_EQ(s.state[1], Guard<T>::BIG);
}

TYPED_TEST(BothPrecisions, TwoStateSwitchAtTheUpperLevelWithoutDelaySwitchesOffInTheSameStep) {
  using T = TypeParam;
  setConstants();
  Switch<T> s(0.0, 1.0);
  // Reaching the upper level is enough, and with a delay of 0 the value changes in this very call.
  EXPECT_NEAR(s.at(1.0, 5.0), 6.0, 1e-4);
  EXPECT_FALSE(s.on());
  EXPECT_EQ(s.state[1], Guard<T>::BIG);
  // Off stays off above the lower level, and turns on at it.
  EXPECT_NEAR(s.at(2.0, 3.0), 6.0, 1e-4);
  // The level 3 lies between the limits 1 and 5, where the switch keeps its position. This gap
  // prevents it from flipping back and forth at a single level.
  EXPECT_FALSE(s.on());
  EXPECT_NEAR(s.at(3.0, 1.0), 60.0, 1e-4);
  EXPECT_TRUE(s.on());
}

TYPED_TEST(BothPrecisions, TwoStateSwitchWithDelayStaysOnUntilTheDelayHasPassed) {
  using T = TypeParam;
  setConstants();
  // The delay counts from the latest rise to the upper level. The rise at t = 2 would be due at
  // 12, but the fall at 7 cancels it, and the new rise at 8 is due at 18.
  Switch<T> s(10.0, 1.0);
  EXPECT_NEAR(s.at(1.0, 4.0), 60.0, 1e-4);   // below the upper level: timer idle
  EXPECT_NEAR(s.at(2.0, 5.5), 60.0, 1e-4);   // reaches the upper level at t = 2
  EXPECT_NEAR(s.at(7.0, 4.9), 60.0, 1e-4);   // falls below: the timer stops
  EXPECT_NEAR(s.at(8.0, 5.0), 60.0, 1e-4);   // reaches it again at t = 8: due at 18
  EXPECT_NEAR(s.at(18.0, 5.2), 60.0, 1e-4);  // t = 18 is not after the due time
  EXPECT_TRUE(s.on());
  EXPECT_NEAR(s.at(18.5, 5.2), 6.0, 1e-4);  // first step after it
  EXPECT_FALSE(s.on());
}

TYPED_TEST(BothPrecisions, OffSwitchWithAnUnsetLowerLevelStaysOffForGood) {
  using T = TypeParam;
  setConstants();
  Switch<T> s(0.0, 0.0);
  s.row[4] = Guard<T>::UNSET;
  // The switch starts in the off position with no delay running.
  s.state = {T(-1), Guard<T>::BIG};
  // The last level is the marker itself, as a dry line delivers it. Comparing the two markers as
  // numbers would turn the switch on, so the unset lower level must be recognised before the
  // comparison.
  for (const double level : {3.0, 0.0, -50.0, static_cast<double>(Guard<T>::UNSET)}) {
    EXPECT_NEAR(s.at(1.0, level), 6.0, 1e-4) << "level " << level;
    EXPECT_FALSE(s.on());
  }
  // A lower level of exactly 0 is a level like any other.
  s.row[4] = T(0);
  EXPECT_NEAR(s.at(2.0, 0.0), 60.0, 1e-4);
  EXPECT_TRUE(s.on());
}

TYPED_TEST(BothPrecisions, TwoStateSwitchLevelsAreAbsolute) {
  using T = TypeParam;
  setConstants(500.0);
  // With a reference of 500 the limits are 5 and 1 in the internal frame. The level 5.0 switches
  // off, 1.5 is still above the lower limit, and 1.0 switches on.
  Switch<T> s(0.0, 501.0, 505.0);
  EXPECT_NEAR(s.at(1.0, 4.9), 60.0, 1e-4);
  EXPECT_NEAR(s.at(2.0, 5.0), 6.0, 1e-4);
  EXPECT_NEAR(s.at(3.0, 1.5), 6.0, 1e-4);
  EXPECT_NEAR(s.at(4.0, 1.0), 60.0, 1e-4);
}

TEST(TwoStateSwitch, NotANumberStateCountsAsOff) {
  setConstants();
  Switch<double> s(0.0, 1.0);
  s.state = {std::nan(""), 0.0};
  // The level 3 is between both limits, so nothing but the state itself decides the result.
  EXPECT_NEAR(s.at(1.0, 3.0), 6.0, 1e-12);
}

TEST(TwoStateSwitch, SinglePrecisionKeepsTheDelayBeyondItsIdleMarker) {
  // BIG is 1e6 s in single precision, a time a run of twelve days passes.
  setConstants();
  // At t = 2e6 the time is already past BIG. If the idle marker were taken for a due time, the
  // switch would go off at once. The rise at +10 is due at +110, so +100 is still on and +200 is
  // off.
  Switch<float> s(100.0, 1.0);
  EXPECT_NEAR(s.at(2.0e6, 4.0), 60.0, 1e-4);
  EXPECT_NEAR(s.at(2.0e6 + 10, 5.5), 60.0, 1e-4);
  EXPECT_NEAR(s.at(2.0e6 + 100, 5.5), 60.0, 1e-4);
  EXPECT_TRUE(s.on());
  EXPECT_NEAR(s.at(2.0e6 + 200, 5.5), 6.0, 1e-4);
  EXPECT_FALSE(s.on());
}

// ---------------------------------------------------------------- cell modifications

struct CellCase {
  const char* what;
  int type;
  double area, value, expected;
};

// 3.6 mm/h is 0.0036 m in 3600 s, hence 1e-6 m/s. Per region, 2 / 50 = 0.04. Only an area of
// exactly 0 is caught: a tiny one of 1e-13 still divides and gives 2.
const CellCase CELL_CASES[] = {
    {"7: 3.6 mm/h is 1e-6 m/s", mod::MM_PER_HOUR, 50.0, 3.6, 1e-6},
    {"7: 36 mm/h is 1e-5 m/s", mod::MM_PER_HOUR, 50.0, 36.0, 1e-5},
    {"6: per region area", mod::PER_REGION_AREA, 50.0, 2.0, 0.04},
    {"6: a region below EPS is not guarded", mod::PER_REGION_AREA, 1e-13, 2e-13, 2.0},
    {"6: a region of area 0 gets 0", mod::PER_REGION_AREA, 0.0, 2.0, 0.0},
};

TYPED_TEST(BothPrecisions, CellModificationByType) {
  using T = TypeParam;
  // The tolerance is relative because an absolute one would accept almost anything at 1e-6. For an
  // expected 0 it becomes 0 and demands equality.
  const double rel = sizeof(T) == sizeof(double) ? 1e-15 : 1e-6;
  for (const CellCase& c : CELL_CASES) {
    // The entry writes slot 1 and reads slot 0, so the input must be unchanged afterwards.
    const int info[7] = {c.type, 1, 0, 0, 0, 0, 0};
    const T area = static_cast<T>(c.area);
    const double t = 0.0;
    std::vector<T> row = {static_cast<T>(c.value), T(-1)};
    kernel_DATA_CellModification<T>(info, &area, &t, row.data());
    EXPECT_NEAR(row[1], c.expected, rel * c.expected) << c.what;
    EXPECT_EQ(row[0], static_cast<T>(c.value)) << c.what;
  }
  // Types meant for edges, no type and an unknown one leave the target slot at its -1.
  for (const int type : {int(mod::PER_LENGTH), int(mod::TWO_STATE_SWITCH), 0, 99}) {
    const int info[7] = {type, 1, 0, 0, 0, 0, 0};
    const T area = T(2);
    const double t = 0.0;
    std::vector<T> row = {T(3), T(-1)};
    kernel_DATA_CellModification<T>(info, &area, &t, row.data());
    EXPECT_EQ(row[1], T(-1)) << "type " << type << " writes nothing";
  }
}

}  // namespace
