// Boundary definitions end to end: the setup program on the example channel, checked
// against values worked out by hand from the mesh (see Scenario.h for its numbering).
#include <gtest/gtest.h>

#include "setup_boundaries/Scenario.h"

using namespace boundaries;

namespace {

// The heading sits behind a # because a bare word in a series file ends the run. The rest mixes a
// trailing comment with a semicolon separator, and three pairs give the six numbers expected in
// InSeries/ListSize.
const std::string SERIES = "# time discharge\n0 10\n3600 20  # peak\n7200;5\n";

// Edits a copy of the example model through the reference v and returns it with both outer
// nodestrings carrying a boundary. The discharge file is named without a folder, so the caller has
// to write q.txt into the directory the program runs in.
nlohmann::json inflowOutflowModel(const std::string& direction) {
  nlohmann::json m = exampleModel();
  nlohmann::json& v = velmaro(m);
  for (auto& s : v["GEOMETRY"]["STRINGDEF"]) s["upstream_direction"] = direction;
  // uniform_in is refused without friction, as the friction case of RefusedDefinitions shows, so
  // this block has to be there for the run to succeed.
  v["HYDRAULICS"]["FRICTION"] = {{"type", "manning"}, {"default_friction", 0.03}};
  v["HYDRAULICS"]["BOUNDARY"]["STANDARD"] = nlohmann::json::parse(R"([
    {"name": "in", "string_name": "inflow", "type": "uniform_in", "discharge_file": "q.txt", "slope": 0.001},
    {"name": "out", "string_name": "outflow", "type": "uniform_out", "slope": 0.002}])");
  return m;
}

}  // namespace

