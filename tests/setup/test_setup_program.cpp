// The setup program from outside: the example channel checked against values computed by
// hand from the geometry, levels, logging, threads, graph mode and refused inputs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "api/IH5Reader.h"
#include "common/RunProcess.h"
#include "dataio/Factory.h"

namespace {

const std::string PROGRAM = TORREX_SETUP_PROGRAM;
const std::string EXAMPLE = std::string(TORREX_TEST_SOURCE_DIR) + "/examples/channel";

// A fresh scenario directory holding the example channel, optionally with another model.
testutil::TempDir scenario(const std::string& model = "") {
  testutil::TempDir dir("torrex_setup");
  testutil::writeFile(dir + "/channel.2dm", testutil::readFile(EXAMPLE + "/channel.2dm"));
  testutil::writeFile(dir + "/model.json", model.empty() ? testutil::readFile(EXAMPLE + "/model.json") : model);
  return dir;
}

testutil::ProcessResult run(const std::string& dir, std::vector<std::string> args,
                            const std::vector<std::string>& env = {}) {
  args.insert(args.begin(), PROGRAM);
  return testutil::runProcess(args, dir, env);
}

bool exists(const std::string& path) { return std::ifstream(path).good(); }

// The example model with one more block below VELMARO_2D (or another change).
std::string exampleWith(const std::function<void(nlohmann::json&)>& change) {
  nlohmann::json m = nlohmann::json::parse(testutil::readFile(EXAMPLE + "/model.json"));
  change(m["SETUP"]["DOMAIN"]["VELMARO_2D"]);
  return m.dump(2);
}

std::vector<std::vector<int>> ints(api::IH5Reader* r, const std::string& path) { return r->readIntVecVec(path); }
std::vector<std::vector<double>> doubles(api::IH5Reader* r, const std::string& path) {
  return r->readDoubleVecVec(path);
}

}  // namespace

