// The bed in closed basins through the shipped setup and simulation: a dam break over
// an erodible bed with a fixed bed below it, the start of morphology for every kernel that
// moves the bed, the gradient of a plane bed and the curvature of a free vortex.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "morphology/Model.h"
#include "morphology/ObservedDomain.h"
#include "morphology/Scenario.h"

namespace {

using namespace morphtest;
using D = model::DataID;
using K = model::KernelID;
using M = model::MapID;

constexpr double BED = 500.0;
constexpr double ACCURACY = 0.001;

// A 40 m x 4 m basin at 500 m: 2 m of water behind a dam at x = 15 m (region "upper")
// break into 20 cm of water over the rest (region "lower"), whose sand may erode only
// 5 mm deep. The bed undulates by a centimetre, so that its elevations are not round.
json damBreak(TempDir& dir, int nx, int iterations) {
  const Mesh2dm mesh = channel(
      nx, 4, 40.0 / nx, 1.0, [](double x, double y) { return BED + 0.01 * std::sin(0.7 * x + 0.3 * y); },
      [](double x, double) { return x < 15.0 ? 1 : 2; });
  mesh.write(dir / "mesh.2dm");
  json model = morphologyModel();
  initialRegions(model, {{"wse", BED + 2.0}}, {{"h", 0.2}});
  morphology(model)["BEDMATERIAL"]["FIXED_BED"] = {{"type", "region_defined"},
                                                   {"regions", {{{"region_name", "lower"}, {"z_rel", -0.005}}}},
                                                   {"correction_accuracy", ACCURACY},
                                                   {"max_iteration", iterations}};
  return model;
}

// Lowest bed above the fixed bed over the fixed cells after each update, and the lowest
// of all steps.
double lowestAboveFixedBed(TempDir& dir, bool* everyStepWithin) {
  testing::internal::CaptureStdout();
  ObservedDomain domain(dir / "simulation.json", dir / "setup.h5");
  double lowest = std::numeric_limits<double>::max();
  *everyStepWithin = true;
  domain.after(K::Update, [&](const ObservedDomain& d) {
    const double step = d.lowestAboveFixedBed();
    if (step < -ACCURACY) *everyStepWithin = false;
    lowest = std::min(lowest, step);
  });
  domain.simulate(dir / "results.h5");
  testing::internal::GetCapturedStdout();
  return lowest;
}

TEST(FixedBed, ErosionStopsWithinTheAccuracyAboveTheFixedBedInEveryStep) {
  for (const int iterations : {10, 0}) {
    TempDir dir;
    writeCommandFiles(dir.path, damBreak(dir, 40, iterations), simulationFile(20.0, 20.0, {"bottom_elevation"}));
    ASSERT_NO_FATAL_FAILURE(setupProgram(dir.path));
    bool within = false;
    const double lowest = lowestAboveFixedBed(dir, &within);
    if (iterations > 0) {
      EXPECT_TRUE(within) << lowest;
      EXPECT_LT(lowest, ACCURACY) << "the erosion reached the fixed bed";
    } else {
      // Without the correction the same flow cuts well into the fixed bed.
      EXPECT_LT(lowest, -5 * ACCURACY);
    }
  }
}

TEST(FixedBed, OpenMpAndEmulatedGpuRunsAgreeWithTheSequentialRunBitForBit) {
  TempDir dir;
  writeCommandFiles(dir.path, damBreak(dir, 60, 10), simulationFile(4.0, 4.0, {"bottom_elevation", "water_depth"}));
  ASSERT_NO_FATAL_FAILURE(setupProgram(dir.path));
  std::vector<std::vector<double>> sequential;
  for (const auto& build :
       {std::vector<std::string>{"QZv3_Velmaro_seq"}, std::vector<std::string>{"QZv3_Velmaro_omp", "-n", "3"},
        std::vector<std::string>{"emulated/QZv3_Velmaro_cuda"}, std::vector<std::string>{"emulated/QZv3_Velmaro_cudaC"},
        std::vector<std::string>{"emulated/QZv3_Velmaro_cudaO", "-n", "3"}}) {
    const auto r = runSimulation(dir.path, build[0], {build.begin() + 1, build.end()});
    ASSERT_EQ(r.status, 0) << build[0] << "\n" << r.err;
    const std::vector<std::vector<double>> results = {output(dir.path, "CellsAll/BottomEl", 1),
                                                      output(dir.path, "CellsAll/HydState", 1)};
    if (sequential.empty()) sequential = results;
    EXPECT_TRUE(results == sequential) << build[0];
  }
  EXPECT_FALSE(sequential[0] == setupColumn(dir.path, "CellsAll/BottomEl")) << "the bed moved";
}

TEST(MorphStart, BedOutputsBeforeTheStartAreTheInitialBedBitForBit) {
  for (const std::string precision : {"", "_single"}) {
    TempDir dir;
    json model = damBreak(dir, 40, 0);
    morphology(model)["PARAMETER"]["morphodynamic_start"] = 12.0;
    writeCommandFiles(dir.path, model, simulationFile(20.0, 5.0, {"bottom_elevation", "delta_z"}));
    ASSERT_NO_FATAL_FAILURE(setupProgram(dir.path));
    const auto r = runSimulation(dir.path, "QZv3_Velmaro_seq" + precision);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<double> initial = setupColumn(dir.path, "CellsAll/BottomEl");
    if (!precision.empty())
      for (double& z : initial) z = static_cast<float>(z);
    for (int index = 0; index < 3; ++index)
      EXPECT_TRUE(output(dir.path, "CellsAll/BottomEl", index) == initial) << precision << " output " << index;
    EXPECT_FALSE(output(dir.path, "CellsAll/BottomEl", 3) == initial) << precision << ": moving from 12 s on";
  }
}

TEST(MorphStart, EveryMorphologicalKernelMovesTheBedFromTheStepThatStartsAtTheStart) {
  // The dam break with a dump of sand on the fixed-bed region "lower"; morphology starts at
  // half a second, an output time, so that a step starts there exactly.
  constexpr double START = 0.5;
  TempDir dir;
  json model = damBreak(dir, 40, 10);
  morphology(model)["PARAMETER"]["morphodynamic_start"] = START;
  morphology(model)["SOURCE"] = {
      {{"name", "dump"}, {"type", "total"}, {"data", 0.01}, {"region_name", "lower"}, {"sink", "exact"}}};
  writeCommandFiles(dir.path, model, simulationFile(1.0, 0.25, {"bottom_elevation"}));
  ASSERT_NO_FATAL_FAILURE(setupProgram(dir.path));

  // The first step in which the sediment fluxes move a bed the dump does not touch, and
  // the first in which the dump moves its own.
  double fluxesFrom = -1.0, dumpFrom = -1.0;
  {
    testing::internal::CaptureStdout();
    ObservedDomain domain(dir / "simulation.json", dir / "setup.h5");
    std::vector<double> bed;
    std::vector<bool> dumped;
    const auto moved = [&](const ObservedDomain& d, bool byTheDump) {
      bool any = false;
      for (int c = 0; c < d.size(D::CellsAll_BottomEl); ++c) {
        const double z = d.value(D::CellsAll_BottomEl, c);
        if (dumped[c] == byTheDump && z != bed[c]) any = true;
        bed[c] = z;
      }
      return any;
    };
    domain.after(K::TimeStepCalculation, [&](const ObservedDomain& d) {
      if (dumped.empty()) {
        dumped.assign(static_cast<std::size_t>(d.size(D::CellsAll_BottomEl)), false);
        for (int e = 0; e < d.setSize(model::SetID::ClMorSrc); ++e) dumped[d.target(M::ClMorSrc_CellsAll, e)] = true;
      }
      bed.assign(dumped.size(), 0.0);
      for (int c = 0; c < d.size(D::CellsAll_BottomEl); ++c) bed[c] = d.value(D::CellsAll_BottomEl, c);
    });
    domain.after(K::Update, [&](const ObservedDomain& d) {
      if (moved(d, false) && fluxesFrom < 0.0) fluxesFrom = d.time();
    });
    domain.after(K::MorSource, [&](const ObservedDomain& d) {
      if (moved(d, true) && dumpFrom < 0.0) dumpFrom = d.time();
    });
    domain.simulate(dir / "results.h5");
    testing::internal::GetCapturedStdout();
  }
  EXPECT_EQ(fluxesFrom, START);
  EXPECT_EQ(dumpFrom, START);

  // The programs: every bed output up to the start is the initial bed.
  for (const auto& build :
       {std::vector<std::string>{"QZv3_Velmaro_seq"}, std::vector<std::string>{"QZv3_Velmaro_omp", "-n", "3"}}) {
    const auto r = runSimulation(dir.path, build[0], {build.begin() + 1, build.end()});
    ASSERT_EQ(r.status, 0) << build[0] << "\n" << r.err;
    const std::vector<double> initial = setupColumn(dir.path, "CellsAll/BottomEl");
    for (int index = 0; index <= 2; ++index)
      EXPECT_TRUE(output(dir.path, "CellsAll/BottomEl", index) == initial) << build[0] << " output " << index;
    EXPECT_FALSE(output(dir.path, "CellsAll/BottomEl", 3) == initial) << build[0];
  }
}

// A plane bed through BED at the origin.
struct Plane {
  double sx, sy;
  double operator()(double x, double y) const { return BED + sx * x + sy * y; }
};

// What the shipped gradient loop gives each cell of a mesh under still water: its bed
// gradient and the cells across its edges.
struct CellGradient {
  double gx, gy;
  std::vector<int> neighbours;
};

void bedGradients(const Mesh2dm& mesh, std::vector<CellGradient>* cells) {
  TempDir dir;
  mesh.write(dir / "mesh.2dm");
  // Still water over the whole bed: nothing moves it. The slope turns the transport, so the
  // gradient is computed.
  json model = morphologyModel();
  initialRegions(model, {{"wse", BED + 2.0}}, {{"wse", BED + 2.0}});
  morphology(model)["BEDLOAD"]["DIRECTION"] = {{"IKEDA", {{"factor", 1.5}}}};
  writeCommandFiles(dir.path, model, simulationFile(0.2, 0.2, {"bottom_elevation"}));
  ASSERT_NO_FATAL_FAILURE(setupProgram(dir.path));
  testing::internal::CaptureStdout();
  ObservedDomain domain(dir / "simulation.json", dir / "setup.h5");
  domain.after(K::CalcBedGradient, [&](const ObservedDomain& d) {
    cells->clear();
    for (int c = 0; c < mesh.cells(); ++c) {
      CellGradient cell{d.value(D::CellsAll_BedGrdnt, c, 0), d.value(D::CellsAll_BedGrdnt, c, 1), {}};
      for (int k = 0; k < 3; ++k)
        if (d.target(M::CellsAll_NbrCells, c, k) != c) cell.neighbours.push_back(d.target(M::CellsAll_NbrCells, c, k));
      cells->push_back(cell);
    }
  });
  domain.simulate(dir / "results.h5");
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(cells->size(), static_cast<std::size_t>(mesh.cells())) << "the gradient was computed";
}

// Deviation of a cell's gradient from the slope (sx, sy) along the direction (ox, oy).
double deviationAlong(const CellGradient& g, double sx, double sy, double ox, double oy) {
  return std::fabs((g.gx - sx) * ox + (g.gy - sy) * oy) / std::hypot(ox, oy);
}

TEST(BedGradient, PlaneBedHasItsExactSlopeOnSquareStretchedAndIrregularTriangles) {
  struct Case {
    const char* name;
    int nx, ny;
    double dx, dy, jitter;
  };
  const Case meshes[] = {{"square triangles", 8, 6, 1.0, 1.0, 0.0},
                         {"triangles stretched 12.5 : 1", 4, 10, 5.0, 0.4, 0.0},
                         {"irregular triangles stretched 6 : 1", 8, 8, 3.0, 0.5, 0.3}};
  const Plane planes[] = {{0.03, -0.02}, {-0.5, 0.0}, {0.0, 0.25}};
  for (const Case& row : meshes)
    for (const Plane& plane : planes) {
      const std::string name =
          std::string(row.name) + ", slope (" + std::to_string(plane.sx) + ", " + std::to_string(plane.sy) + ")";
      Mesh2dm mesh = channel(row.nx, row.ny, row.dx, row.dy, plane, [](double, double y) { return y < 1.0 ? 1 : 2; });
      // Inner nodes move by up to `jitter` of the spacing, in a pattern without a period.
      for (int j = 1; j < row.ny; ++j)
        for (int i = 1; i < row.nx; ++i) {
          const int n = j * (row.nx + 1) + i;
          mesh.x[n] += row.jitter * row.dx * std::sin(1.7 * i + 2.9 * j * j);
          mesh.y[n] += row.jitter * row.dy * std::cos(2.3 * i * i + 1.1 * j);
        }
      for (std::size_t n = 0; n < mesh.x.size(); ++n) mesh.z[n] = plane(mesh.x[n], mesh.y[n]);
      for (int c = 0; c < mesh.cells(); ++c) {
        ASSERT_GT(mesh.area(c), 0.0) << name;
        mesh.bed[c] = plane(mesh.centroidX(c), mesh.centroidY(c));
      }
      std::vector<CellGradient> cells;
      ASSERT_NO_FATAL_FAILURE(bedGradients(mesh, &cells)) << name;
      int inner = 0, border = 0, corner = 0;
      double worst = 0.0;
      for (int c = 0; c < mesh.cells(); ++c) {
        const CellGradient& g = cells[c];
        if (g.neighbours.size() >= 2) {
          // Every cell that sees the bed in two directions has the plane's slope.
          worst = std::max({worst, std::fabs(g.gx - plane.sx), std::fabs(g.gy - plane.sy)});
          (g.neighbours.size() == 3 ? inner : border) += 1;
        } else if (g.neighbours.size() == 1) {
          // A corner cell has the slope towards its one neighbour, and none across.
          const int n = g.neighbours[0];
          const double ox = mesh.centroidX(n) - mesh.centroidX(c), oy = mesh.centroidY(n) - mesh.centroidY(c);
          worst =
              std::max({worst, deviationAlong(g, plane.sx, plane.sy, ox, oy), deviationAlong(g, 0.0, 0.0, -oy, ox)});
          ++corner;
        }
      }
      EXPECT_GT(inner, mesh.cells() / 2) << name;
      EXPECT_GT(border, 0) << name;
      EXPECT_GT(corner, 0) << name;
      // Round-off: elevations near 500 m are known to 1e-13 m, over offsets of 0.1 m and more.
      EXPECT_LT(worst, 1e-11) << name;
    }
}

TEST(BedGradient, NeighboursOnOneLineGiveTheSlopeAlongItAndNoneAcross) {
  // Three triangles on y = 0 under a common apex; their centroids lie on y = 1/3.
  const Plane plane{0.03, -0.02};
  Mesh2dm mesh;
  mesh.x = {-2.5, 0.0, 2.0, 4.5, 1.0};
  mesh.y = {0.0, 0.0, 0.0, 0.0, 1.0};
  mesh.triangles = {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}};
  mesh.material = {1, 2, 2};
  for (std::size_t n = 0; n < mesh.x.size(); ++n) mesh.z.push_back(plane(mesh.x[n], mesh.y[n]));
  for (int c = 0; c < mesh.cells(); ++c) mesh.bed.push_back(plane(mesh.centroidX(c), mesh.centroidY(c)));
  std::vector<CellGradient> cells;
  ASSERT_NO_FATAL_FAILURE(bedGradients(mesh, &cells));
  EXPECT_EQ(cells[1].neighbours, (std::vector<int>{0, 2}));
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(cells[c].gx, plane.sx, 1e-11) << c;
    EXPECT_NEAR(cells[c].gy, 0.0, 1e-11) << c;
  }
}

