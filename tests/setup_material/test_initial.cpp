// Initial states: beds interpolated from vertex elevations, region-defined water, and both
// states read back from an earlier results file ("continue").
#include <gtest/gtest.h>

#include <cmath>

#include "setup_material/Scenario.h"

using namespace material;

namespace {

// Two triangles without element elevations: cell 0 (matid 1) on vertices of elevation 1, 2
// and 4; cell 1 (matid 2) on 2, -3 and 4.
const std::string VERTEX_MESH =
    "MESH2D\nNUM_MATERIALS_PER_ELEM 1\nE3T 1 1 2 3 1\nE3T 2 2 4 3 2\n"
    "ND 1 0 0 1\nND 2 10 0 2\nND 3 0 10 4\nND 4 10 10 -3\n";

nlohmann::json vertexModel(const nlohmann::json& interpolation) {
  nlohmann::json m = nlohmann::json::parse(testutil::readFile(EXAMPLE + "/model.json"));
  nlohmann::json& geometry = velmaro(m)["GEOMETRY"];
  geometry.erase("STRINGDEF");
  geometry["REGIONDEF"] = nlohmann::json::parse(R"([{"name": "a", "index": [1]}, {"name": "b", "index": [2]}])");
  geometry["INTERPOLATION"] = interpolation;
  return m;
}

nlohmann::json channelWithRegions() {
  nlohmann::json m = nlohmann::json::parse(testutil::readFile(EXAMPLE + "/model.json"));
  velmaro(m)["GEOMETRY"]["REGIONDEF"] =
      nlohmann::json::parse(R"([{"name": "bed", "index": [1]}, {"name": "rock", "index": [2]}])");
  return m;
}

double channelBed(int c) {
  const double xc[] = {20.0 / 3, 10.0 / 3, 50.0 / 3, 40.0 / 3, 80.0 / 3, 70.0 / 3};
  return 1.0 - 0.001 * xc[c];
}

// An earlier run's results file with the outputs of HydState and BottomEl at 0 s and 60 s:
// at time index k (0 or 1), cell c holds H = 10 (k + 1) + c, qx = 0.1 (k + 1) c, qy = -qx
// and zb = 0.5 + 0.2 k + 0.01 c. `cells` rows, `hydColumns` values per HydState row.
void writeResults(const std::string& file, int cells = 6, int hydColumns = 3) {
  const std::string script = R"(
import sys, h5py, numpy as np
name, cells, cols = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
with h5py.File(name, "w") as f:
    for k, t in enumerate([0.0, 60.0]):
        c = np.arange(cells, dtype=float)
        hyd = np.stack([10.0 * (k + 1) + c, 0.1 * (k + 1) * c, -0.1 * (k + 1) * c], axis=1)[:, :cols]
        bed = (0.5 + 0.2 * k + 0.01 * c).reshape(cells, 1)
        for path, values in (("CellsAll/HydState", hyd), ("CellsAll/BottomEl", bed)):
            d = f.create_dataset("RESULTS/%s/%07i" % (path, k), data=values)
            d.attrs["t"] = t
            d.attrs.create("size", values.size, dtype="i4")
)";
  const auto r =
      testutil::runProcess({"/usr/bin/python3", "-c", script, file, std::to_string(cells), std::to_string(hydColumns)});
  ASSERT_EQ(r.status, 0) << r.err;
}

}  // namespace