// inflow runs 1 -> 5 against e4's first halfedge (5 -> 1, cell 1 on its left), outflow runs
// 4 -> 8 along e10 (cell 4 on its left): signs -1 and +1 with "left", negated with "right";
// a boundary edge keeps its one cell either way.
TEST(SetupBoundaries, UniformInflowFromSeriesAndUniformOutflow) {
  // Turning every nodestring round must flip the signs and leave edges, cells and data rows alone,
  // so only the HydBType and EdgeSign expectations depend on d.
  for (const std::string direction : {"left", "right"}) {
    const int d = direction == "left" ? 1 : -1;
    const testutil::TempDir dir = scenario(inflowOutflowModel(direction), channelMesh(), {{"q.txt", SERIES}});
    const auto r = run(dir);
    // A failed run leaves nothing worth reading, so the test stops here and shows both output
    // streams.
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // The three edge counts split the 13 mesh edges: 5 inside (e1, e2, e6, e7, e11), 2 under the
    // nodestrings (e4, e10) and the other 6 on the outline, which become walls.
    expectLines(
        r.out,
        {" -> Number of Series files: 1\n", " -> found a boundary condition: hydraulics/STANDARD[0]/in\n",
         " -> found a boundary condition: hydraulics/STANDARD[1]/out\n", " -> Total number of boundary data: 2\n",
         " -> Number of BC interpolations: 1\n", " -> Number of edge based data modifications: 1\n",
         " -> Number of shallow water edges: 5\n", " -> Number of wall boundary edges: 6\n",
         " -> Number of boundary edges: 2\n", " -> Number of Hydraulic Boundary Conditions: 2\n"});
    const SetupFile f(dir + "/setup.h5");
    EXPECT_EQ(f.scalar("EdgHydBC/set"), 2);
    EXPECT_EQ(f.ints("EdgHydBC/EdgesAll"), (IntRows{{4}, {10}}));
    // Each row is a type code and a sign. With "left" the inflow edge e4 gets 100 and -1 and the
    // outflow edge e10 gets 104 and +1.
    EXPECT_EQ(f.ints("EdgHydBC/HydBType"), (IntRows{{100, -d}, {104, d}})) << direction;
    EXPECT_EQ(f.ints("EdgHydBC/CellsAll"), (IntRows{{1, 1}, {4, 4}}));
    // Index of the EdgeData row that each boundary edge uses: e4 takes row 0 of "in", e10 row 1 of
    // "out".
    EXPECT_EQ(f.ints("EdgHydBC/EdgeData"), (IntRows{{0}, {1}}));
    EXPECT_EQ(f.scalar("EdgeData/set"), 2);
    const double U = UNSET;
    // Slot 0 of the inflow row stays unset because its discharge comes from the series, and slot 2
    // because the modification below fills it. The outflow row has its slope in slot 0, so a slot
    // number has a meaning only together with the boundary type.
    EXPECT_EQ(f.doubles("EdgeData/NumValue"), (DoubleRows{{U, 0.001, U, U, U, U, U}, {0.002, U, U, U, U, U, U}}));
    EXPECT_EQ(f.scalar("InSeries/set"), 1);
    const auto series = f.doubles("InSeries/NumValue");
    ASSERT_EQ(series.size(), 1u);
    // A series row has a fixed width of 12000 and is padded with the unset marker. ListSize counts
    // the numbers in use, 6 for three pairs, and not the pairs.
    ASSERT_EQ(series[0].size(), 12000u);
    EXPECT_EQ(std::vector<double>(series[0].begin(), series[0].begin() + 7),
              (std::vector<double>{0, 10, 3600, 20, 7200, 5, U}));
    EXPECT_EQ(series[0].back(), U);
    EXPECT_EQ(f.scalar("InSeries/ListSize"), 6);
    // Series 0 over time (key 0) into entry 0 of boundary 0, keyed by nodestring 0.
    EXPECT_EQ(f.scalar("EdInterp/set"), 1);
    // A map of one entry is read as a scalar, but this dataset has two columns (key, slot) and
    // stays a table even with one row.
    EXPECT_EQ(f.ints("EdInterp/KeyPostn"), (IntRows{{0, 0}}));
    EXPECT_EQ(f.scalar("EdInterp/InSeries"), 0);
    EXPECT_EQ(f.scalar("EdInterp/NodeStrg"), 0);
    EXPECT_EQ(f.scalar("EdInterp/EdgeData"), 0);
    // Type 1 written into entry 2 from entry 0.
    EXPECT_EQ(f.scalar("EdModDat/set"), 1);
    // Seven columns: type, target slot and five source slots padded with 0. A source slot 0 and
    // padding look the same here, so the type has to tell how many sources count.
    EXPECT_EQ(f.ints("EdModDat/ModfInfo"), (IntRows{{1, 2, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(f.ints("EdModDat/NodeStrg"), (IntRows{{0, 0}}));
    EXPECT_EQ(f.scalar("EdModDat/EdgeData"), 0);
    // Rows are padded with 0, which is also a valid edge number. ListSize below, 1 for each
    // nodestring, is what separates e0 from padding.
    EXPECT_EQ(f.leading("NodeStrg/EdgesAll", 2), (IntRows{{4, 0}, {10, 0}}));
    EXPECT_EQ(f.leading("NodeStrg/EdgeSign", 2), (IntRows{{-d, 0}, {d, 0}}));
    EXPECT_EQ(f.leading("NodeStrg/CellsAll", 2), (IntRows{{1, 0}, {4, 0}}));
    // Each nodestring is a single edge along one 10 m side of a square.
    EXPECT_EQ(f.doubles("NodeStrg/TotalLen"), (DoubleRows{{10.0}, {10.0}}));
    EXPECT_EQ(f.ints("NodeStrg/ListSize"), (IntRows{{1}, {1}}));
  }
}

// A weir links outflow (upstream, odd code 323) to inflow (downstream, even 322); a wall
// stands on the internal line mid (2 -> 6 along e1, cells 0 | 3). Boundary 0 is the INTERNAL
// one, boundary 1 the LINKED one (classes in the order STANDARD, INTERNAL, LINKED).
TEST(SetupBoundaries, LinkedWeirAndInternalWall) {
  // The example is used without a friction block, which none of the boundary types here asks for.
  nlohmann::json m = exampleModel();
  nlohmann::json& v = velmaro(m);
  // The name has to be in the model and in the mesh: this entry pairs with the NS line that
  // channelMesh(true) appends. A name found only in the model is refused.
  v["GEOMETRY"]["STRINGDEF"].push_back({{"name", "mid"}, {"upstream_direction", "left"}});
  v["HYDRAULICS"]["BOUNDARY"] = nlohmann::json::parse(R"({
    "LINKED": [{"name": "weir", "string_name": "outflow", "string_name_downstream": "inflow",
                "type": "weir_linked_constant", "weir_elevation": 0.5, "poleni_factor": 0.75}],
    "INTERNAL": [{"name": "wall", "string_name": "mid", "type": "wall_internal"}]})");
  const testutil::TempDir dir = scenario(m, channelMesh(true));
  const auto r = run(dir);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // The edges still add up to 13, but e1 has moved from the shallow water edges to the boundary
  // edges, giving 4 + 6 + 3. The line for poleni_factor appears although the model sets it,
  // because 0.75 equals the default.
  expectLines(r.out, {" -> found a boundary condition: hydraulics/INTERNAL[0]/wall\n",
                      " -> found a boundary condition: hydraulics/LINKED[0]/weir\n",
                      " -> default value for tag <poleni_factor> in <hydraulics/LINKED[0]/weir> : 0.75\n",
                      " -> default value for tag <dummy> in <hydraulics/LINKED[0]/weir> : 0\n",
                      " -> Number of shallow water edges: 4\n", " -> Number of wall boundary edges: 6\n",
                      " -> Number of boundary edges: 3\n", " -> Number of BC interpolations: 0\n"});
  const SetupFile f(dir + "/setup.h5");
  // Rows follow ascending edge numbers and not the order of the boundaries, so the wall on e1
  // comes first and the two weir edges come after it.
  EXPECT_EQ(f.ints("EdgHydBC/EdgesAll"), (IntRows{{1}, {4}, {10}}));
  // inflow runs against its edge, which gives -1 for the downstream code 322 on e4. outflow runs
  // along e10 and gives +1 for 323.
  EXPECT_EQ(f.ints("EdgHydBC/HydBType"), (IntRows{{220, 1}, {322, -1}, {323, 1}}));
  EXPECT_EQ(f.ints("EdgHydBC/CellsAll"), (IntRows{{0, 3}, {1, 1}, {4, 4}}));
  // Both weir edges point to row 1: a linked boundary has one data row shared by its two sides.
  EXPECT_EQ(f.ints("EdgHydBC/EdgeData"), (IntRows{{0}, {1}, {1}}));
  // The inner edges without e1. An edge under an internal boundary must not be listed here as
  // well, or it would be in both sets.
  EXPECT_EQ(f.ints("EdgesSWE/EdgesAll"), (IntRows{{2}, {6}, {7}, {11}}));
  const double U = UNSET;
  // The wall has no values, yet it keeps a row of its own, so row numbers match boundary numbers.
  // In the weir row the 0.0 in slot 2 is the default of <dummy>, and slots 3 and 4 are left to the
  // modifications.
  EXPECT_EQ(f.doubles("EdgeData/NumValue"), (DoubleRows{{U, U, U, U, U, U, U}, {0.5, 0.75, 0.0, U, U, U, U}}));
  // Type 3 fills slot 3 from slots 0, 1 and 2, the three constants of the weir row. Type 9 fills
  // the next slot, 4.
  EXPECT_EQ(f.ints("EdModDat/ModfInfo"), (IntRows{{3, 3, 0, 1, 2, 0, 0}, {9, 4, 0, 0, 0, 0, 0}}));
  EXPECT_EQ(f.ints("EdModDat/NodeStrg"), (IntRows{{1, 0}, {1, 0}}));
  EXPECT_EQ(f.ints("EdModDat/EdgeData"), (IntRows{{1}, {1}}));
  // With no entries the set count is still written as 0 but the table is absent, so code reading
  // the file has to look at the count first.
  EXPECT_EQ(f.scalar("EdInterp/set"), 0);
  EXPECT_FALSE(f.has("EdInterp/KeyPostn"));
  EXPECT_EQ(f.scalar("InSeries/set"), 0);
  // Nodestrings keep their own order (inflow, outflow, mid), unlike the boundary edges above,
  // which are sorted by edge.
  EXPECT_EQ(f.leading("NodeStrg/EdgesAll", 1), (IntRows{{4}, {10}, {1}}));
  // A nodestring holds one cell for each edge, so mid shows cell 0 only, while EdgHydBC lists both
  // 0 and 3 for e1.
  EXPECT_EQ(f.leading("NodeStrg/CellsAll", 1), (IntRows{{1}, {4}, {0}}));
}

// Each case makes one change to a fresh example model, so the refusal can be traced to that change
// alone.
TEST(SetupBoundaries, RefusedDefinitions) {
  struct Case {
    std::string name;
    // Receives the VELMARO_2D block and not the whole command file.
    std::function<void(nlohmann::json&)> change;
    // Part of the expected error text. It may stop early, for instance before a source line number
    // or a directory, which differ between builds and runs.
    std::string message;
  };
  // The second of two boundaries on one nodestring is the one reported, hence STANDARD[1]/b.
  const Case cases[] = {
      {"two boundaries on one nodestring",
       [](nlohmann::json& v) {
         v["HYDRAULICS"]["BOUNDARY"]["STANDARD"] = nlohmann::json::parse(R"([
           {"name": "a", "string_name": "inflow", "type": "zero_gradient_out"},
           {"name": "b", "string_name": "inflow", "type": "zero_gradient_out"}])");
       },
       " -> non-valid boundary definition:\n -> hydraulics/STANDARD[1]/b\n -> multiple BC defined on ns <inflow>\n"},
      {"friction needed",
       [](nlohmann::json& v) {
         // The discharge is a constant, so no series file is needed and the lack of friction is
         // the one obstacle.
         v["HYDRAULICS"]["BOUNDARY"]["STANDARD"] = nlohmann::json::parse(
             R"([{"name": "in", "string_name": "inflow", "type": "uniform_in", "discharge": 5.0, "slope": 0.001}])");
       },
       " -> Boundary type of <hydraulics/STANDARD[0]/in> requires friction to be activated., in file: "
       "src/Velmaro/setup/processing/BCData on line"},
      {"missing series file",
       [](nlohmann::json& v) {
         // expectRefused writes only the mesh and the model, so none.txt does not exist in the run
         // directory.
         v["HYDRAULICS"]["BOUNDARY"]["STANDARD"] = nlohmann::json::parse(
             R"([{"name": "h", "string_name": "outflow", "type": "hqrelation_out", "hqrelation_file": "none.txt"}])");
       },
       " -> unable to read file <none.txt>: cannot open it (file names are relative to the working directory "},
      {"nodestring not in the mesh",
       [](nlohmann::json& v) {
         // The nodestring is declared in the model, but the mesh has no NS line called ghost.
         v["GEOMETRY"]["STRINGDEF"].push_back({{"name", "ghost"}, {"upstream_direction", "left"}});
         v["HYDRAULICS"]["BOUNDARY"]["STANDARD"] =
             nlohmann::json::parse(R"([{"name": "g", "string_name": "ghost", "type": "zero_gradient_out"}])");
       },
       " -> nodestring <ghost> not defined, in file: src/Velmaro/setup/processing/BCData on line"},
  };
  for (const Case& c : cases) {
    nlohmann::json m = exampleModel();
    c.change(velmaro(m));
    expectRefused(m, channelMesh(), c.message, c.name);
  }
}

// Every boundary type the schema allows: its code and sign on each of its edges, the
// constant values of its data row and the series that fill the others, each with its key
// (0 time, 2 mean water surface), the slot it fills and the nodestring whose state gives the
// key. STANDARD items stand on outflow (e10, nodestring 1), INTERNAL ones on mid (e1,
// nodestring 2), LINKED ones link mid (upstream, odd code) to outflow (even code). A rating
// curve is keyed by the level at its own upstream line, a time series by the time.
TEST(SetupBoundaries, EveryTypeComposesItsRow) {
  const double U = UNSET;
  // The first two are key codes and the last two are nodestring indices. LEVEL and MID are both 2
  // but stand in different columns of a series entry.
  constexpr int TIME = 0, LEVEL = 2, OUTFLOW = 1, MID = 2;
  struct Case {
    // Chooses the block that receives the item, bedload or hydraulics, and with it the table the
    // types are read from.
    bool morphology;
    // cls is the array the item goes into. item leaves out its name and nodestrings, which the
    // loop adds by class.
    std::string cls, item;
    // One row (code, sign) for each edge in ascending order. LINKED items stand on e1 and e10 with
    // mid upstream, so the odd code comes first, the reverse of the weir test above.
    IntRows types;
    // Only the leading slots. The loop pads with the unset marker to 7, so {1.3, U} and {1.3}
    // would mean the same.
    std::vector<double> row;
    IntRows series = {};  // key, slot, nodestring
  };
  const Case cases[] = {
      {false, "STANDARD", R"({"type": "uniform_in", "discharge": 5.0, "slope": 0.001})", {{100, 1}}, {5.0, 0.001, U}},
      {false,
       "STANDARD",
       R"({"type": "froude_in", "discharge": 5.0, "froude_number": 0.5})",
       {{102, 1}},
       {5.0, 0.5, U}},
      {false, "STANDARD", R"({"type": "uniform_out", "slope": 0.002})", {{104, 1}}, {0.002, U}},
      {false,
       "STANDARD",
       R"({"type": "weir_out_constant", "weir_elevation": 0.9, "poleni_factor": 0.7})",
       {{106, 1}},
       {0.9, 0.7, 0.0, U}},
      {false,
       "STANDARD",
       R"({"type": "weir_out_dynamic", "weir_elevation_file": "hq.txt", "poleni_a": 0.6, "poleni_b": 0.08})",
       {{108, 1}},
       {U, 0.6, 0.08, U},
       {{TIME, 0, OUTFLOW}}},
      {false,
       "STANDARD",
       R"({"type": "hqrelation_out", "hqrelation_file": "hq.txt"})",
       {{110, 1}},
       {U, U},
       {{LEVEL, 0, OUTFLOW}}},
      {false, "STANDARD", R"({"type": "zero_gradient_out"})", {{112, 1}}, {U}},
      {false,
       "STANDARD",
       R"({"type": "zhydrograph", "wse": 1.1, "inflowPossible": "false"})",
       {{114, 1}},
       {1.1, 0.0, U}},
      {false,
       "INTERNAL",
       R"({"type": "hqrelation_internal", "hqrelation_file": "hq.txt"})",
       {{216, 1}},
       {U, U},
       {{LEVEL, 0, MID}}},
      {false, "INTERNAL", R"({"type": "dynamic_wall_internal", "collapse_time": 100.0})", {{218, 1}}, {100.0, U}},
      {false, "INTERNAL", R"({"type": "wall_internal"})", {{220, 1}}, {U}},
      {false,
       "LINKED",
       R"({"type": "weir_linked_constant", "weir_elevation": 0.9, "poleni_factor": 0.7})",
       {{323, 1}, {322, 1}},
       {0.9, 0.7, 0.0, U, U}},
      {false,
       "LINKED",
       R"({"type": "weir_linked_dynamic", "weir_elevation": 0.9, "poleni_a": 0.6, "poleni_b": 0.08})",
       {{325, 1}, {324, 1}},
       {0.9, 0.6, 0.08, U, U}},
      {false,
       "LINKED",
       R"({"type": "hqrelation_linked", "hqrelation_file": "hq.txt"})",
       {{327, 1}, {326, 1}},
       {U, U, U},
       {{LEVEL, 0, MID}}},
      {false,
       "LINKED",
       R"({"type": "2way_hqrelation_linked", "hqrelation_file": "hq.txt", "hqrelation2_file": "hq2.txt",
           "wse_up": 1.2, "time_lag": 5.0, "wse_down": 1.0})",
       {{329, 1}, {328, 1}},
       {U, U, 1.2, 5.0, 1.0, U, U},
       {{LEVEL, 0, MID}, {LEVEL, 1, MID}}},
      {false, "LINKED", R"({"type": "zhydrograph_linked", "wse_up": 1.3})", {{331, 1}, {330, 1}}, {1.3, U}},
      {true, "STANDARD", R"({"type": "equilibrium_in", "reference_bed_elevation": 0.9})", {{400, 1}}, {0.9}},
      {true, "STANDARD", R"({"type": "equilibrium_out", "reference_bed_elevation": 0.9})", {{402, 1}}, {0.9}},
      {true, "STANDARD", R"({"type": "sedimentograph", "sediment_discharge": 0.01})", {{404, 1}}, {0.01, U}},
      {true,
       "STANDARD",
       R"({"type": "sedimentograph_warea", "sediment_discharge_file": "hq.txt"})",
       {{406, 1}},
       {U, U},
       {{TIME, 0, OUTFLOW}}},
      {true, "STANDARD", R"({"type": "sedimentograph_conveyance", "sediment_discharge": 0.01})", {{408, 1}}, {0.01, U}},
      {true, "STANDARD", R"({"type": "transport_capacity", "boundary_factor": 1.0})", {{410, 1}}, {1.0, U}},
      {true, "STANDARD", R"({"type": "transport_capacity_warea", "boundary_factor": 1.0})", {{412, 1}}, {1.0, U}},
      {true, "STANDARD", R"({"type": "transport_capacity_conveyance", "boundary_factor": 0.8})", {{414, 1}}, {0.8, U}},
  };
  for (const Case& c : cases) {
    nlohmann::json m = exampleModel();
    nlohmann::json& v = velmaro(m);
    // Every case gets the internal line, used or not, so nodestring indices are the same
    // throughout.
    v["GEOMETRY"]["STRINGDEF"].push_back({{"name", "mid"}, {"upstream_direction", "left"}});
    // The fixed bed that addMorphology sets up refers to the region "rock" by name, so the region
    // has to be defined.
    v["GEOMETRY"]["REGIONDEF"] = nlohmann::json::parse(R"([{"name": "rock", "index": [1]}])");
    addMorphology(v);
    // Only the morphology goes. The friction that addMorphology added stays, and uniform_in needs
    // it.
    if (!c.morphology) v.erase("MORPHOLOGY");
    nlohmann::json item = nlohmann::json::parse(c.item);
    item["name"] = "b";
    item["string_name"] = c.cls == "STANDARD" ? "outflow" : "mid";
    if (c.cls == "LINKED") item["string_name_downstream"] = "outflow";
    (c.morphology ? v["MORPHOLOGY"]["BEDLOAD"]["BOUNDARY"] : v["HYDRAULICS"]["BOUNDARY"])[c.cls] = {item};
    // Both files are written for every case. hq.txt serves as a rating curve or as a time series,
    // depending on the type that names it.
    const testutil::TempDir dir =
        scenario(m, channelMesh(true), {{"hq.txt", "0.5 0\n1.5 3\n"}, {"hq2.txt", "0.5 0\n1.5 1\n"}});
    const auto r = run(dir);
    ASSERT_EQ(r.status, 0) << c.item << r.err;
    const SetupFile f(dir + "/setup.h5");
    EXPECT_EQ(f.ints(c.morphology ? "EdgMorBC/MorBType" : "EdgHydBC/HydBType"), c.types) << c.item;
    std::vector<double> row = c.row;
    row.resize(7, U);
    // There is a single boundary, so the table must hold exactly one row, also when a linked item
    // covers two edges.
    EXPECT_EQ(f.doubles("EdgeData/NumValue"), DoubleRows{row}) << c.item;
    if (c.series.empty()) {
      EXPECT_FALSE(f.has("EdInterp/KeyPostn")) << c.item;
      continue;
    }
    // Rows of (key, slot). The nodestring for each one is in a separate map and is joined by index
    // below.
    const IntRows keys = f.ints("EdInterp/KeyPostn");
    // A map of one entry is stored as a scalar.
    const auto column = [&](const std::string& path) {
      return keys.size() == 1 ? IntRows{{f.scalar(path)}} : f.ints(path);
    };
    const IntRows lines = column("EdInterp/NodeStrg");
    // The loop below indexes lines by k, so a shorter map has to stop the test first.
    ASSERT_EQ(keys.size(), lines.size()) << c.item;
    IntRows series;
    // Rebuilds the layout of Case::series. For 2way_hqrelation_linked this gives {2, 0, 2} and {2,
    // 1, 2}: both curves use the level at mid, and they fill slots 0 and 1.
    for (std::size_t k = 0; k < keys.size(); ++k) series.push_back({keys[k][0], keys[k][1], lines[k][0]});
    EXPECT_EQ(series, c.series) << c.item;
    // Every entry fills the boundary's own row.
    for (const auto& target : column("EdInterp/EdgeData")) EXPECT_EQ(target, std::vector<int>{0}) << c.item;
  }
}
