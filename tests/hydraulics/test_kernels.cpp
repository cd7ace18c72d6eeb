// Kernel bodies on single elements: the closure and update formulas, and the
// edge cases of the Riemann solver, the wall, the time step and the update.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>

#include "common/RunConstants.h"
#include "simulation/kernels/Hydraulics.h"

namespace {

using namespace kernels;

constexpr double G = 9.81;

// The kernels read these constants from shared process-wide storage, so a test that runs a kernel
// calls this first and leaves nothing to the test before it. Inverse gravity is set together with
// gravity to keep the two consistent, and debug output is switched off again.
void setConstants(double hmin, int frictionType) {
  testconst::setReal(model::ParameterID::Gravity, G);
  testconst::setReal(model::ParameterID::InvGravity, 1.0 / G);
  testconst::setReal(model::ParameterID::MinWaterDepth, hmin);
  testconst::setInt(model::ParameterID::FrictionType, frictionType);
  G_Debug = 0;
}

// The meaning of f follows the law: Manning's n for type 1, Strickler's coefficient for type 2, a
// roughness height for types 3 and 4. The depth is d, and expected is the squared dimensionless
// Chezy coefficient.
struct ClosureCase {
  const char* what;
  int type;
  double f, d, expected;
};

// The logarithmic term for r = d / f, used by the two bezzola cases with r = 10 and r = 2.
double bezzolaLog(double r) { return std::log(r) + 2.388762789; }

class Closure : public ::testing::TestWithParam<ClosureCase> {};

TEST_P(Closure, FollowsTheRoughnessLaw) {
  const ClosureCase& c = GetParam();
  setConstants(0.01, c.type);
  // Where 0 is expected this tolerance is 0 as well, so the double version must return exactly 0.
  // The float check below adds an absolute 1e-6.
  EXPECT_NEAR(chezySquared<double>(c.f, c.d), c.expected, 1e-12 * std::fabs(c.expected)) << c.what;
  EXPECT_NEAR(chezySquared<float>(static_cast<float>(c.f), static_cast<float>(c.d)), c.expected,
              1e-5 * std::fabs(c.expected) + 1e-6)
      << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    FourLaws, Closure,
    ::testing::Values(
        ClosureCase{"manning", 1, 0.03, 2.0, std::cbrt(2.0) / (G * 0.03 * 0.03)},
        ClosureCase{"manning, depth clipped to hmin", 1, 0.03, 0.001, std::cbrt(0.01) / (G * 0.03 * 0.03)},
        ClosureCase{"manning, n below EPS", 1, 1e-13, 2.0, 0.0},
        ClosureCase{"strickler", 2, 30.0, 1.5, std::cbrt(1.5) * 900.0 / G},
        ClosureCase{"chezy", 3, 0.05, 1.0, std::pow(5.75 * std::log10(12.0 * 1.0 / 0.05), 2)},
        ClosureCase{"chezy, depth equal to ks", 3, 0.05, 0.05, 38.505650853010394},
        ClosureCase{"bezzola, r above 2", 4, 0.1, 1.0, std::pow(2.5 * std::sqrt(1.0 - 0.1) * bezzolaLog(10.0), 2)},
        ClosureCase{"bezzola, r exactly 2", 4, 0.125, 0.25, std::pow(1.25 * std::sqrt(2.0) * bezzolaLog(2.0), 2)},
        ClosureCase{"bezzola, r below 0.5", 4, 0.1, 0.04, 2.25}, ClosureCase{"unknown law", 9, 0.03, 1.0, 0.0}));

// The depth 0.005 lies below both hmin = 0.01 and ks = 0.008. The initial value uses hmin, so its
// logarithm takes 12 * 0.01 / 0.008 = 15 and the result is about 45.7. The step keeps the true
// depth, which is below ks, and gets the value for depth equal to ks, about 38.5.
TEST(Friction, InitialValueClipsTheDepthWhereTheStepDoesNot) {
  setConstants(0.01, 3);
  const double state[3] = {0.005, 0.0, 0.0};
  const double zb = 0.0, ks = 0.008;
  double initial = 0.0, stepped = 0.0;
  kernel_HYDRAULICS_InitializeFriction<double>(state, &zb, &ks, &initial);
  EXPECT_NEAR(initial, std::pow(5.75 * std::log10(12.0 * 0.01 / ks), 2), 1e-12);
  double s[3] = {0.005, 0.0, 0.0};
  const double dt = 0.1;
  kernel_HYDRAULICS_Friction<double>(&dt, &zb, &ks, &stepped, s);
  EXPECT_EQ(stepped, 38.505650853010394);
  EXPECT_EQ(s[1], 0.0);  // zero discharge stays zero
  EXPECT_EQ(s[2], 0.0);
}

TEST(Friction, DecaysDischargeLikeTheQuadraticLaw) {
  // dq/dt = -|q| q / (c^2 h^2): q(t) = q0 / (1 + q0 t / (c^2 h^2)).
  setConstants(0.01, 1);
  // The discharge (0.6, -0.8) has magnitude 1, which reduces the exact solution to 1 / (1 + t /
  // (c^2 h^2)).
  const double n = 0.05, h = 0.5, dt = 1e-3, q0x = 0.6, q0y = -0.8;
  double s[3] = {h, q0x, q0y};
  const double zb = 0.0;
  double c2 = 0.0;
  for (int i = 0; i < 5000; ++i) kernel_HYDRAULICS_Friction<double>(&dt, &zb, &n, &c2, s);
  // 5000 steps of 1e-3 make t = 5. Friction leaves the depth alone, so the c2 of the last step
  // holds for the whole run. Here c2 is about 32.4 and c2 h^2 about 8.09, which leaves q near
  // 0.618. The tolerance of 1e-4 allows for the error of the time stepping.
  const double q = 1.0 / (1.0 + 1.0 * 5.0 / (c2 * h * h));
  EXPECT_NEAR(std::hypot(s[1], s[2]), q, 1e-4 * q);
  EXPECT_NEAR(s[2] / s[1], q0y / q0x, 1e-12);  // the direction is kept
  EXPECT_EQ(s[0], h);
  // A huge step brakes the flow but never reverses it.
  const double big = 1e6;
  kernel_HYDRAULICS_Friction<double>(&big, &zb, &n, &c2, s);
  EXPECT_GE(s[1], 0.0);
  EXPECT_LE(s[2], 0.0);
}

// The first state entry is the surface elevation, so the depth is 1.25 - 1.0. These numbers are
// exact in binary, and the depth equals hmin without rounding: the test really decides between >
// and >=.
TEST(WetFlag, DepthEqualToTheMinimumIsDry) {
  setConstants(0.25, 0);
  const double zb = 1.0;
  const double atMin[3] = {1.25, 0, 0}, above[3] = {1.2500001, 0, 0};
  // Starting from neither 0 nor 1 shows that the kernel writes the flag for a dry cell too.
  int wet = 7;
  kernel_HYDRAULICS_InitializeCellFeatures<double>(atMin, &zb, &wet);
  EXPECT_EQ(wet, 0);
  kernel_HYDRAULICS_InitializeCellFeatures<double>(above, &zb, &wet);
  EXPECT_EQ(wet, 1);
}

// Pressure of a cell against its own bed: g H (H/2 - zb).
double wallPressure(double H, double zb) { return G * H * (0.5 * H - zb); }

// Two wet cells share one level surface over beds 0.75 apart. Entries [1], [2] of the flux belong
// to the left cell and [3], [4] to the right cell with opposite sign, so each side can carry the
// pressure against its own bed.
template <class T>
void expectOwnWallPressures(double z0) {
  const T n[2] = {T(0.6), T(0.8)};
  const T H = static_cast<T>(z0 + 2.0);
  const T sl[3] = {H, 0, 0}, sr[3] = {H, 0, 0};
  const T zl = static_cast<T>(z0 + 0.25), zr = static_cast<T>(z0 + 1.0);
  const int wet = 1;
  T f[5];
  hydrodynamic_solver<T>(n, sl, &zl, &wet, sr, &zr, &wet, f);
  // Exactly the pressures that the update takes off again, in every precision.
  const T pl = hydrostaticPressure<T>(H, zl, T(G)), pr = hydrostaticPressure<T>(H, zr, T(G));
  EXPECT_EQ(f[0], T(0)) << z0;
  EXPECT_EQ(f[1], n[0] * pl) << z0;
  EXPECT_EQ(f[2], n[1] * pl) << z0;
  EXPECT_EQ(f[3], -(n[0] * pr)) << z0;
  EXPECT_EQ(f[4], -(n[1] * pr)) << z0;
  // For z0 = 500 the pressure is negative, since H/2 - zb = 251 - 500.25, hence the fabs in the
  // tolerance.
  EXPECT_NEAR(static_cast<double>(pl), wallPressure(z0 + 2.0, z0 + 0.25), 1e-6 * std::fabs(pl));
}

TEST(Solver, LakeAtRestOverDifferentBedsGivesEachCellItsOwnWallPressure) {
  setConstants(1e-6, 0);
  // At elevation 500 the pressure terms are large and float has few digits left for the depth. A
  // mismatch in the last place between solver and update would set still water in motion.
  for (const double z0 : {0.0, 500.0}) {
    expectOwnWallPressures<double>(z0);
    expectOwnWallPressures<float>(z0);
  }
}

TEST(Solver, SurfaceBelowTheDryNeighboursBedActsAsAWallOnBothSides) {
  setConstants(1e-3, 0);
  const double n[2] = {1.0, 0.0};
  const double sl[3] = {0.5, 0.3, 0.1}, sr[3] = {0.8, 0, 0};
  const double zl = 0.0, zr = 0.8;
  const int wl = 1, wr = 0;
  double f[5];
  hydrodynamic_solver<double>(n, sl, &zl, &wl, sr, &zr, &wr, f);
  EXPECT_EQ(f[0], 0.0);
  EXPECT_NEAR(f[1], wallPressure(0.5, zl), 1e-13);
  EXPECT_NEAR(f[2], 0.0, 1e-13);
  EXPECT_NEAR(f[3], -wallPressure(0.8, zr), 1e-13);
  EXPECT_NEAR(f[4], 0.0, 1e-13);
}

// With the same state on both sides there is no jump to resolve, and the solver has to return the
// plain flux. Here the mass flux is 1.5 * -0.7 = -1.05, from right to left, and the y momentum is
// 0.735 + 11.036 = 11.771.
TEST(Solver, FlatBedUniformFlowGivesThePhysicalFlux) {
  setConstants(1e-3, 0);
  const double n[2] = {0.0, 1.0};
  const double h = 1.5, u = 0.4, v = -0.7;  // x and y velocity
  const double s[3] = {h, h * u, h * v};
  const double zb = 0.0;
  const int wet = 1;
  double f[5];
  hydrodynamic_solver<double>(n, s, &zb, &wet, s, &zb, &wet, f);
  // Normal is y: mass h v, momentum (h u v, h v^2 + g h^2 / 2).
  EXPECT_NEAR(f[0], h * v, 1e-13);
  EXPECT_NEAR(f[1], h * u * v, 1e-13);
  EXPECT_NEAR(f[2], h * v * v + 0.5 * G * h * h, 1e-12);
  EXPECT_NEAR(f[3], -f[1], 1e-13);
  EXPECT_NEAR(f[4], -f[2], 1e-12);
}

TEST(Solver, FlagOtherThanOneBringsNoDischargeAndDryPairsPassNoMass) {
  setConstants(1e-3, 0);
  const double n[2] = {1.0, 0.0};
  const double zb = 0.0;
  double f[5], g[5];
  const double moving[3] = {1.0, 2.0, 0.0}, still[3] = {1.0, 0.0, 0.0};
  const int two = 2;
  // Both calls differ only in the discharge of the left cell. Equal results mean that a flag of 2
  // makes the solver ignore it.
  hydrodynamic_solver<double>(n, moving, &zb, &two, still, &zb, &two, f);
  hydrodynamic_solver<double>(n, still, &zb, &two, still, &zb, &two, g);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(f[k], g[k]) << k;
  const double dry[3] = {0.0, 0.0, 0.0};
  const int zero = 0;
  hydrodynamic_solver<double>(n, dry, &zb, &zero, dry, &zb, &zero, f);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(f[k], 0.0) << k;
}

TEST(Solver, WetCellSpillsOntoDryFlatBedWithTheDryFrontSpeed) {
  setConstants(1e-3, 0);
  const double n[2] = {1.0, 0.0};
  const double sl[3] = {1.0, 0.0, 0.0}, sr[3] = {0.0, 0.0, 0.0};
  const double zb = 0.0;
  const int wl = 1, wr = 0;
  double f[5];
  hydrodynamic_solver<double>(n, sl, &zb, &wl, sr, &zb, &wr, f);
  // Waves -c0 and 2 c0 around the star region: mass flux 2/3 c0 h0.
  const double c0 = std::sqrt(G);
  // With wave speeds -c0 and 2 c0 and no discharge on either side, the star flux is (c0 * 2 c0 *
  // h0) / (3 c0), about 2.088 for h0 = 1.
  EXPECT_NEAR(f[0], 2.0 / 3.0 * c0, 1e-13);
  // Mirror image: the same water spills the other way.
  double m[5];
  hydrodynamic_solver<double>(n, sr, &zb, &wr, sl, &zb, &wl, m);
  EXPECT_NEAR(m[0], -f[0], 1e-13);
  // Mirroring swaps the two cells, so the left entry of one run matches the right entry of the
  // other. The minus sign comes from the right side being stored negated.
  EXPECT_NEAR(m[1], -f[3], 1e-12);
  EXPECT_NEAR(m[3], -f[1], 1e-12);
}

TEST(Wall, PassesNoMassAndPushesAlongTheNormal) {
  setConstants(1e-3, 0);
  const double n[2] = {-0.28, 0.96};
  const double s[3] = {3.0, 5.0, -7.0};
  const double zb = 1.0;
  // The nines prove that the kernel also clears the entries of the absent right cell.
  double f[5] = {9, 9, 9, 9, 9};
  kernel_HYDRAULICS_WallFluxes<double>(s, &zb, n, f);
  EXPECT_EQ(f[0], 0.0);
  // The component along the wall vanishes although the cell has a discharge: only pressure acts.
  EXPECT_NEAR(f[1] * n[1] - f[2] * n[0], 0.0, 1e-13);
  // This pressure is g h^2 / 2 less g zb^2 / 2: with h = 2 and zb = 1 that is 19.62 - 4.905 =
  // 14.715. The bed term is constant within a cell and cancels around its closed outline.
  EXPECT_NEAR(f[1] * n[0] + f[2] * n[1], wallPressure(3.0, 1.0), 1e-13);
  EXPECT_EQ(f[3], 0.0);
  EXPECT_EQ(f[4], 0.0);
}

TEST(TimeStep, TransitTimesOfWetAndDryCells) {
  setConstants(1e-3, 0);
  const double n[2] = {1.0, 0.0}, size[2] = {2.0, 3.0};
  const double rest[3] = {4.0, 0, 0}, moving[3] = {2.0, 3.0, 5.0};
  const double zb = 0.0;
  const int wet = 1, dry = 0, other = 2;
  // The kernel lowers tau to the smaller value and does not simply assign it, so each check starts
  // from a huge number.
  double tau = 1e300;
  kernel_HYDRAULICS_TimeStep<double>(n, size, &wet, &dry, rest, rest, &zb, &zb, &tau);
  // Half the stored size: the distance from the centroid to the edge.
  EXPECT_DOUBLE_EQ(tau, 1.0 / (std::sqrt(G * 4.0) + Guard<double>::EPS));
  tau = 1e300;
  kernel_HYDRAULICS_TimeStep<double>(n, size, &dry, &other, rest, rest, &zb, &zb, &tau);
  // Neither flag is 1, so no cell limits the step and the edge yields the upper bound.
  EXPECT_EQ(tau, Guard<double>::BIG);
  tau = 1e300;
  kernel_HYDRAULICS_TimeStep<double>(n, size, &dry, &wet, rest, moving, &zb, &zb, &tau);
  // Half of size[1] is 1.5, and the normal velocity is 3 / 2 = 1.5. The discharge 5 runs along the
  // edge and does not count.
  EXPECT_DOUBLE_EQ(tau, 1.5 / (std::sqrt(G * 2.0) + 1.5 + Guard<double>::EPS));
  double lower = 0.01;
  kernel_HYDRAULICS_TimeStep<double>(n, size, &wet, &wet, rest, rest, &zb, &zb, &lower);
  EXPECT_EQ(lower, 0.01);  // never raised
}

// Unlike ==, this tells -0.0 from 0.0 and accepts a NaN with an identical pattern.
template <class T>
bool sameBits(T a, T b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The shortcuts of the kernel arithmetic give the very bits of the operations they stand for.
TEST(Arithmetic, QuotientOfOneWithoutDivisionHasTheBitsOfTheDivision) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Equal operands are the trap for a shortcut that answers 1: 0/0 and inf/inf are equal pairs
  // whose quotient is NaN. The unequal pairs cover signed zeros, division by zero and overflow.
  const double cases[][2] = {{2.5, 2.5},   {0.0, 0.0},  {-0.0, 0.0},      {0.0, -0.0},    {inf, inf},
                             {-inf, -inf}, {nan, nan},  {1e-310, 1e-310}, {-3.0, -3.0},   {1.0, 3.0},
                             {0.0, -2.0},  {-0.0, 2.0}, {5.0, 0.0},       {1e300, 1e-300}};
  for (const auto& c : cases) {
    const double expected = c[0] / c[1];
    // Any NaN is accepted for a NaN, since its sign and payload may differ between ways of
    // producing it.
    EXPECT_TRUE(sameBits(ratio(c[0], c[1]), expected) || (std::isnan(expected) && std::isnan(ratio(c[0], c[1]))))
        << c[0] << " / " << c[1];
    // Narrowing creates further cases: 1e-310 becomes 0, so that pair turns into 0/0.
    const float a = static_cast<float>(c[0]), x = static_cast<float>(c[1]);
    EXPECT_TRUE(sameBits(ratio(a, x), a / x) || (std::isnan(a / x) && std::isnan(ratio(a, x)))) << a << " / " << x;
  }
}

TEST(Arithmetic, FloatSquareRootIsTheDoubleRootRoundedToFloat) {
  // Every 7th bit pattern of the non-negative floats, subnormals, infinity and NaN included.
  for (std::uint64_t bits = 0; bits <= 0x7fffffffu; bits += 7) {
    const auto pattern = static_cast<std::uint32_t>(bits);
    float x;
    std::memcpy(&x, &pattern, sizeof x);
    // A double carries more than twice the digits of a float, enough that rounding the root twice
    // gives the same float as rounding it once.
    const float viaDouble = static_cast<float>(std::sqrt(static_cast<double>(x)));
    ASSERT_TRUE(sameBits(sqrtR(x), viaDouble)) << "bits " << pattern;
  }
  // The root of -0.0 is -0.0, and the other two give NaN, which has to match bit for bit here.
  for (const float x : {-0.0f, -1.0f, -std::numeric_limits<float>::infinity()})
    EXPECT_TRUE(sameBits(sqrtR(x), static_cast<float>(std::sqrt(static_cast<double>(x))))) << x;
}

// The carried minimum leaves most cells without their divisions: wherever the minimum lies
// against a cell's smallest crossing time (at it, one unit in the last place either side, a
// little beyond the margin, far off), it ends with the bits of the edge pass's minimum.
template <class T>
void expectCarriedMinimumOfRandomCells() {
  setConstants(1e-3, 0);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const T g = realConst<T>(model::ParameterID::Gravity);
  const T up = std::numeric_limits<T>::infinity();
  for (int cell = 0; cell < 2000; ++cell) {
    const T zb = static_cast<T>(unit(random));
    // Depths spread evenly over the decades from 0.01 to 100, above the minimum depth. The edge
    // sizes below do the same from 0.1 to 10.
    const T h = static_cast<T>(std::pow(10.0, 4.0 * unit(random) - 2.0));
    const T state[3] = {zb + h, static_cast<T>(20.0 * (unit(random) - 0.5)),
                        static_cast<T>(20.0 * (unit(random) - 0.5))};
    T n[6], size[3];
    for (int k = 0; k < 3; ++k) {
      const double a = 6.283185307179586 * unit(random);
      n[2 * k] = static_cast<T>(std::cos(a));
      n[2 * k + 1] = static_cast<T>(std::sin(a));
      size[k] = static_cast<T>(std::pow(10.0, 2.0 * unit(random) - 1.0));
    }
    // One cell in ten is flagged dry despite its water, which covers the path without a crossing
    // time.
    const int wet = cell % 10 == 0 ? 0 : 1;
    T edges = std::numeric_limits<T>::max();
    // The reference: each edge's crossing time is worked out in full and the smallest kept.
    for (int k = 0; k < 3; ++k) edges = std::min(edges, transitTime(size[k], n + 2 * k, state, zb, wet, g));
    for (const T m : {edges, std::nextafter(edges, T(0)), std::nextafter(edges, up), edges * T(1.0001),
                      edges * T(0.9999), edges * T(4), edges / T(4)}) {
      T tau = m;
      // The depth is passed as state[0] - zb and not as h, because zb + h was rounded in T and the
      // difference need not give h back.
      carryTransitTime(n, size, state[0] - zb, state, &wet, static_cast<const int*>(nullptr), &tau);
      ASSERT_TRUE(sameBits(tau, edges < m ? edges : m)) << "cell " << cell << ": " << tau << " from " << m;
    }
  }
}

TEST(Arithmetic, CarriedMinimumHasTheEdgePassBitsWhereverItLiesAgainstTheCell) {
  expectCarriedMinimumOfRandomCells<double>();
  expectCarriedMinimumOfRandomCells<float>();
}

// A right triangle with legs 1 and area 0.5. Normals belong to the edges, and sign tells whether
// they point out of the cell (1) or into it (-1, the cell is the edge's right cell). Turned
// outward and weighted by length they close: (0,-1) + (-1,0) + (1,1) = 0. Changing one of these
// arrays alone breaks the cancelling of pressures that the update tests rely on.
struct UpdateCell {
  double length[3] = {1.0, 1.0, 1.4142135623730951};
  double flux[3][5] = {};
  double normal[3][2] = {{0.0, -1.0}, {1.0, 0.0}, {0.7071067811865476, 0.7071067811865476}};
  double sed[3] = {};
  double residual = 0.0;
  int sign[3] = {1, -1, 1};
  double area = 0.5;
  double state[3] = {1.0, 0.1, 0.2};
  double zb = 0.0;
  int wet = 1;
  int mass = 1;
  int morph = 0;
  int cell = 42;
  double dt = 0.1;
  void run() {
    // The kernel takes one pointer per edge for the water and sediment fluxes, but the normals as
    // six consecutive numbers.
    const double* f[3] = {flux[0], flux[1], flux[2]};
    const double* m[3] = {&sed[0], &sed[1], &sed[2]};
    kernel_GLOBAL_Update<double>(&cell, &dt, &morph, &area, length, normal[0], f, m, sign, state, &zb, &residual, &wet,
                                 &mass);
  }
};

TEST(Update, TakesEachCellsOwnMomentumComponents) {
  setConstants(1e-3, 0);
  UpdateCell c;
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 5; ++j) c.flux[k][j] = 0.1 * (k + 1) + 0.01 * j;
  c.run();
  const double u = c.dt / c.area;
  // Mass is stored once per edge and needs the sign. Momentum has a separate entry for the right
  // cell, already negated, so the sums below add the middle edge. With u = 0.2 and water = 0.3243
  // the surface falls to 0.9351.
  const double water = (0.10 * 1.0) - (0.20 * 1.0) + (0.30 * c.length[2]);
  const double mx = 0.11 + 0.23 + 0.31 * c.length[2];  // left [1], right [3], left [1]
  const double my = 0.12 + 0.24 + 0.32 * c.length[2];
  // The cell's own pressure along its outward normals sums to nothing over the closed cell.
  EXPECT_NEAR(c.state[0], 1.0 - u * water, 1e-15);
  EXPECT_NEAR(c.state[1], 0.1 - u * mx, 1e-14);
  EXPECT_NEAR(c.state[2], 0.2 - u * my, 1e-14);
  EXPECT_EQ(c.mass, 1);
}

