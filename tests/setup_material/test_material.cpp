// Friction, sediment, morphology parameters, fixed bed, neighbours and kernel plans of the
// two-material example channel, checked against values worked out by hand.
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <map>

#include "setup_material/Scenario.h"

using namespace material;

namespace {

// Cell c of the channel: faces (0,1,5), (0,5,4), (1,2,6), (1,6,5), (2,3,7), (2,7,6) on nodes
// 0-3 at y = 0 and 4-7 at y = 10, x = 0, 10, 20, 30. Centroids:
const double CX[] = {20.0 / 3, 10.0 / 3, 50.0 / 3, 40.0 / 3, 80.0 / 3, 70.0 / 3};
const double CY[] = {10.0 / 3, 20.0 / 3, 10.0 / 3, 20.0 / 3, 10.0 / 3, 20.0 / 3};
double bedOf(int c) { return 1.0 - 0.001 * CX[c]; }  // element elevations of the mesh file

// Each cell's edges, shared ones first in the face's circulation (third-to-first node,
// first-to-second, second-to-third), then the boundary ones; and the cells across them.
const std::vector<std::vector<int>> EDGES = {{2, 1, 0}, {2, 4, 3}, {7, 6, 5}, {1, 7, 8}, {11, 9, 10}, {6, 11, 12}};
const std::vector<std::vector<int>> NEIGHBOURS = {{1, 3, 0}, {0, 1, 1}, {3, 5, 2}, {0, 2, 3}, {5, 4, 4}, {2, 4, 5}};
const int TRUE_NEIGHBOURS[] = {2, 1, 2, 2, 1, 2};

std::map<int, std::vector<double>> plans(const std::string& file) {
  std::map<int, std::vector<double>> byKernel;
  const auto ids = intRows(file, "kernels/ID");
  const auto exec = rows(file, "kernels/execution");
  for (std::size_t i = 0; i < ids.size(); ++i) byKernel[ids[i][0]] = exec[i];
  return byKernel;
}

}  // namespace

