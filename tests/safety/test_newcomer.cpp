// What a newcomer reads first works as written: the README's own-scenario commands, from a
// gmsh drawing to the file a viewer opens, and the example's thread count.
#include <fstream>
#include <sstream>

#include "safety/Safety.h"

namespace {

// The indented command lines of the README section that starts with `heading`.
std::vector<std::string> commands(const std::string& heading) {
  const std::string readme = testutil::readFile(std::string(TORREX_TEST_SOURCE_DIR) + "/README.md");
  const auto start = readme.find(heading);
  const std::string section = readme.substr(start, readme.find("\n## ", start + 1) - start);
  std::vector<std::string> lines;
  std::istringstream in(section);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("    ", 0) == 0) lines.push_back(line.substr(4));
  return lines;
}

// A command line as an argument vector, with the programs and scripts where the build has them.
std::vector<std::string> argv(const std::string& line) {
  const std::map<std::string, std::string> where = {
      {"QZv3_Velmaro_setup", safety::SETUP},
      {"QZv3_Velmaro_omp", TORREX_OMP_PROGRAM},
      {"QZv3_Velmaro_results", safety::RESULTS},
      {"python3", "/usr/bin/python3"},
      {"scripts/gmsh-to-2dm.py", std::string(TORREX_TEST_SOURCE_DIR) + "/scripts/gmsh-to-2dm.py"}};
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(where.count(word) ? where.at(word) : word);
  return words;
}

// Two materials (1 upstream, 2 downstream) and the nodestrings inflow and outflow.
const char* const RIVER_GEO = R"(lc = 4;
Point(1) = {0, 0, 0, lc}; Point(2) = {50, 0, 0, lc}; Point(3) = {100, 0, 0, lc};
Point(4) = {100, 20, 0, lc}; Point(5) = {50, 20, 0, lc}; Point(6) = {0, 20, 0, lc};
Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 5}; Line(5) = {5, 6}; Line(6) = {6, 1};
Line(7) = {2, 5};
Curve Loop(1) = {1, 7, 5, 6}; Plane Surface(1) = {1};
Curve Loop(2) = {2, 3, 4, -7}; Plane Surface(2) = {2};
Physical Surface(1) = {1}; Physical Surface(2) = {2};
Physical Curve("inflow") = {6}; Physical Curve("outflow") = {3};
)";

}  // namespace

TEST(Newcomer, TheOwnScenarioCommandsOfTheReadmeRunFromDrawingToViewerFile) {
  const auto lines = commands("## Your own scenario");
  ASSERT_EQ(lines.size(), 5u) << "two mesh commands, three program runs";
  for (const char* schema : {"src/schemas/setup.json", "src/schemas/simulation.json", "src/schemas/results.json"}) {
    EXPECT_TRUE(std::ifstream(std::string(TORREX_TEST_SOURCE_DIR) + "/" + schema).good()) << schema;
  }
  safety::Scenario s("dambreak");
  s.write("river.geo", RIVER_GEO);
  std::string model = s.read("model.json");
  model.replace(model.find("dambreak.2dm"), 12, "river.2dm");
  s.write("model.json", model);
  for (const std::string& line : lines) {
    const auto r = testutil::runProcess(argv(line), s.path());
    ASSERT_EQ(r.status, 0) << line << "\n" << r.out << r.err;
  }
  for (const char* file : {"river.2dm", "setup.h5", "results.h5", "results.xdmf", "results_aux.h5"})
    EXPECT_FALSE(s.read(file).empty()) << file;
  EXPECT_NE(s.read("river.2dm").find(" inflow\n"), std::string::npos);
}

TEST(Newcomer, TheExampleRunsItsThousandCellsOnOneThread) {
  const std::string script = testutil::readFile(std::string(TORREX_TEST_SOURCE_DIR) + "/scripts/run-example.sh");
  const auto simulation = script.find("QZv3_Velmaro_omp\" ");
  ASSERT_NE(simulation, std::string::npos);
  const std::string call = script.substr(simulation, script.find("\n\"", simulation) - simulation);
  EXPECT_EQ(call.substr(call.size() - 13), " --nthreads 1") << call;
}