TEST(Curvature, FreeVortexHasTheCurvatureOfItsCircles) {
  // Counter-clockwise circulation around the origin, speed 2 / r, 1 m deep, seen in the
  // square 6 m .. 14 m off the centre.
  TempDir dir;
  const int n = 60;
  const double size = 8.0, offset = 6.0;
  Mesh2dm mesh = channel(
      n, n, size / n, size / n, [](double, double) { return 0.0; },
      [size](double x, double) { return x < size / 2 ? 1 : 2; });
  for (double& y : mesh.y) y -= size / 2;
  for (double& x : mesh.x) x += offset;
  mesh.write(dir / "mesh.2dm");
  json model = morphologyModel();
  initialRegions(model, {{"h", 1.0}}, {{"h", 1.0}});
  morphology(model)["BEDLOAD"]["DIRECTION"] = {{"IKEDA", {{"factor", 1.5}}},
                                               {"CURVATURE", {{"factor", 7.0}, {"update_time", 0.0}}}};
  // Two steps of a microsecond, too short to disturb the flow along the walls; the
  // curvature kernel runs from the second on.
  writeCommandFiles(dir.path, model, simulationFile(2e-6, 1e-6, {"flow_curvature"}));
  ASSERT_NO_FATAL_FAILURE(setupProgram(dir.path));
  std::vector<std::vector<double>> state;
  std::vector<double> radius;
  for (int c = 0; c < mesh.cells(); ++c) {
    const double x = mesh.centroidX(c), y = mesh.centroidY(c), r2 = x * x + y * y;
    state.push_back({1.0, -2.0 * y / r2, 2.0 * x / r2});
    radius.push_back(std::sqrt(r2));
  }
  patchSetup(dir.path, "CellsAll/HydState", state);
  const auto r = runSimulation(dir.path);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<double> curvature = output(dir.path, "CellsAll/FlowCurv", 2);
  ASSERT_EQ(curvature.size(), radius.size());
  int checked = 0;
  double worst = 0.0;
  for (int c = 0; c < mesh.cells(); ++c) {
    // Cells on the border have no full stencil.
    const double x = mesh.centroidX(c) - offset, y = mesh.centroidY(c) + size / 2;
    if (std::min({x, y, size - x, size - y}) < 2 * size / n) continue;
    worst = std::max(worst, std::fabs(curvature[c] * radius[c] - 1.0));
    ++checked;
  }
  EXPECT_GT(checked, mesh.cells() / 2);
  EXPECT_LT(worst, 0.05) << "largest relative deviation from 1/R";
}

}  // namespace
