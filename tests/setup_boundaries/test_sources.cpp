// Sources end to end on the channel with two regions: "bed" (material id 1, cells 0, 1, 4,
// 5) and "rock" (material id 2, cells 2 and 3).
#include <gtest/gtest.h>

#include "setup_boundaries/Scenario.h"

using namespace boundaries;

namespace {

// "rock" needs cells of material id 2, so the tests pair this model with channelMesh(false, true).
nlohmann::json twoRegionModel() {
  nlohmann::json m = exampleModel();
  velmaro(m)["GEOMETRY"]["REGIONDEF"] =
      nlohmann::json::parse(R"([{"name": "bed", "index": [1]}, {"name": "rock", "index": [2]}])");
  return m;
}

}  // namespace

// rain (source 0, code 21) on rock, q (source 1, no sink: "exact", code 10) on bed from a
// series file. Pairs in cell order: cells 0, 1 -> q; 2, 3 -> rain; 4, 5 -> q.
TEST(SetupSources, HydraulicSourcesConstantAndFromSeries) {
  nlohmann::json m = twoRegionModel();
  // The array order fixes the source numbers that the CellData columns below refer to.
  velmaro(m)["HYDRAULICS"]["SOURCE"] = nlohmann::json::parse(R"([
    {"name": "rain", "type": "distributed", "sink": "available", "data": 12.5, "region_name": "rock"},
    {"name": "q", "type": "total", "data_file": "s.txt", "region_name": "bed"}])");
  const testutil::TempDir dir = scenario(m, channelMesh(false, true), {{"s.txt", "0 1\n100 2\n"}});
  const auto r = run(dir);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // Each source counts as one data modification, but only q, which reads a file, needs an
  // interpolation.
  expectLines(r.out, {" -> found a source: hydraulics/[0]/rain\n", " -> found a source: hydraulics/[1]/q\n",
                      " -> Total number of source data: 2\n", " -> Number of SRC interpolations: 1\n",
                      " -> Number of cell based data modifications: 2\n", " -> Number of hydraulic source cells: 6\n"});
  const SetupFile f(dir + "/setup.h5");
  const double U = UNSET;
  EXPECT_EQ(f.scalar("CellData/set"), 2);
  // One row per source: rain keeps its constant in the first column, while q's row stays unset
  // because its value comes from the series.
  EXPECT_EQ(f.doubles("CellData/NumValue"), (DoubleRows{{12.5, U}, {U, U}}));
  EXPECT_EQ(f.scalar("ClHydSrc/set"), 6);
  EXPECT_EQ(f.ints("ClHydSrc/SinkType"), (IntRows{{10}, {10}, {21}, {21}, {10}, {10}}));
  EXPECT_EQ(f.ints("ClHydSrc/CellsAll"), (IntRows{{0}, {1}, {2}, {3}, {4}, {5}}));
  // These are rows of CellData/NumValue, not cell numbers: cells 0, 1, 4 and 5 point to q's row 1,
  // cells 2 and 3 to rain's row 0.
  EXPECT_EQ(f.ints("ClHydSrc/CellData"), (IntRows{{1}, {1}, {0}, {0}, {1}, {1}}));
  EXPECT_EQ(f.scalar("ClInterp/set"), 1);
  // The single request reads series 0 and belongs to source 1; the constant source has no row
  // here.
  EXPECT_EQ(f.ints("ClInterp/KeyPostn"), (IntRows{{0, 0}}));
  EXPECT_EQ(f.scalar("ClInterp/InSeries"), 0);
  EXPECT_EQ(f.scalar("ClInterp/CellData"), 1);
  EXPECT_EQ(f.ints("ClModDat/ModfInfo"), (IntRows{{7, 1, 0, 0, 0, 0, 0}, {6, 1, 0, 0, 0, 0, 0}}));
  // Material ids are stored counted from zero: rain's "rock" (id 2) becomes 1 and q's "bed" (id 1)
  // becomes 0.
  EXPECT_EQ(f.ints("ClModDat/MatIDRgn"), (IntRows{{1}, {0}}));
  EXPECT_EQ(f.ints("ClModDat/CellData"), (IntRows{{0}, {1}}));
  // The size counts single values, not pairs: two lines of two numbers give 4.
  EXPECT_EQ(f.scalar("InSeries/ListSize"), 4);
}