TEST(SetupInitial, BedFromVertexElevations) {
  struct Case {
    nlohmann::json interpolation;
    std::vector<double> bed;
  };
  // Inverse-distance weights: each cell has its right-angle vertex (elevation `near`) at
  // (10/3) sqrt(2) from its centroid and the other two at (10/3) sqrt(5).
  const auto weighted = [](double near, double far1, double far2) {
    const double wn = 1.0 / std::sqrt(2.0), wf = 1.0 / std::sqrt(5.0);
    return (wn * near + wf * (far1 + far2)) / (wn + 2.0 * wf);
  };
  const std::vector<Case> cases = {
      {{{"method", "mean"}}, {7.0 / 3.0, 1.0}},
      {{{"method", "weighted"}}, {weighted(1.0, 2.0, 4.0), weighted(-3.0, 2.0, 4.0)}},
      {{{"method", "median"}}, {2.0, 2.0}},
      {{{"method", "minimum"}}, {1.0, -3.0}},
      {{{"method", "maximum"}}, {4.0, 4.0}},
      // A region's own method before the default.
      {{{"method", "maximum"}, {"regions", {{{"region_name", "a"}, {"method", "median"}}}}}, {2.0, 4.0}},
  };
  for (const Case& c : cases) {
    const testutil::TempDir dir = scenario(vertexModel(c.interpolation), VERTEX_MESH);
    const auto r = run(dir);
    ASSERT_EQ(r.status, 0) << c.interpolation.dump() << r.err;
    const std::string f = dir + "/setup.h5";
    const auto bed = column(f, "CellsAll/BottomEl");
    ASSERT_EQ(bed.size(), 2u);
    EXPECT_NEAR(bed[0], c.bed[0], 1e-12) << c.interpolation.dump();
    EXPECT_NEAR(bed[1], c.bed[1], 1e-12) << c.interpolation.dump();
    // Dry start: the water surface on the bed, no discharge.
    EXPECT_EQ(rows(f, "CellsAll/HydState"), (std::vector<std::vector<double>>{{bed[0], 0.0, 0.0}, {bed[1], 0.0, 0.0}}));
  }
}

TEST(SetupInitial, RegionDefinedWater) {
  struct Case {
    nlohmann::json regions;
    std::vector<double> bedCells, rockCells;  // expected (H - zb, u, v) of the two regions
  };
  const std::vector<Case> cases = {
      // A depth on "bed"; on "rock" a water surface below the bed leaves it dry.
      {nlohmann::json::parse(R"([{"region_name": "bed", "u": 1.0, "v": -2.0, "h": 0.5},
                                 {"region_name": "rock", "u": 3.0, "v": 1.0, "wse": 0.5}])"),
       {0.5, 1.0, -2.0},
       {0.0, 0.0, 0.0}},
      // A water surface above the bed on "rock"; "bed" without an entry stays dry.
      {nlohmann::json::parse(R"([{"region_name": "rock", "u": 0.2, "v": 0.1, "wse": 1.5}])"),
       {0.0, 0.0, 0.0},
       {-1.0, 0.2, 0.1}},
  };
  for (const Case& c : cases) {
    nlohmann::json m = channelWithRegions();
    velmaro(m)["HYDRAULICS"]["INITIAL"] = {{"type", "region_defined"}, {"regions", c.regions}};
    const testutil::TempDir dir = scenario(m);
    const auto r = run(dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto state = rows(dir + "/setup.h5", "CellsAll/HydState");
    ASSERT_EQ(state.size(), 6u);
    for (int cell = 0; cell < 6; ++cell) {
      const std::vector<double>& e = (cell == 2 || cell == 3) ? c.rockCells : c.bedCells;
      const double zb = channelBed(cell);
      const double H = e[0] < 0.0 ? 1.5 : zb + e[0];  // -1 marks the water surface 1.5
      EXPECT_NEAR(state[cell][0], H, 1e-12) << cell;
      EXPECT_NEAR(state[cell][1], e[1] * (H - zb), 1e-12) << cell;
      EXPECT_NEAR(state[cell][2], e[2] * (H - zb), 1e-12) << cell;
    }
  }
  nlohmann::json twice = channelWithRegions();
  velmaro(twice)["HYDRAULICS"]["INITIAL"] = {
      {"type", "region_defined"},
      {"regions", nlohmann::json::parse(R"([{"region_name": "bed", "u": 0, "v": 0, "h": 0.5},
                                            {"region_name": "bed", "u": 0, "v": 0, "h": 0.2}])")}};
  const testutil::TempDir folder = scenario(twice);
  const auto r = run(folder);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.err, " -> multiple initial conditions defined on region <bed>\n")) << r.err;
}