TEST(SetupMaterial, ChannelWithMorphologyFrictionFixedBedAndFlood) {
  const testutil::TempDir dir = scenario(materialModel());
  const auto r = run(dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(r.out, " -> Number of fixed bed cells: 2\n")) << r.out;
  const std::string f = dir + "/setup.h5";

  // Fixed bed on region "rock" (matid 2): cells 2 and 3, 0.5 m below their initial bed.
  EXPECT_EQ(intScalar(f, "CellsFix/set"), 2);
  EXPECT_EQ(intRows(f, "CellsFix/CellsAll"), (std::vector<std::vector<int>>{{2}, {3}}));
  EXPECT_EQ(intRows(f, "CellsFix/EdgesAll"), (std::vector<std::vector<int>>{EDGES[2], EDGES[3]}));
  const auto fixedBed = column(f, "CellsFix/FixBedEl");
  ASSERT_EQ(fixedBed.size(), 2u);
  EXPECT_NEAR(fixedBed[0], bedOf(2) - 0.5, 1e-12);
  EXPECT_NEAR(fixedBed[1], bedOf(3) - 0.5, 1e-12);

  // Per-cell material: default friction except "rock"; the first of the two diameters; MPM's
  // critical Shields parameter.
  EXPECT_EQ(column(f, "CellsAll/Friction"), (std::vector<double>{0.03, 0.03, 0.05, 0.05, 0.03, 0.03}));
  EXPECT_EQ(column(f, "CellsAll/MSedSize"), std::vector<double>(6, 0.03));
  EXPECT_EQ(column(f, "CellsAll/ThetaCrt"), std::vector<double>(6, 0.047));

  // Morphology parameters.
  EXPECT_EQ(intScalar(f, "Parameters/BeadloadType"), 1);
  EXPECT_EQ(scalar(f, "Parameters/BedloadCoeff"), 8.0);
  EXPECT_EQ(scalar(f, "Parameters/BedloadExpon"), 1.5);
  EXPECT_EQ(scalar(f, "Parameters/ReposeAngle"), 35.0 / 180.0 * 3.141592653589793);
  EXPECT_EQ(intRows(f, "Parameters/BedloadInts"), (std::vector<std::vector<int>>{{1, 1}}));
  EXPECT_EQ(scalar(f, "Parameters/MorphStart"), 3600.0);
  EXPECT_EQ(scalar(f, "Parameters/BedloadIkeda"), 1.2);
  EXPECT_EQ(scalar(f, "Parameters/BedloadCurvature"), 6.0);
  EXPECT_EQ(scalar(f, "Parameters/ThetaCritical"), 0.047);
  EXPECT_EQ(scalar(f, "Parameters/FixBedAccuracy"), 0.002);
  EXPECT_EQ(intScalar(f, "Parameters/FixBedMaxIter"), 7);
  EXPECT_EQ(intScalar(f, "Parameters/FrictionOn"), 1);
  EXPECT_EQ(intScalar(f, "Parameters/FrictionType"), 1);

  // Neighbours and reconstruction weights. A cell with two neighbours has the dual basis
  // of the offsets o_k to their centroids, w_j . o_k = 1 for j = k and 0 otherwise, so
  // that the bed plane has its slope (-0.001, 0) there; a cell with one neighbour has
  // the slope towards it, o / d^2; sides without a neighbour weigh 0.
  EXPECT_EQ(intRows(f, "CellsAll/EdgesAll"), EDGES);
  EXPECT_EQ(intRows(f, "CellsAll/NbrCells"), NEIGHBOURS);
  const auto weights = rows(f, "CellsAll/GeomWght");
  const auto distance = column(f, "EdgesAll/DistCent");
  ASSERT_EQ(distance.size(), 13u);
  const auto offset = [](int c, int k) {
    const int n = NEIGHBOURS[c][k];
    return std::array<double, 2>{CX[n] - CX[c], CY[n] - CY[c]};
  };
  for (int c = 0; c < 6; ++c) {
    double slope[2] = {0.0, 0.0};
    for (int j = 0; j < 3; ++j) {
      const double wx = weights[c][2 * j], wy = weights[c][2 * j + 1];
      slope[0] += wx * (bedOf(NEIGHBOURS[c][j]) - bedOf(c));
      slope[1] += wy * (bedOf(NEIGHBOURS[c][j]) - bedOf(c));
      if (j >= TRUE_NEIGHBOURS[c]) {
        EXPECT_EQ(wx, 0.0) << c << "," << j;
        EXPECT_EQ(wy, 0.0) << c << "," << j;
        continue;
      }
      const auto o = offset(c, j);
      const double d2 = o[0] * o[0] + o[1] * o[1];
      EXPECT_NEAR(distance[EDGES[c][j]], std::sqrt(d2), 1e-12) << c << "," << j;
      if (TRUE_NEIGHBOURS[c] == 1) {
        EXPECT_NEAR(wx, o[0] / d2, 1e-15) << c;
        EXPECT_NEAR(wy, o[1] / d2, 1e-15) << c;
      } else {
        for (int k = 0; k < 2; ++k)
          EXPECT_NEAR(wx * offset(c, k)[0] + wy * offset(c, k)[1], j == k ? 1.0 : 0.0, 1e-14) << c << "," << j;
      }
    }
    if (TRUE_NEIGHBOURS[c] == 2) {
      EXPECT_NEAR(slope[0], -0.001, 1e-15) << c;
      EXPECT_NEAR(slope[1], 0.0, 1e-15) << c;
    }
  }
  // Cell 0 sees cell 1 at (-10/3, 10/3) across the diagonal and cell 3 at (20/3, 10/3)
  // across x = 10.
  EXPECT_NEAR(weights[0][0], -0.1, 1e-15);
  EXPECT_NEAR(weights[0][1], 0.2, 1e-15);
  EXPECT_NEAR(weights[0][2], 0.1, 1e-15);
  EXPECT_NEAR(weights[0][3], 0.1, 1e-15);

  // Plans: initialisations once; morphology kernels from 3600 s on, the step in which the
  // update starts to move the bed; curvature every 10 s from there; flood tracking every
  // 5 s; the rest every step, among them the nodestring states and the hydraulic boundary
  // kernels that come with the nodestrings.
  const double s = 3600.0;
  const std::vector<double> once{0.0, 0.0, 0.0}, always{0.0, 0.0, DBL_MAX}, morphology{s, 0.0, DBL_MAX};
  const std::map<int, std::vector<double>> expected = {{0, once},
                                                       {1, once},
                                                       {2, once},
                                                       {3, always},
                                                       {4, always},
                                                       {5, always},
                                                       {7, always},
                                                       {9, {s, 10.0 + 1e-12, DBL_MAX}},
                                                       {10, morphology},
                                                       {11, always},
                                                       {13, always},
                                                       {14, morphology},
                                                       {15, always},
                                                       {16, morphology},
                                                       {17, morphology},
                                                       {18, morphology},
                                                       {19, morphology},
                                                       {20, always},
                                                       {21, always},
                                                       {22, always},
                                                       {23, {0.0, 5.0, DBL_MAX}}};
  EXPECT_EQ(plans(f), expected);
}

TEST(SetupMaterial, SetupFileDoesNotDependOnThreads) {
  const testutil::TempDir dir = scenario(materialModel());
  ASSERT_EQ(run(dir, {"-f", "model.json", "-n", "1", "-o", "one.h5"}).status, 0);
  ASSERT_EQ(run(dir, {"-f", "model.json", "-n", "4", "-o", "four.h5"}).status, 0);
  const auto diff = testutil::runProcess({"h5diff", dir + "/one.h5", dir + "/four.h5"});
  EXPECT_EQ(diff.status, 0) << diff.out;
}