TEST(Update, CellAtRestBetweenItsOwnWallPressuresStaysBitForBit) {
  setConstants(1e-3, 0);
  UpdateCell c;
  c.state[0] = 501.25;
  c.state[1] = c.state[2] = 0.0;
  c.zb = 500.0;
  // Each edge pressure is about -1.2e6 here, so the cancelling has to be exact: a rounding error
  // in the sum would show up as discharge.
  for (int k = 0; k < 3; ++k) kernel_HYDRAULICS_WallFluxes<double>(c.state, &c.zb, c.normal[k], c.flux[k]);
  // The middle edge sees the cell as its right cell: its pressure comes through [3], [4].
  std::swap(c.flux[1][1], c.flux[1][3]);
  std::swap(c.flux[1][2], c.flux[1][4]);
  c.flux[1][3] = -c.flux[1][3];
  c.flux[1][4] = -c.flux[1][4];
  c.run();
  EXPECT_EQ(c.state[0], 501.25);
  EXPECT_EQ(c.state[1], 0.0);
  EXPECT_EQ(c.state[2], 0.0);
}

TEST(Update, SurfaceChangesBelowItsRoundingAccumulateInsteadOfVanishing) {
  setConstants(1e-3, 0);
  // A thin sheet on ground 110 m up draining 1e-9 m per step: far below the
  // spacing of single-precision numbers there (about 8e-6 m).
  float length[3] = {1, 1, 1}, normal[3][2] = {}, flux[3][5] = {}, sed[3] = {};  // no momentum here
  // One step lowers the surface by 0.05 / 0.5 * 1e-8 = 1e-9 m. Subtracted directly from a float
  // near 110 this would change nothing, however many steps follow.
  flux[0][0] = 1e-8f;                                                            // mass leaving over edge 0
  const int sign[3] = {1, -1, 1};
  const float area = 0.5f;
  float state[3] = {110.01f, 0, 0}, zb = 110.0f, residual = 0.0f;
  int wet = 1, mass = 1, morph = 0, cell = 0;
  const double dt = 0.05;
  const float* f[3] = {flux[0], flux[1], flux[2]};
  const float* m[3] = {&sed[0], &sed[1], &sed[2]};
  const double start = state[0];
  const int steps = 100000;
  for (int i = 0; i < steps; ++i)
    kernel_GLOBAL_Update<float>(&cell, &dt, &morph, &area, length, normal[0], f, m, sign, state, &zb, &residual, &wet,
                                &mass);
  // The surface is state[0] plus residual, the part too small for the float. Both are needed to
  // find the 1e-4 m lost after 100000 steps. The sheet stays about 0.01 m deep, well above the
  // minimum.
  const double lost = (start - state[0]) - residual;
  EXPECT_NEAR(lost, steps * 1e-9, 1e-7 * steps * 1e-9 + 1e-9);
}

