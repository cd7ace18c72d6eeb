// The example scenario run as the README runs it: setup, OpenMP simulation, export; the
// exported document opened by ParaView's XDMF reader in a child process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ExportRun.h"
#include "common/RunProcess.h"

namespace {

// Copies every file of an example folder into a fresh directory.
testutil::TempDir copyExample(const std::string& name) {
  testutil::TempDir dir;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(TORREX_TEST_SOURCE_DIR) + "/examples/" + name))
    if (entry.is_regular_file())
      testutil::writeFile(dir + "/" + entry.path().filename().string(), testutil::readFile(entry.path().string()));
  return dir;
}

struct ExampleCase {
  std::string name;
  std::vector<std::string> attributes;
  std::string verdict;  // "OK <time steps> <attributes>"
};

TEST(Pipeline, ViewerOpensTheExportOfTheExampleRuns) {
  if (!exportrun::exists("/usr/bin/pvpython")) GTEST_SKIP() << "pvpython is not installed";
  const std::vector<ExampleCase> examples = {
      // Outputs every 10 s from 0 to 60 s.
      {"dambreak", {"water_surface", "water_depth", "spec_discharge", "flow_velocity", "bottom_elevation"}, "OK 7 5"},
      // The bed evolves: outputs every 2 minutes from 0 to 20 minutes.
      {"riverbed", {"bottom_elevation", "delta_z", "water_depth", "flow_velocity", "spec_discharge"}, "OK 11 5"},
  };
  for (const ExampleCase& example : examples) {
    const testutil::TempDir dir = copyExample(example.name);
    auto r = testutil::runProcess({TORREX_SETUP_PROGRAM, "--file", "model.json", "--output", "setup.h5"}, dir);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    r = testutil::runProcess({TORREX_OMP_PROGRAM, "--file", "simulation.json", "--runfile", "setup.h5", "--output",
                              "results.h5", "--nthreads", "2"},
                             dir);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    r = testutil::runProcess({TORREX_RESULTS_PROGRAM, "--file", "results.json", "--results", "results.h5"}, dir);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::vector<std::string> check = {"pvpython", std::string(TORREX_TEST_SOURCE_DIR) + "/tests/results/check_xdmf.py",
                                      "results.xdmf", "results.h5", "results_aux.h5"};
    check.insert(check.end(), example.attributes.begin(), example.attributes.end());
    r = testutil::runProcess(check, dir);
    EXPECT_NE(r.out.find(example.verdict), std::string::npos) << example.name << "\n" << r.out << r.err;
  }
}

}  // namespace