// Channel of 3 x 1 squares of 10 m, each cut into (b_i, b_i+1, t_i+1) and (b_i, t_i+1, t_i);
// nodes 0-3 along y = 0, 4-7 along y = 10. Edges are numbered as the faces create them:
// f0 (0,1,5): e0 0-1, e1 1-5, e2 5-0; f1 (0,5,4): e3 5-4, e4 4-0; f2 (1,2,6): e5, e6 2-6,
// e7 6-1; f3 (1,6,5): e8 6-5; f4 (2,3,7): e9, e10, e11 7-2; f5 (2,7,6): e12 7-6.
TEST(SetupProgram, ExampleChannelMatchesHandComputedValues) {
  const testutil::TempDir dir = scenario();
  const auto r = run(dir, {"-f", "model.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* line : {" -> Number of Nodes: 8", " -> Number of cells: 6", " -> Number of edges: 13",
                           " -> Number of shallow water edges: 5", " -> Number of wall boundary edges: 8",
                           " -> Number of NodeStrings: 2", " TORREX successfully processed all necessary jobs!"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  std::unique_ptr<api::IH5Reader> h5(dataio::Factory::createH5Reader(dir + "/setup.h5"));
  api::IH5Reader* f = h5.get();
  EXPECT_EQ(ints(f, "CellsAll/Topology"),
            (std::vector<std::vector<int>>{{0, 1, 5}, {0, 5, 4}, {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}}));
  EXPECT_EQ(doubles(f, "NodesAll/Coordnts")[5], (std::vector<double>{10, 10, 0.99}));
  for (auto& row : doubles(f, "CellsAll/GeomArea")) EXPECT_EQ(row[0], 50.0);  // half of 10 x 10
  // Element elevations of the file: 1 - 0.001 x at the centroids (20/3, 10/3, 50/3, 40/3, 80/3, 70/3).
  const double xc[] = {20.0 / 3, 10.0 / 3, 50.0 / 3, 40.0 / 3, 80.0 / 3, 70.0 / 3};
  const auto bed = doubles(f, "CellsAll/BottomEl");
  for (int c = 0; c < 6; ++c) EXPECT_NEAR(bed[c][0], 1.0 - 0.001 * xc[c], 1e-12);
  EXPECT_EQ(
      ints(f, "EdgesAll/CellsAll"),
      (std::vector<std::vector<int>>{
          {0, 0}, {0, 3}, {0, 1}, {1, 1}, {1, 1}, {2, 2}, {2, 5}, {2, 3}, {3, 3}, {4, 4}, {4, 4}, {4, 5}, {5, 5}}));
  // Normal (dy, -dx) / length of the first halfedge: e0 (0,0)->(10,0), e1 (10,0)->(10,10),
  // e2 (10,10)->(0,0), e3 (10,10)->(0,10), e4 (0,10)->(0,0).
  const auto normal = doubles(f, "EdgesAll/NormVect");
  const double s = 1.0 / std::sqrt(2.0);
  const double expected[5][2] = {{0, -1}, {1, 0}, {-s, s}, {0, 1}, {-1, 0}};
  for (int e = 0; e < 5; ++e)
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(normal[e][k], expected[e][k], 1e-15) << e << "," << k;
  // Edge walk from the third node to the first, shared edges first.
  EXPECT_EQ(ints(f, "CellsAll/EdgesAll"),
            (std::vector<std::vector<int>>{{2, 1, 0}, {2, 4, 3}, {7, 6, 5}, {1, 7, 8}, {11, 9, 10}, {6, 11, 12}}));
  EXPECT_EQ(ints(f, "CellsAll/EdgeSign"),
            (std::vector<std::vector<int>>{{1, 1, 1}, {-1, 1, 1}, {1, 1, 1}, {-1, -1, 1}, {1, 1, 1}, {-1, -1, 1}}));
  EXPECT_EQ(f->readIntScalar("EdgesSWE/set"), 5);
  EXPECT_EQ(ints(f, "EdgesSWE/EdgesAll"), (std::vector<std::vector<int>>{{1}, {2}, {6}, {7}, {11}}));
  EXPECT_EQ(ints(f, "EdgesSWE/CellsAll"), (std::vector<std::vector<int>>{{0, 3}, {0, 1}, {2, 5}, {2, 3}, {4, 5}}));
  EXPECT_EQ(f->readIntScalar("EdgHydWL/set"), 8);
  EXPECT_EQ(ints(f, "EdgHydWL/EdgesAll"), (std::vector<std::vector<int>>{{0}, {3}, {4}, {5}, {8}, {9}, {10}, {12}}));
  EXPECT_EQ(ints(f, "EdgHydWL/CellsAll"), (std::vector<std::vector<int>>{{0}, {1}, {1}, {2}, {3}, {4}, {4}, {5}}));
  EXPECT_EQ(f->readStrVec("NodeStrg/StrNames"), (std::vector<std::string>{"inflow", "outflow"}));
  // hydraulics_aggr: InitCellHydFeatures (once), TimeStepCalculation, HydWallBFluxes,
  // HydInternalFluxes, Update (every step); with the nodestrings, whose states are outputs
  // without any boundary, hyd_boundary_aggr: NodeStringStateCalc, EdgeDataInterpolation,
  // EdgeDataModification, HydBoundaryFluxes (every step; the last three find nothing to do).
  EXPECT_EQ(ints(f, "kernels/ID"), (std::vector<std::vector<int>>{{0}, {3}, {4}, {5}, {7}, {11}, {13}, {15}, {21}}));
  const auto plans = doubles(f, "kernels/execution");
  ASSERT_EQ(plans.size(), 9u);
  EXPECT_EQ(plans[0], (std::vector<double>{0, 0, 0}));
  for (int k = 1; k < 9; ++k) EXPECT_EQ(plans[k], (std::vector<double>{0, 0, DBL_MAX}));
  const std::string archived = f->readStrVec(".config/model")[0];
  EXPECT_EQ(archived, nlohmann::json::parse(testutil::readFile(EXAMPLE + "/model.json")).dump());
  EXPECT_EQ(f->readDoubleScalar("Parameters/DTmax"), 10.0);
}

TEST(SetupProgram, ValidationLevelAndLogLevelOne) {
  const testutil::TempDir dir = scenario();
  const auto v = run(dir, {"-f", "model.json", "-p", "0"});
  EXPECT_EQ(v.status, 0) << v.err;
  EXPECT_NE(v.out.find(" -> generating the content from the model components ..."), std::string::npos);
  EXPECT_NE(v.out.find(" -> successfully validated the input file <model.json>"), std::string::npos);
  EXPECT_EQ(v.out.find("creating the hdf5 file"), std::string::npos);
  EXPECT_FALSE(exists(dir + "/setup.h5"));

  const auto l = run(dir, {"-f", "model.json", "-l", "1", "-o", "logged.h5"});
  ASSERT_EQ(l.status, 0) << l.err;
  std::map<std::string, int> seen;
  const std::regex line(" -> processing content <(\\d+)> with name '[^']*' \\.\\.\\.");
  for (auto it = std::sregex_iterator(l.out.begin(), l.out.end(), line); it != std::sregex_iterator(); ++it)
    ++seen[(*it)[1]];
  EXPECT_GT(seen.size(), 30u);
  for (auto& s : seen) EXPECT_EQ(s.second, 2) << "content " << s.first << " once per pass";

  const auto bad = run(dir, {"-f", "model.json", "-p", "2"});
  EXPECT_EQ(bad.status, 1);
}

// Every dataset and attribute bit for bit, on the example channel and on the river example's
// 2752 gmsh cells (elements in gmsh's order, regions, boundaries and an inflow series).
// The example channel lengthened to nx x ny squares of 10 m: large enough that the setup
// prepares its arrays' pages on several threads.
std::string longChannel(int nx, int ny) {
  std::ostringstream m;
  m << "MESH2D\nNUM_MATERIALS_PER_ELEM 2\n";
  auto node = [&](int i, int j) { return j * (nx + 1) + i + 1; };
  int element = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const double z = 1.0 - 0.001 * (10 * i + 5);
      m << "E3T " << ++element << " " << node(i, j) << " " << node(i + 1, j) << " " << node(i + 1, j + 1) << " 1 " << z
        << "\n";
      m << "E3T " << ++element << " " << node(i, j) << " " << node(i + 1, j + 1) << " " << node(i, j + 1) << " 1 " << z
        << "\n";
    }
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) m << "ND " << node(i, j) << " " << 10 * i << " " << 10 * j << " 1\n";
  m << "NS " << node(0, 0) << " -" << node(0, 1) << " inflow\nNS " << node(nx, 0) << " -" << node(nx, 1)
    << " outflow\n";
  return m.str();
}

