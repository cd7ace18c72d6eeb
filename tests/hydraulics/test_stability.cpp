// The simulation domain against physics at time steps near the stability
// limit, in every build (this file is compiled once per back end and
// precision): a lake at rest, the energy of a perturbed lake, dam breaks, and
// the single-precision cases of a lake over a stepped bed and a draining slope.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "hydraulics/DomainRun.h"
#include "hydraulics/Scenarios.h"

namespace {

using hydtest::CellState;
using hydtest::DamBreak;
using hydtest::RunResult;
using hydtest::SetupOptions;
using testmesh::TriangleMesh;

constexpr double G = 9.81;
constexpr bool SINGLE = sizeof(real) == sizeof(float);

// The two meshes whose smallest cells are all alike, so that none of them is
// spared by a smaller neighbour: squares cut by alternating diagonals, and
// equal equilateral triangles whose walls follow their edges.
struct MeshKind {
  const char* name;
  TriangleMesh (*make)();
};
const MeshKind MESHES[] = {
    {"right triangles", [] { return testmesh::rectangle(16, 10, 1.0, 1.0); }},
    {"equilateral triangles", [] { return testmesh::equilateral(16, 10, 1.0); }},
};

double maxDischarge(const CellState& s) {
  double q = 0.0;
  for (std::size_t c = 0; c < s.H.size(); ++c) q = std::fmax(q, std::hypot(s.qx[c], s.qy[c]));
  return q;
}

double maxSurfaceChange(const CellState& a, const CellState& b) {
  double d = 0.0;
  for (std::size_t c = 0; c < a.H.size(); ++c) d = std::fmax(d, std::fabs(a.H[c] - b.H[c]));
  return d;
}

// The end time at which the loop has taken at least `steps` steps of a lake at rest.
double endAfter(int steps, const TriangleMesh& m, const CellState& s, const SetupOptions& o) {
  return 1.01 * steps * hydtest::restingStep(m, s, o.cfl, o.minDepth, G);
}

TEST(LakeAtRest, NothingMovesAtCflNineAndNineAndAHalfTenths) {
  const int steps = 3000;
  for (const MeshKind& kind : MESHES) {
    const TriangleMesh mesh = kind.make();
    for (const bool island : {false, true})
      for (const double z0 : {0.0, 500.0})
        for (const double cfl : {0.9, 0.95}) {
          const CellState lake = hydtest::restingLake(mesh, z0, island);
          SetupOptions o;
          o.cfl = cfl;
          o.safeMode = 1;
          const RunResult r = hydtest::runDomain(mesh, lake, o, endAfter(steps, mesh, lake, o));
          const std::string what = std::string(kind.name) + (island ? ", island" : ", submerged") + " at " +
                                   std::to_string(z0) + " m, CFL " + std::to_string(cfl);
          ASSERT_TRUE(r.finished) << what << ": " << r.error << r.out;
          EXPECT_GE(r.steps, steps) << what;
          // The state as stored in the build's precision: unchanged.
          CellState stored = lake;
          for (double& H : stored.H) H = static_cast<double>(static_cast<real>(H));
          EXPECT_LE(maxDischarge(r.last), SINGLE ? 1e-4 : 1e-10) << what;
          EXPECT_LE(maxSurfaceChange(r.last, stored), SINGLE ? 1e-4 : 1e-9) << what;
        }
  }
}

// Energy of the water (kinetic and potential) above the energy of the same
// volume at rest, for the lake whose level at rest is `level`.
double energy(const TriangleMesh& m, const CellState& s, double level) {
  return hydtest::totalEnergy(m, s.H, s.qx, s.qy, s.zb, level, G);
}

struct EnergyTrace {
  double first = 0.0, largest = -1e300, last = 0.0, largestRise = 0.0;
  long steps = 0;
  void add(double e) {
    if (steps == 0) first = e;
    if (steps > 0) largestRise = std::fmax(largestRise, e - last);
    // NaN counts as growth.
    largest = std::isnan(e) ? HUGE_VAL : std::fmax(largest, e);
    last = e;
    ++steps;
  }
};

EnergyTrace perturbedLake(const TriangleMesh& mesh, bool island, double cfl, int steps, double* perturbation) {
  const double z0 = 0.0, level = z0 + 1.0;
  const CellState rest = hydtest::restingLake(mesh, z0, island);
  const CellState lake = hydtest::perturbed(rest, 1e-3);
  SetupOptions o;
  o.cfl = cfl;
  EnergyTrace trace;
  trace.add(energy(mesh, lake, level));
  *perturbation = trace.first - energy(mesh, rest, level);
  hydtest::runDomain(mesh, lake, o, endAfter(steps, mesh, rest, o),
                     [&](const CellState& s) { trace.add(energy(mesh, s, level)); });
  return trace;
}

TEST(EnergyStability, PerturbedLakeLosesEnergyAtCflNineAndAHalfTenthsAndGainsItAtTheOldRule) {
  const int steps = 2000;
  for (const MeshKind& kind : MESHES) {
    const TriangleMesh mesh = kind.make();
    for (const bool island : {false, true}) {
      const std::string what = std::string(kind.name) + (island ? ", island" : ", submerged");
      double perturbation = 0.0;
      const EnergyTrace stable = perturbedLake(mesh, island, 0.95, steps, &perturbation);
      ASSERT_GT(perturbation, 0.0);
      ASSERT_GE(stable.steps, steps) << what;
      // The scheme dissipates: the energy never rises above where it started, falls
      // over the run, and no single step adds more than a trace of the perturbation's
      // energy (beyond CFL 0.75 equilateral cells let single steps rise by some 1e-5 of it).
      EXPECT_LE(stable.largest, stable.first) << what;
      EXPECT_LT(stable.last, stable.first - 0.05 * perturbation) << what;
      EXPECT_LE(stable.largestRise, (SINGLE ? 1e-3 : 1e-4) * perturbation) << what;
      RecordProperty(std::string("rise/perturbation ") + what, std::to_string(stable.largestRise / perturbation));

      // The transit time of the full characteristic size at CFL 0.95 is the step at 1.9.
      const EnergyTrace old = perturbedLake(mesh, island, 1.9, steps, &perturbation);
      EXPECT_GT(old.largest, old.first + 10.0 * perturbation) << what << ": the old rule must show its growth";
    }
  }
}

// Relative L1 distance of the depths from the dam-break solution at time t.
double l1Relative(const TriangleMesh& m, const CellState& s, const DamBreak& exact, double xDam, double t) {
  double err = 0.0, norm = 0.0;
  for (int c = 0; c < m.cells(); ++c) {
    const double e = exact.depth(m.centX[c] - xDam, t);
    err += m.area[c] * std::fabs(s.H[c] - s.zb[c] - e);
    norm += m.area[c] * e;
  }
  return err / norm;
}

TEST(DamBreak, RitterAndStokerAtCflNineAndAHalfTenthsOnBothMeshes) {
  struct DamCase {
    const char* name;
    double hl, hr, t, tolerance;
  };
  const DamCase cases[] = {{"Ritter, dry bed", 1.0, 0.0, 10.0, 0.05}, {"Stoker, wet bed", 1.0, 0.1, 20.0, 0.02}};
  const TriangleMesh strips[] = {testmesh::rectangle(200, 1, 1.0, 1.0), testmesh::equilateral(200, 1, 1.0)};
  const double xDam = 100.0;
  for (const TriangleMesh& mesh : strips)
    for (const DamCase& c : cases) {
      SetupOptions o;
      o.cfl = 0.95;
      o.safeMode = 1;
      const RunResult r = hydtest::runDomain(mesh, hydtest::damBreakState(mesh, 0.0, xDam, c.hl, c.hr), o, c.t);
      const std::string what = std::string(c.name) + (&mesh == &strips[0] ? ", right triangles" : ", equilateral");
      ASSERT_TRUE(r.finished) << what << ": " << r.error;
      EXPECT_EQ(r.out.find("MASS BALANCE PROBLEM"), std::string::npos) << what;
      for (int k = 0; k < mesh.cells(); ++k) EXPECT_GE(r.last.H[k] - r.last.zb[k], 0.0) << what << ", cell " << k;
      const double l1 = l1Relative(mesh, r.last, DamBreak(c.hl, c.hr, G), xDam, c.t);
      EXPECT_LE(l1, c.tolerance) << what;
      RecordProperty(std::string("L1 ") + what, std::to_string(l1));
    }
}

TEST(SteppedBed, LakeOverBlocksAndIslandsStaysAtRestForTenThousandSteps) {
  const int steps = 10000;
  const TriangleMesh mesh = testmesh::rectangle(20, 12, 1.0, 1.0);
  for (const double z0 : {0.0, 1000.0}) {
    const CellState lake = hydtest::steppedLake(mesh, z0);
    int dry = 0, thin = 0;
    for (int c = 0; c < mesh.cells(); ++c) {
      dry += lake.H[c] == lake.zb[c];
      thin += lake.H[c] > lake.zb[c] && lake.H[c] - lake.zb[c] < 0.01;
    }
    ASSERT_GT(dry, 20);   // islands
    ASSERT_GT(thin, 20);  // millimetres of water beside deep water
    SetupOptions o;
    o.cfl = 0.95;
    const RunResult r = hydtest::runDomain(mesh, lake, o, endAfter(steps, mesh, lake, o));
    ASSERT_TRUE(r.finished) << r.error;
    EXPECT_GE(r.steps, steps);
    EXPECT_LE(maxDischarge(r.last), SINGLE ? 1e-5 : 1e-10) << z0 << " m";
  }
}

TEST(DrainingSlope, SheetDrainingIntoABasinKeepsItsVolume) {
  // 2,376 m of strip: a basin, then a step and a 5 % slope up to 110 m above the basin floor.
  const TriangleMesh mesh = testmesh::rectangle(480, 1, 4.95, 4.95);
  const CellState start = hydtest::drainingSlope(mesh, 0.0);
  const auto volume = [&mesh](const CellState& s, double below) {
    double v = 0.0;
    for (int c = 0; c < mesh.cells(); ++c)
      if (mesh.centX[c] < below) v += mesh.area[c] * (s.H[c] - s.zb[c]);
    return v;
  };
  const double everywhere = 1e300, basin = 200.0;
  CellState stored = start;
  for (double& H : stored.H) H = static_cast<double>(static_cast<real>(H));
  SetupOptions o;
  o.cfl = 0.9;
  o.manning = true;
  o.safeMode = 1;
  const RunResult r = hydtest::runDomain(mesh, start, o, 150.0);
  ASSERT_TRUE(r.finished) << r.error;
  EXPECT_GT(r.steps, 300);
  // Water ran off the slope into the basin, and none appeared or vanished on the way.
  EXPECT_GT(volume(r.last, basin), volume(stored, basin) + 1.0);
  const double v0 = volume(stored, everywhere);
  EXPECT_NEAR(volume(r.last, everywhere), v0, (SINGLE ? 1e-5 : 1e-12) * v0);
  RecordProperty("volume change", std::to_string((volume(r.last, everywhere) - v0) / v0));
}

}  // namespace
