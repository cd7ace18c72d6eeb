// What a newcomer reads first works as written: the README's own-scenario commands, from a
// gmsh drawing to the file a viewer opens, and the example's thread count.
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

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
  const std::map<std::string, std::string> where = {{"QZv3_Velmaro_setup", safety::SETUP},
                                                    {"QZv3_Velmaro_omp", TORREX_OMP_PROGRAM},
                                                    {"QZv3_Velmaro_results", safety::RESULTS},
                                                    {"python3", "/usr/bin/python3"}};
  const std::string converter = "/scripts/gmsh-to-2dm.py";
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) {
    const bool isConverter = word.size() > converter.size() &&
                             word.compare(word.size() - converter.size(), converter.size(), converter) == 0;
    if (isConverter) word = std::string(TORREX_TEST_SOURCE_DIR) + converter;
    words.push_back(where.count(word) ? where.at(word) : word);
  }
  return words;
}

}  // namespace

TEST(Newcomer, TheOwnScenarioCommandsOfTheReadmeRunFromDrawingToViewerFile) {
  const auto lines = commands("## Your own scenario");
  ASSERT_EQ(lines.size(), 5u) << "two mesh commands, three program runs";
  for (const char* schema : {"src/schemas/setup.json", "src/schemas/simulation.json", "src/schemas/results.json"}) {
    EXPECT_TRUE(std::ifstream(std::string(TORREX_TEST_SOURCE_DIR) + "/" + schema).good()) << schema;
  }
  // The river example, its mesh made anew from its drawing; two minutes of its flood wave.
  safety::Scenario s("river");
  std::filesystem::remove(s / "river.2dm");
  nlohmann::json simulation = nlohmann::json::parse(s.read("simulation.json"));
  simulation["SIMULATION"]["TIME"] = {{"start", 0}, {"end", 120}, {"out", 60}};
  s.write("simulation.json", simulation.dump());
  for (const std::string& line : lines) {
    const auto r = testutil::runProcess(argv(line), s.path());
    ASSERT_EQ(r.status, 0) << line << "\n" << r.out << r.err;
  }
  for (const char* file : {"river.2dm", "setup.h5", "results.h5", "results.xdmf", "results_aux.h5"})
    EXPECT_FALSE(s.read(file).empty()) << file;
  const std::string mesh = s.read("river.2dm");
  EXPECT_NE(mesh.find(" inflow\n"), std::string::npos);
  EXPECT_NE(mesh.find(" outflow\n"), std::string::npos);
}

TEST(Newcomer, TheExampleRunsItsFewThousandCellsOnOneThread) {
  const std::string script = testutil::readFile(std::string(TORREX_TEST_SOURCE_DIR) + "/scripts/run-example.sh");
  const auto simulation = script.find("QZv3_Velmaro_omp\" ");
  ASSERT_NE(simulation, std::string::npos);
  const std::string call = script.substr(simulation, script.find("\n\"", simulation) - simulation);
  EXPECT_EQ(call.substr(call.size() - 13), " --nthreads 1") << call;
}