TEST(SetupProgram, SetupFileDoesNotDependOnThreads) {
  for (const std::string example : {"channel", "river", "long channel"}) {
    const testutil::TempDir dir("torrex_setup_threads");
    const std::string source =
        std::string(TORREX_TEST_SOURCE_DIR) + "/examples/" + (example == "long channel" ? "channel" : example);
    for (const auto& file : std::filesystem::directory_iterator(source))
      std::filesystem::copy(file.path(), dir + ("/" + file.path().filename().string()));
    if (example == "long channel") testutil::writeFile(dir + "/channel.2dm", longChannel(600, 60));
    ASSERT_EQ(run(dir, {"-f", "model.json", "-n", "1", "-o", "one.h5"}).status, 0) << example;
    for (const std::string threads : {"3", "8"}) {
      const auto several = run(dir, {"-f", "model.json", "-n", threads, "-o", "several.h5"});
      ASSERT_EQ(several.status, 0) << example << several.err;
      const auto diff = testutil::runProcess({"h5diff", dir + "/one.h5", dir + "/several.h5"});
      EXPECT_EQ(diff.status, 0) << example << " on " << threads << " threads: " << diff.out;
    }
  }
  const testutil::TempDir dir = scenario();
  EXPECT_EQ(run(dir, {"-f", "model.json", "-n", "0", "-o", "zero.h5"}).out.find(" -> running on 1 threads") !=
                std::string::npos,
            true);
}