TEST(Update, DepthAtTheMinimumDriesTheCellAndBedMovesWithTheSurface) {
  setConstants(0.25, 0);
  UpdateCell c;
  c.state[0] = 0.25;
  c.run();
  EXPECT_EQ(c.wet, 0);
  EXPECT_EQ(c.state[1], 0.0);
  EXPECT_EQ(c.state[2], 0.0);

  UpdateCell m;
  m.morph = 1;
  m.sed[0] = 0.01;  // sediment leaving over edge 0
  m.run();
  // The bed drops by dt / area * 0.01 = 0.002 and the surface by the same amount, so the depth
  // stays 1.
  EXPECT_NEAR(m.zb, -0.2 * 0.01, 1e-16);
  EXPECT_NEAR(m.state[0], 1.0 - 0.2 * 0.01, 1e-15);
}

TEST(Update, NegativeDepthIsReportedWithTheCellInDebugMode) {
  setConstants(1e-3, 0);
  UpdateCell c;
  c.state[0] = -0.5;
  // Set after setConstants, which would switch it off, and cleared again below because the flag is
  // global.
  G_Debug = 1;
  ::testing::internal::CaptureStdout();
  c.run();
  const std::string out = ::testing::internal::GetCapturedStdout();
  G_Debug = 0;
  EXPECT_EQ(out, "MASS BALANCE PROBLEM: h = -0.5 < 0.0\n... in cell 42\n");
  // A negative depth clears the mass flag and leaves the wet flag and the discharge as they were.
  EXPECT_EQ(c.mass, 0);
  EXPECT_EQ(c.wet, 1);
  EXPECT_DOUBLE_EQ(c.state[1], 0.1);
}