TEST(SetupMaterial, FormulaThatNeedsFrictionWithoutFrictionStopsAtBothLevels) {
  nlohmann::json m = materialModel();
  velmaro(m)["HYDRAULICS"].erase("FRICTION");
  const testutil::TempDir dir = scenario(m);
  for (const char* level : {"0", "1"}) {
    const auto r = run(dir, {"-f", "model.json", "-p", level});
    EXPECT_EQ(r.status, 1) << level;
    EXPECT_TRUE(contains(r.err,
                         " -> Bedload formula <MPM> requires friction to be activated., in file: "
                         "src/Velmaro/setup/processing/Constants on line "))
        << r.err;
  }
}

// Critical values: fixed for MPM, as given otherwise; Engelund-Hansen has no threshold and
// gets 0 when it gives none. GRASS_like needs no friction.
TEST(SetupMaterial, CriticalValueByFormula) {
  struct Case {
    nlohmann::json formula;
    bool friction;
    double theta;
  };
  const std::vector<Case> cases = {
      {{{"type", "MPM"}, {"factor", 1.0}, {"critical_value", 0.06}}, true, 0.047},
      {{{"type", "MPM_like"}, {"factor", 1.0}, {"critical_value", 0.05}, {"coefficient", 5.0}, {"exponent", 1.6}},
       true,
       0.05},
      {{{"type", "GRASS_like"}, {"factor", 1.0}, {"critical_value", 0.2}, {"coefficient", 0.01}, {"exponent", 3.0}},
       false,
       0.2},
      {{{"type", "engelundhansen"}, {"factor", 1.0}}, true, 0.0},
  };
  for (const Case& c : cases) {
    nlohmann::json m = materialModel();
    velmaro(m)["MORPHOLOGY"]["BEDLOAD"]["FORMULA"] = c.formula;
    if (!c.friction) velmaro(m)["HYDRAULICS"].erase("FRICTION");
    const testutil::TempDir dir = scenario(m);
    const auto r = run(dir);
    ASSERT_EQ(r.status, 0) << c.formula.dump() << r.err;
    EXPECT_EQ(column(dir + "/setup.h5", "CellsAll/ThetaCrt"), std::vector<double>(6, c.theta)) << c.formula.dump();
    // The flat-bed value that the incipient-motion correction starts from is the cells' own
    // (Engelund-Hansen has no threshold to correct).
    if (c.theta != 0.0) {
      EXPECT_EQ(scalar(dir + "/setup.h5", "Parameters/ThetaCritical"), c.theta) << c.formula.dump();
    }
  }
}

TEST(SetupMaterial, EmptyGrainDiameterListIsAnError) {
  nlohmann::json m = materialModel();
  velmaro(m)["MORPHOLOGY"]["BEDMATERIAL"]["GRAIN_CLASS"]["diameters"] = nlohmann::json::array();
  const testutil::TempDir folder = scenario(m);
  const auto r = run(folder);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.err, "no grain diameter is given in MORPHOLOGY/BEDMATERIAL/GRAIN_CLASS/diameters")) << r.err;
}

TEST(SetupMaterial, FixedBedRegionsAndFrictionEntries) {
  // Both regions fixed, "rock" listed twice (the later z_rel counts); "bed" friction given
  // twice (the later value counts).
  nlohmann::json m = materialModel();
  velmaro(m)["MORPHOLOGY"]["BEDMATERIAL"]["FIXED_BED"]["regions"] = nlohmann::json::parse(
      R"([{"region_name": "rock", "z_rel": -1.0}, {"region_name": "bed", "z_rel": 0.0},
          {"region_name": "rock", "z_rel": -0.25}])");
  velmaro(m)["HYDRAULICS"]["FRICTION"]["regions"] =
      nlohmann::json::parse(R"([{"region_name": "bed", "friction": 0.02}, {"region_name": "bed", "friction": 0.04}])");
  const testutil::TempDir dir = scenario(m);
  const auto r = run(dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(r.out, " -> Number of fixed bed cells: 6\n"));
  const std::string f = dir + "/setup.h5";
  EXPECT_EQ(intRows(f, "CellsFix/CellsAll"), (std::vector<std::vector<int>>{{0}, {1}, {2}, {3}, {4}, {5}}));
  const auto fixedBed = column(f, "CellsFix/FixBedEl");
  for (int c = 0; c < 6; ++c) EXPECT_NEAR(fixedBed[c], bedOf(c) - (c == 2 || c == 3 ? 0.25 : 0.0), 1e-12) << c;
  EXPECT_EQ(column(f, "CellsAll/Friction"), (std::vector<double>{0.04, 0.04, 0.03, 0.03, 0.04, 0.04}));
}

TEST(SetupMaterial, FixedBedWithoutCellsIsAnError) {
  // A fixed bed that names no region has no cells (every region has cells of its own: a
  // material listed by two regions is refused before).
  nlohmann::json m = materialModel();
  velmaro(m)["MORPHOLOGY"]["BEDMATERIAL"]["FIXED_BED"]["regions"] = nlohmann::json::array();
  const testutil::TempDir folder = scenario(m);
  const auto r = run(folder);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.err,
                       " -> Apparently there are no fixed bed cells in your mesh, in file: "
                       "src/Velmaro/setup/processing/Cells on line "))
      << r.err;
}