TEST(SetupProgram, GraphModeWritesThreeFilesAndNeedsDot) {
  const testutil::TempDir dir = scenario();
  testutil::writeFile(dir + "/graph.dot", "stale");
  const auto g = run(dir, {"-f", "model.json", "-g"});
  ASSERT_EQ(g.status, 0) << g.err;
  for (const char* file : {"/SetupContents.pdf", "/ModelComponents.pdf", "/QZv3Data.json"})
    EXPECT_TRUE(exists(dir + file)) << file;
  EXPECT_FALSE(exists(dir + "/graph.dot"));
  EXPECT_FALSE(exists(dir + "/setup.h5"));
  const auto doc = nlohmann::json::parse(testutil::readFile(dir + "/QZv3Data.json"));
  EXPECT_EQ(doc.at("mesh").at("content").at("label"), "temp-content");
  EXPECT_TRUE(doc.at("mesh").at("component").is_null());
  EXPECT_EQ(doc.at("CellsAll/GeomArea").at("content").at("label"), "content");
  EXPECT_EQ(doc.at("hydraulics_aggr").at("component").at("label"), "aggregate");

  const testutil::TempDir bare = scenario();
  const auto n = run(bare, {"-f", "model.json", "-g"}, {"PATH=/nonexistent"});
  EXPECT_EQ(n.status, 1);
  EXPECT_NE(n.err.find(" -> 'dot' is not installed, in file: src/graph/DotBase on line"), std::string::npos) << n.err;
  EXPECT_FALSE(exists(bare + "/SetupContents.pdf"));
  EXPECT_FALSE(exists(bare + "/QZv3Data.json"));

  // A dot that answers -V but cannot draw: the run fails instead of reporting success.
  const testutil::TempDir broken = scenario();
  testutil::writeFile(broken + "/dot", "#!/bin/sh\n[ \"$1\" = \"-V\" ] && exit 0\nexit 3\n");
  ASSERT_EQ(chmod((broken + "/dot").c_str(), 0755), 0);
  const auto b = run(broken, {"-f", "model.json", "-g"}, {"PATH=" + broken});
  EXPECT_EQ(b.status, 1);
  EXPECT_NE(b.err.find(" -> 'dot' could not draw <SetupContents.pdf> (exit status 3)"), std::string::npos) << b.err;
  EXPECT_EQ(b.out.find("successfully processed all necessary jobs"), std::string::npos);
  EXPECT_FALSE(exists(broken + "/graph.dot"));
}

TEST(SetupProgram, GraphModeColoursContentsAndModelComponentsByTheirKind) {
  // A dot that draws by copying its input, so that the PDF files hold the graphs' dot text.
  const testutil::TempDir dir = scenario();
  testutil::writeFile(dir + "/dot", "#!/bin/sh\n[ \"$1\" = \"-V\" ] && exit 0\nexec /bin/cp \"$1\" \"$5\"\n");
  ASSERT_EQ(chmod((dir + "/dot").c_str(), 0755), 0);
  const auto g = run(dir, {"-f", "model.json", "-g"}, {"PATH=" + dir.path()});
  ASSERT_EQ(g.status, 0) << g.err;
  const auto doc = nlohmann::json::parse(testutil::readFile(dir + "/QZv3Data.json"));
  const auto colours = [](const std::string& dotText) {
    std::map<std::string, std::vector<std::string>> byLabel;  // label -> fill colours
    const std::regex node(R"re(n\d+ \[label="(.*)",fillcolor="([^"]*)"\];)re");
    std::istringstream lines(dotText);
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      if (std::regex_match(line, m, node)) byLabel[m[1]].push_back(m[2]);
    }
    return byLabel;
  };

  // Contents: grey where a content stands for a model component, white for a temporary
  // one; a kernel plan is drawn as the kernel's row of "kernels/execution".
  const auto contents = colours(testutil::readFile(dir + "/SetupContents.pdf"));
  std::set<std::string> seen;
  int grey = 0, white = 0;
  for (const auto& item : doc.items()) {
    const nlohmann::json& content = item.value().at("content");
    if (content.is_null()) continue;
    const nlohmann::json& component = item.value().at("component");
    const bool plan = !component.is_null() && component.at("label") == "kernel";
    const std::string name = content.at("name");
    const std::string label = plan ? "kernels/execution/" + component.at("name").get<std::string>() : name;
    const auto found = std::find_if(contents.begin(), contents.end(),
                                    [&](const auto& node) { return node.first.rfind("{ " + label + " | ", 0) == 0; });
    ASSERT_NE(found, contents.end()) << label;
    EXPECT_EQ(found->second, std::vector<std::string>{component.is_null() ? "white" : "grey"}) << label;
    (component.is_null() ? white : grey) += 1;
    seen.insert(found->first);
  }
  EXPECT_EQ(seen.size(), contents.size()) << "every node is a content";
  EXPECT_GT(white, 0);
  EXPECT_GT(grey, 0);

  // Model components: the colour of each kind as its group default; a data array that only
  // the simulation holds (no setup content) in its own sky blue.
  const std::string model = testutil::readFile(dir + "/ModelComponents.pdf");
  for (const char* group : {"node [shape=record,fillcolor=\"#FFFFFF\"];", "node [fillcolor=\"#e69f00\"];",
                            "node [shape=circle,fillcolor=\"#d55e00\"];", "node [shape=record,fillcolor=\"#009e73\"];",
                            "node [shape=record,fillcolor=\"#0072b2\"];", "node [shape=record,fillcolor=\"#f0e442\"];",
                            "node [shape=record,fillcolor=\"#cc79a7\"];"})
    EXPECT_NE(model.find(group), std::string::npos) << group;
  std::multiset<std::string> simulationOnly, skyblue;
  for (const auto& item : doc.items())
    if (item.value().at("content").is_null() && !item.value().at("component").is_null() &&
        item.value().at("component").at("label") == "data")
      simulationOnly.insert(item.value().at("component").at("name").get<std::string>());
  for (const auto& node : colours(model))
    for (const std::string& colour : node.second) {
      EXPECT_EQ(colour, "#56b4e9") << node.first;
      skyblue.insert(node.first.substr(0, node.first.find(" | ")));
    }
  EXPECT_FALSE(simulationOnly.empty());
  EXPECT_EQ(skyblue, simulationOnly);
}