TEST(SetupInitial, ContinueFromEarlierResults) {
  nlohmann::json m = materialModel();
  velmaro(m)["HYDRAULICS"]["INITIAL"] = {{"type", "continue"}, {"file", "earlier"}, {"time", 60.0}};
  velmaro(m)["MORPHOLOGY"]["INITIAL"] = {{"type", "continue"}, {"file", "earlier.h5"}, {"time", 60}};
  const testutil::TempDir dir = scenario(m);
  writeResults(dir + "/earlier.h5");
  const std::string before = testutil::readFile(dir + "/earlier.h5");
  const auto r = run(dir);
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* line : {" -> command file asks for ICs from an external file... \n",
                           " -> opening <earlier> to fetch the initial conditions\n",
                           " -> opening <earlier.h5> to fetch the initial conditions\n",
                           " -> Initial conditions properly set at 60 [s]\n"})
    EXPECT_TRUE(contains(r.out, line)) << line;
  const std::string f = dir + "/setup.h5";
  const auto state = rows(f, "CellsAll/HydState");
  const auto bed = column(f, "CellsAll/BottomEl");
  ASSERT_EQ(state.size(), 6u);
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(state[c], (std::vector<double>{20.0 + c, 0.2 * c, -0.2 * c})) << c;
    EXPECT_NEAR(bed[c], 0.7 + 0.01 * c, 1e-12) << c;
  }
  // The fixed bed lies below the continued bed, not below the mesh's.
  const auto fixedBed = column(f, "CellsFix/FixBedEl");
  EXPECT_NEAR(fixedBed[0], 0.72 - 0.5, 1e-12);
  EXPECT_NEAR(fixedBed[1], 0.73 - 0.5, 1e-12);
  EXPECT_EQ(testutil::readFile(dir + "/earlier.h5"), before);  // opened read-only
}

TEST(SetupInitial, ContinueRefusals) {
  struct Case {
    double time;
    int cells, columns;
    std::vector<std::string> out, err;
  };
  const std::vector<Case> cases = {
      {30.0,
       6,
       3,
       {" -> Restart time 30 [s] is not available. Please choose among available times:\n -> t[s]: 0\n"
        " -> t[s]: 60\n"},
       {" -> impossible to setup proper Initial Conditions: the results file <earlier.h5> holds no output of "
        "<CellsAll/HydState> at t = 30 [s] (SETUP/DOMAIN/VELMARO_2D/HYDRAULICS/INITIAL/time)\n"}},
      {60.0,
       5,
       3,
       {},
       {" -> something went wrong... there is a mismatch of the cell number in the restart file, in file: "
        "src/Velmaro/setup/processing/Cells on line "}},
      {60.0,
       6,
       2,
       {},
       {" -> the restart dataset </RESULTS/CellsAll/HydState/0000001> holds 2 values per cell, but "
        "<CellsAll/HydState> needs 3, in file: src/Velmaro/setup/processing/Cells on line "}},
  };
  for (const Case& c : cases) {
    nlohmann::json m = channelWithRegions();
    velmaro(m)["HYDRAULICS"]["INITIAL"] = {{"type", "continue"}, {"file", "earlier"}, {"time", c.time}};
    const testutil::TempDir dir = scenario(m);
    writeResults(dir + "/earlier.h5", c.cells, c.columns);
    const auto r = run(dir);
    EXPECT_EQ(r.status, 1) << c.time;
    for (const auto& line : c.out) EXPECT_TRUE(contains(r.out, line)) << r.out;
    for (const auto& line : c.err) EXPECT_TRUE(contains(r.err, line)) << r.err;
  }
}