// The record holds arrival time, largest depth, largest speed and largest discharge per width. The
// deep state sets the maxima at time 0: depth 2, discharge hypot(3, 4) = 5, speed 5 / 2 = 2.5. The
// later shallow state must not lower them.
TEST(FloodTracking, RecordsArrivalAndMaximaOfWetCellsOnly) {
  setConstants(1e-3, 0);
  const double zb = 0.0;
  double flood[4] = {0, 0, 0, 0};
  const int wet = 1, dry = 0;
  const double t0 = 0.0, t1 = 2.0, t2 = 3.0;
  const double deep[3] = {2.0, 3.0, 4.0}, shallow[3] = {1.0, 0.3, 0.4};
  kernel_HYDRAULICS_FloodTracking<double>(&t0, deep, &zb, &wet, flood);
  EXPECT_EQ(flood[0], 0.0);  // arrival 0 counts as not yet wet
  kernel_HYDRAULICS_FloodTracking<double>(&t1, shallow, &zb, &dry, flood);
  EXPECT_EQ(flood[0], 0.0);  // dry cells are skipped
  kernel_HYDRAULICS_FloodTracking<double>(&t1, shallow, &zb, &wet, flood);
  kernel_HYDRAULICS_FloodTracking<double>(&t2, shallow, &zb, &wet, flood);
  // The first wet call at a nonzero time fixes the arrival at 2, and the call at time 3 does not
  // overwrite it.
  EXPECT_EQ(flood[0], 2.0);
  EXPECT_EQ(flood[1], 2.0);
  EXPECT_DOUBLE_EQ(flood[2], 2.5);
  EXPECT_DOUBLE_EQ(flood[3], 5.0);
}

}  // namespace