TEST(SetupProgram, AContentFailingWhileWritingLeavesNoSetupFileAndStatusOne) {
  const testutil::TempDir dir = scenario(exampleWith([](nlohmann::json& v) {
    v["GEOMETRY"]["REGIONDEF"] = nlohmann::json::array({{{"name", "bank"}, {"index", {7}}}});
  }));
  const auto r = run(dir, {"-f", "model.json"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(" -> MatID <7> in region 'bank' not valid"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("successfully processed all necessary jobs"), std::string::npos);
  EXPECT_FALSE(exists(dir + "/setup.h5"));
}

TEST(SetupProgram, FaultyMeshFileEndsTheRun) {
  const testutil::TempDir dir = scenario();
  std::string mesh = testutil::readFile(dir + "/channel.2dm");
  mesh.replace(mesh.find("E3T 1 1 2 6"), 11, "E3T 1 2 1 6");  // clockwise
  testutil::writeFile(dir + "/channel.2dm", mesh);
  const auto r = run(dir, {"-f", "model.json"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("element #1 (line 3 of the mesh file) is clockwise or has zero area"), std::string::npos)
      << r.err;
}

TEST(SetupProgram, MeshMadeByGmsh) {
  const testutil::TempDir dir("torrex_gmsh");
  const auto conv = testutil::runProcess(
      {"/usr/bin/python3", std::string(TORREX_TEST_SOURCE_DIR) + "/tests/setup/gmsh_to_2dm.py", dir});
  ASSERT_EQ(conv.status, 0) << conv.err;
  std::string model = testutil::readFile(EXAMPLE + "/model.json");
  model.replace(model.find("channel.2dm"), 11, "rect.2dm");
  model.replace(model.find("\"inflow\""), 8, "\"left\"");
  testutil::writeFile(dir + "/model.json", model);
  const auto r = run(dir, {"-f", "model.json", "-n", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::unique_ptr<api::IH5Reader> h5(dataio::Factory::createH5Reader(dir + "/setup.h5"));
  const int V = h5->readIntScalar("NodesAll/set"), F = h5->readIntScalar("CellsAll/set");
  const int E = h5->readIntScalar("EdgesAll/set");
  EXPECT_EQ(E, V + F - 1);  // Euler for a mesh of a disc
  double area = 0.0;
  for (auto& row : h5->readDoubleVecVec("CellsAll/GeomArea")) {
    EXPECT_GT(row[0], 0.0);
    area += row[0];
  }
  EXPECT_NEAR(area, 200.0, 1e-9);
  // The wall edges close the outline: their lengths add up to the perimeter.
  const auto lengths = h5->readDoubleVecVec("EdgesAll/GeomLeng");
  double perimeter = 0.0;
  for (auto& row : h5->readIntVecVec("EdgHydWL/EdgesAll")) perimeter += lengths[row[0]][0];
  EXPECT_NEAR(perimeter, 60.0, 1e-9);
  EXPECT_EQ(h5->readStrVec("NodeStrg/StrNames"), (std::vector<std::string>{"left"}));
}
