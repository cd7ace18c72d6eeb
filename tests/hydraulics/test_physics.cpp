// The kernel loops in the order of the time loop, against physics: lake at
// rest, conservation, dam-break solutions, flood tracking, restart and the
// agreement of back ends and precisions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/RunProcess.h"
#include "hydraulics/HydroHarness.h"
#include "hydraulics/Scenarios.h"

namespace {

using hydtest::CellState;
using hydtest::DamBreak;
using hydtest::Hydro;
using hydtest::Parameters;
using testmesh::TriangleMesh;

constexpr double G = 9.81;

struct LakeCase {
  // Added to the scenario's elevations. At 500 neighbouring floats lie 2^-15, about 3.1e-5, apart,
  // so a surface stored as a float of that size could not move by even one step within the 1e-5
  // bound of the single cases.
  double z0;
  bool single;
  double maxQ, maxDH;
};

class LakeAtRest : public ::testing::TestWithParam<LakeCase> {};

// Takes 1000 steps from the lake state and compares the result with copies of the state and wet
// flags made before the first step. The state holds three values per cell: surface, then the two
// discharge components.
template <class T>
void checkLake(const LakeCase& lc) {
  const TriangleMesh mesh = testmesh::rectangle(24, 24, 1.0, 1.0);
  const CellState init = hydtest::lakeState(mesh, lc.z0);
  Parameters p;
  p.minDepth = 1e-3;
  Hydro<T> h(mesh, init, p);
  const std::vector<T> start = h.state;
  const std::vector<int> wetStart = h.wet;
  // The loop at the end checks dry cells only where some exist, so a mesh without them would pass
  // that part unseen.
  int dry = 0;
  for (int w : wetStart) dry += w == 0;
  ASSERT_GT(dry, 5);  // the island stands out of the water
  double t = 0.0;
  // The step returns the time it advanced, so the test fixes the number of steps and not the time
  // reached.
  for (int i = 0; i < 1000; ++i) t += h.step(t, 1e12);
  double maxQ = 0.0, maxDH = 0.0;
  for (int c = 0; c < mesh.cells(); ++c) {
    maxQ =
        std::fmax(maxQ, std::hypot(static_cast<double>(h.state[3 * c + 1]), static_cast<double>(h.state[3 * c + 2])));
    maxDH = std::fmax(maxDH, std::fabs(static_cast<double>(h.state[3 * c] - start[3 * c])));
    if (wetStart[c] == 0) {
      EXPECT_EQ(h.wet[c], 0) << "cell " << c;
      // Exact equality and no tolerance: no flux may reach a dry cell, not even one of rounding
      // size.
      EXPECT_EQ(h.state[3 * c], start[3 * c]) << "cell " << c;
    }
  }
  EXPECT_LE(maxQ, lc.maxQ);
  EXPECT_LE(maxDH, lc.maxDH);
  ::testing::Test::RecordProperty("maxQ", std::to_string(maxQ));
  ::testing::Test::RecordProperty("maxDH", std::to_string(maxDH));
}

TEST_P(LakeAtRest, StaysAtRestOverBumpsAndAnIsland) {
  const LakeCase& lc = GetParam();
  if (lc.single)
    checkLake<float>(lc);
  else
    checkLake<double>(lc);
}

INSTANTIATE_TEST_SUITE_P(Elevations, LakeAtRest,
                         ::testing::Values(LakeCase{0.0, false, 1e-10, 1e-12}, LakeCase{500.0, false, 1e-10, 1e-12},
                                           LakeCase{0.0, true, 1e-4, 1e-5}, LakeCase{500.0, true, 1e-4, 1e-5}));

// Change of the water volume relative to its start, so one bound serves every elevation. The check
// for more than 300 steps makes sure that rounding had time to add up.
template <class T>
double volumeDrift(double z0, int frictionType) {
  const TriangleMesh mesh = testmesh::rectangle(40, 10, 1.0, 1.0);
  CellState init = hydtest::basinDamBreak(mesh, z0, 12.0);
  init.friction.assign(mesh.cells(), 0.03);
  Parameters p;
  p.minDepth = 1e-3;
  p.frictionType = frictionType;
  Hydro<T> h(mesh, init, p);
  const double v0 = h.volume();
  h.run(0.0, 30.0, 0.0);
  EXPECT_GT(h.steps, 300);
  return std::fabs(h.volume() - v0) / v0;
}

TEST(ClosedBasin, WetDryDamBreakConservesVolume) {
  for (double z0 : {0.0, 500.0}) {
    EXPECT_LE(volumeDrift<double>(z0, 0), 1e-12) << z0;
    EXPECT_LE(volumeDrift<double>(z0, 1), 1e-12) << z0;
    EXPECT_LE(volumeDrift<float>(z0, 0), 1e-5) << z0;
    EXPECT_LE(volumeDrift<float>(z0, 1), 1e-5) << z0;
  }
}

// One-dimensional dam break at x = 100 along a strip of triangles.
template <class T>
std::vector<double> stripDamBreak(const TriangleMesh& mesh, double hl, double hr, double tEnd, double z0 = 0.0,
                                  std::vector<T>* flood = nullptr) {
  Parameters p;
  p.minDepth = 1e-3;
  Hydro<T> h(mesh, hydtest::damBreakState(mesh, z0, 100.0, hl, hr), p);
  h.run(0.0, tEnd, 1.0);
  // The callers compare with exact solutions at tEnd, which means nothing if the last step stops
  // short of it or runs past.
  EXPECT_DOUBLE_EQ(h.time, tEnd);
  std::vector<double> d;
  for (int c = 0; c < mesh.cells(); ++c) d.push_back(h.depth(c));
  if (flood) *flood = h.flood;
  return d;
}

// Area-weighted error over area-weighted exact depth. Two equal cells with exact depths 1.0 and
// 0.1 and computed 0.98 and 0.12 give 0.04 / 1.1, about 0.036. The exact solution must hold water
// somewhere on the mesh, or the divisor is zero.
double l1Relative(const TriangleMesh& m, const std::vector<double>& d, const DamBreak& exact, double t) {
  double err = 0.0, norm = 0.0;
  for (int c = 0; c < m.cells(); ++c) {
    const double e = exact.depth(m.centX[c] - 100.0, t);
    err += m.area[c] * std::fabs(d[c] - e);
    norm += m.area[c] * e;
  }
  return err / norm;
}

TEST(DamBreak, StokerPlateauAndProfile) {
  const TriangleMesh mesh = testmesh::rectangle(200, 1, 1.0, 1.0);
  const DamBreak exact(1.0, 0.1, G);
  ASSERT_NEAR(exact.middleDepth(), 0.396, 0.001);
  const double t = 20.0;
  const std::vector<double> d = stripDamBreak<double>(mesh, 1.0, 0.1, t);
  // The plateau lies between the tail of the rarefaction and the shock. Trimming 5 m at each end
  // keeps the smeared transitions out of the mean: for these depths at 20 s the window runs from
  // about 112 m to 157 m.
  const double from = 100.0 + exact.tailSpeed() * t + 5.0, to = 100.0 + exact.shockSpeed() * t - 5.0;
  double sum = 0.0, n = 0.0;
  for (int c = 0; c < mesh.cells(); ++c)
    if (mesh.centX[c] > from && mesh.centX[c] < to) {
      sum += d[c];
      n += 1.0;
    }
  ASSERT_GT(n, 20.0);
  EXPECT_NEAR(sum / n, exact.middleDepth(), 0.01 * exact.middleDepth());
  const double l1 = l1Relative(mesh, d, exact, t);
  EXPECT_LE(l1, 0.02);
  RecordProperty("stokerL1", std::to_string(l1));

  // Single precision, at a real terrain elevation, follows double closely.
  const std::vector<double> s = stripDamBreak<float>(mesh, 1.0, 0.1, t, 500.0);
  // Depths do not depend on the bed's elevation, so the run at 500 can be held against the double
  // run at zero.
  double diff = 0.0, norm = 0.0;
  for (int c = 0; c < mesh.cells(); ++c) {
    diff += std::fabs(s[c] - d[c]);
    norm += d[c];
  }
  EXPECT_LE(diff / norm, 1e-3);
}

TEST(DamBreak, RitterOnDryBedConvergesUnderRefinement) {
  const DamBreak exact(1.0, 0.0, G);
  const double t = 10.0;
  double previous = 1.0;
  for (int k : {1, 2, 4}) {
    // The strip stays 200 m by 1 m while the cell size halves: 400, 1600 and 6400 triangles.
    const TriangleMesh mesh = testmesh::rectangle(200 * k, k, 1.0 / k, 1.0 / k);
    const double l1 = l1Relative(mesh, stripDamBreak<double>(mesh, 1.0, 0.0, t), exact, t);
    EXPECT_LE(l1, 0.05) << "dx = " << 1.0 / k;
    EXPECT_LT(l1, previous) << "dx = " << 1.0 / k;
    previous = l1;
  }
}

TEST(FloodTracking, FollowsTheDryBedDamBreakFront) {
  const TriangleMesh mesh = testmesh::rectangle(200, 1, 1.0, 1.0);
  const DamBreak exact(1.0, 0.0, G);
  // The arrival tolerance, equal to the interval that stripDamBreak passes to the run.
  const double tEnd = 10.0, out = 1.0, hmin = 1e-3;
  std::vector<double> flood;
  std::vector<double> depth;
  {
    std::vector<double> f;
    depth = stripDamBreak<double>(mesh, 1.0, 0.0, tEnd, 0.0, &f);
    flood = f;
  }
  const double c0 = std::sqrt(G);
  for (double x : {105.0, 110.0, 115.0}) {
    // Nearest centroid to x; on a tie the lower cell index stays.
    int cell = 0;
    for (int c = 0; c < mesh.cells(); ++c)
      if (std::fabs(mesh.centX[c] - x) < std::fabs(mesh.centX[cell] - x)) cell = c;
    const double xi = mesh.centX[cell] - 100.0;
    // The front reaches a cell when the fan's depth there exceeds hmin.
    const double arrival = xi / (2.0 * c0 - 3.0 * std::sqrt(G * hmin));
    // Setting the fan's depth (2 c0 - xi/t)^2 / (9 G) to hmin and solving for t gives the arrival;
    // for xi = 10 that is 10 / (6.26 - 0.30), about 1.7 s. Each cell has four flood values,
    // checked here as arrival time, then largest depth, speed and discharge.
    EXPECT_NEAR(flood[4 * cell], arrival, out) << x;
    // Behind the front depth and discharge grow in time: their maxima are the end values.
    const double hEnd = exact.depth(xi, tEnd), uEnd = exact.velocity(xi, tEnd);
    EXPECT_NEAR(flood[4 * cell + 1], hEnd, 0.1 * hEnd) << x;
    EXPECT_NEAR(flood[4 * cell + 3], hEnd * uEnd, 0.1 * hEnd * uEnd) << x;
    // The speed is largest at the front, bounded by the front speed 2 c0.
    EXPECT_GT(flood[4 * cell + 2], uEnd) << x;
    EXPECT_LT(flood[4 * cell + 2], 1.1 * 2.0 * c0) << x;
    EXPECT_GE(flood[4 * cell + 1], depth[cell]);
  }
}

TEST(ReRun, ContinuingFromTheMiddleOutputReproducesTheEndBitForBit) {
  const TriangleMesh mesh = testmesh::rectangle(30, 10, 1.0, 1.0);
  CellState init = hydtest::basinDamBreak(mesh, 437.3, 12.0);
  init.friction.assign(mesh.cells(), 0.03);
  Parameters p;
  p.minDepth = 1e-3;
  p.frictionType = 1;
  std::vector<double> mid, endContinuous, endReRun;
  // The returned callback holds a reference, so the vector must outlive it.
  auto keep = [](std::vector<double>& into) { return [&into](double, Hydro<double>& h) { into = h.state; }; };
  {
    Hydro<double> h(mesh, init, p);
    h.run(0.0, 20.0, 10.0, [&](double t, Hydro<double>& hh) {
      // Exact comparison of times: the run has to call back at precisely 10.0 and 20.0.
      if (t == 10.0) mid = hh.state;
      if (t == 20.0) endContinuous = hh.state;
    });
  }
  ASSERT_EQ(mid.size(), endContinuous.size());
  CellState restart = init;
  for (int c = 0; c < mesh.cells(); ++c) {
    restart.H[c] = mid[3 * c];
    // Appending puts each discharge at its cell's index only because the initial state leaves qx
    // and qy empty.
    restart.qx.push_back(mid[3 * c + 1]);
    restart.qy.push_back(mid[3 * c + 2]);
  }
  {
    Hydro<double> h(mesh, restart, p);
    // Same end and output interval as the continuous run, so that the steps from 10.0 onward can
    // be cut at the same times.
    h.run(10.0, 20.0, 10.0, [&](double t, Hydro<double>& hh) {
      if (t == 20.0) keep(endReRun)(t, hh);
    });
  }
  ASSERT_EQ(endReRun.size(), endContinuous.size());
  // Bytes and not values: even 0.0 against -0.0 would fail.
  EXPECT_EQ(std::memcmp(endReRun.data(), endContinuous.data(), endReRun.size() * sizeof(double)), 0);
}

// Each back end runs as its own program and writes its results to a file; the files are compared
// whole.
TEST(BackEnds, SequentialAndOpenMPAgreeBitForBit) {
  const testutil::TempDir dir;
  for (const char* precision : {"double", "float"}) {
    const std::string seq = dir + "/seq_" + precision, omp = dir + "/omp_" + precision;
    const auto a = testutil::runProcess({HYD_DUMP_SEQ, precision, "1", seq}, dir);
    const auto b = testutil::runProcess({HYD_DUMP_OMP, precision, "3", omp}, dir);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    const std::string x = testutil::readFile(seq), y = testutil::readFile(omp);
    // Two empty or truncated dumps would also be equal, hence the minimum size.
    ASSERT_GT(x.size(), 10000u);
    EXPECT_TRUE(x == y) << precision;
  }
}

}  // namespace