// A hydraulic (0, code 21) and a morphological source (1, code 32) share "rock"; a
// hydraulic and a morphological boundary share the nodestring inflow.
TEST(SetupSources, MorphologicalSourceOnFixedBedRegion) {
  nlohmann::json m = twoRegionModel();
  nlohmann::json& v = velmaro(m);
  addMorphology(v);
  v["HYDRAULICS"]["SOURCE"] = nlohmann::json::parse(
      R"([{"name": "rain", "type": "distributed", "sink": "available", "data": 12.5, "region_name": "rock"}])");
  v["MORPHOLOGY"]["SOURCE"] = nlohmann::json::parse(
      R"([{"name": "dump", "type": "total", "sink": "infinity", "data": 0.01, "region_name": "rock"}])");
  // Both families name the same nodestring, which is allowed because each family keeps its own
  // edge list, EdgHydBC and EdgMorBC.
  v["HYDRAULICS"]["BOUNDARY"]["STANDARD"] = nlohmann::json::parse(
      R"([{"name": "in", "string_name": "inflow", "type": "uniform_in", "discharge": 5.0, "slope": 0.001}])");
  v["MORPHOLOGY"]["BEDLOAD"]["BOUNDARY"]["STANDARD"] = nlohmann::json::parse(
      R"([{"name": "eq", "string_name": "inflow", "type": "equilibrium_in", "reference_bed_elevation": 0.9}])");
  const testutil::TempDir dir = scenario(m, channelMesh(false, true));
  const auto r = run(dir);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // Six triangles have 18 sides, which makes 5 inner edges counted twice and 8 outer ones. The 5
  // matches the exner edges; the 8 less the inflow edge leaves 7 sediment walls, the outflow among
  // them since it has no morphological boundary.
  expectLines(r.out,
              {" -> found a source: morphology/[0]/dump\n", " -> Number of hydraulic source cells: 2\n",
               " -> Number of morphology source cells: 2\n", " -> Number of exner edges: 5\n",
               " -> Number of sediment wall boundary edges: 7\n", " -> Number of Morphology Boundary Conditions: 1\n"});
  const SetupFile f(dir + "/setup.h5");
  const double U = UNSET;
  EXPECT_EQ(f.ints("ClHydSrc/CellsAll"), (IntRows{{2}, {3}}));
  EXPECT_EQ(f.ints("ClMorSrc/CellsAll"), (IntRows{{2}, {3}}));
  EXPECT_EQ(f.ints("ClMorSrc/SinkType"), (IntRows{{32}, {32}}));
  // Sources of both families share one CellData table, hydraulic ones first, so the only
  // morphological source has row 1 and not 0.
  EXPECT_EQ(f.ints("ClMorSrc/CellData"), (IntRows{{1}, {1}}));
  // Positions in the list of fixed-bed cells, not cell numbers: cells 2 and 3 are its entries 0
  // and 1.
  EXPECT_EQ(f.ints("ClMorSrc/CellsFix"), (IntRows{{0}, {1}}));
  EXPECT_EQ(f.doubles("CellData/NumValue"), (DoubleRows{{12.5, U}, {0.01, U}}));
  // The rows equal those of the previous test although source 1 is now morphological, so the
  // family does not show here.
  EXPECT_EQ(f.ints("ClModDat/ModfInfo"), (IntRows{{7, 1, 0, 0, 0, 0, 0}, {6, 1, 0, 0, 0, 0, 0}}));
  // Boundary 0 hydraulic, boundary 1 morphological, both on e4 (sign -1 with "left").
  EXPECT_EQ(f.ints("EdgHydBC/HydBType"), (IntRows{{100, -1}}));
  EXPECT_EQ(f.scalar("EdgHydBC/EdgeData"), 0);
  EXPECT_EQ(f.scalar("EdgMorBC/EdgesAll"), 4);
  EXPECT_EQ(f.ints("EdgMorBC/MorBType"), (IntRows{{400, -1}}));
  // The boundary data table is shared in the same way: the hydraulic boundary takes row 0 and the
  // morphological one row 1.
  EXPECT_EQ(f.scalar("EdgMorBC/EdgeData"), 1);
  // The meaning of a column depends on the boundary's type: the first holds the discharge 5.0 for
  // uniform_in but the reference bed elevation 0.9 for equilibrium_in. Columns a type does not use
  // stay unset.
  EXPECT_EQ(f.doubles("EdgeData/NumValue"), (DoubleRows{{5.0, 0.001, U, U, U, U, U}, {0.9, U, U, U, U, U, U}}));
}

// The limit is one source per region within a family, whatever the types: total and distributed
// still collide here, while the test above lets a hydraulic and a morphological source share
// "rock".
TEST(SetupSources, TwoSourcesOfAFamilyOnOneRegion) {
  nlohmann::json m = twoRegionModel();
  velmaro(m)["HYDRAULICS"]["SOURCE"] = nlohmann::json::parse(R"([
    {"name": "a", "type": "total", "data": 1.0, "region_name": "rock"},
    {"name": "b", "type": "distributed", "data": 1.0, "region_name": "rock"}])");
  // The message names the later source, b at index 1, since the conflict appears only when the
  // second one claims the region.
  expectRefused(m, channelMesh(false, true),
                " -> non-valid source definition:\n -> hydraulics/[1]/b\n -> multiple SRC defined on region <rock>\n",
                "two sources on rock");
}
