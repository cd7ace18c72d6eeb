// The example scenario run as the README runs it: setup, OpenMP simulation, export; the
// exported document opened by ParaView's XDMF reader in a child process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExportRun.h"
#include "common/RunProcess.h"

namespace {

const std::string Example = std::string(TORREX_TEST_SOURCE_DIR) + "/examples/dambreak";

testutil::TempDir copyExample() {
  testutil::TempDir dir;
  for (const char* name : {"model.json", "dambreak.2dm", "simulation.json", "results.json"}) {
    testutil::writeFile(dir + "/" + name, testutil::readFile(Example + "/" + name));
  }
  return dir;
}

TEST(Pipeline, ViewerOpensTheExportOfTheExampleRun) {
  if (!exportrun::exists("/usr/bin/pvpython")) GTEST_SKIP() << "pvpython is not installed";
  const testutil::TempDir dir = copyExample();
  auto r = testutil::runProcess({TORREX_SETUP_PROGRAM, "--file", "model.json", "--output", "setup.h5"}, dir);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  r = testutil::runProcess({TORREX_OMP_PROGRAM, "--file", "simulation.json", "--runfile", "setup.h5", "--output",
                            "results.h5", "--nthreads", "2"},
                           dir);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  r = testutil::runProcess({TORREX_RESULTS_PROGRAM, "--file", "results.json", "--results", "results.h5"}, dir);
  ASSERT_EQ(r.status, 0) << r.out << r.err;

  r = testutil::runProcess({"pvpython", std::string(TORREX_TEST_SOURCE_DIR) + "/tests/results/check_xdmf.py",
                            "results.xdmf", "results.h5", "results_aux.h5", "water_surface", "water_depth",
                            "spec_discharge", "flow_velocity", "bottom_elevation"},
                           dir);
  // Outputs every 10 s from 0 to 60 s.
  EXPECT_NE(r.out.find("OK 7 5"), std::string::npos) << r.out << r.err;
}

}  // namespace
