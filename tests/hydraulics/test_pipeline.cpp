// The hydraulic kernels inside the simulation programs: a setup file written
// from a generated mesh, runs of every build, results read back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "api/IH5Reader.h"
#include "api/IH5Writer.h"
#include "common/RunProcess.h"
#include "dataio/Factory.h"
#include "hydraulics/MeshSetup.h"
#include "hydraulics/Scenarios.h"

namespace {

using hydtest::CellState;
using testmesh::TriangleMesh;

std::string program(const std::string& name) { return std::string(TORREX_BIN_DIR) + "/" + name; }

// Owns the directory of one run, so the tests can go on to read or copy its setup.h5 and
// results.h5. Each call of state() reopens results.h5 and picks the output by its number padded to
// seven digits: index 2 reads 0000002.
struct Results {
  testutil::TempDir dir;
  std::vector<std::vector<double>> state(int index) const {
    std::unique_ptr<api::IH5Reader> r(dataio::Factory::createH5Reader(dir + "/results.h5"));
    char name[16];
    std::snprintf(name, sizeof name, "%07d", index);
    return r->readDoubleVecVec(std::string("RESULTS/CellsAll/HydState/") + name);
  }
};

// Runs one build in dir and hands that directory to the returned Results. A start of 0 writes
// setup.h5 from the mesh and state; any other start leaves both unused, so dir must already hold
// the files to continue from. A non-zero exit status is recorded as a failure but does not stop
// the caller.
Results simulate(const std::string& exe, const TriangleMesh& m, const CellState& s, double start, double end,
                 double out, testutil::TempDir dir = testutil::TempDir(), const std::vector<std::string>& extra = {}) {
  if (start == 0.0) hydtest::writeSetup(dir, m, s);
  testutil::writeFile(dir + "/simulation.json", "{\"SIMULATION\":{\"TIME\":{\"start\":" + std::to_string(start) +
                                                    ",\"end\":" + std::to_string(end) + ",\"out\":" +
                                                    std::to_string(out) + "},\"OUTPUT\":[\"water_depth\"]}}");
  std::vector<std::string> args = {program(exe), "-f", "simulation.json", "-r", "setup.h5"};
  args.insert(args.end(), extra.begin(), extra.end());
  const auto r = testutil::runProcess(args, dir);
  EXPECT_EQ(r.status, 0) << exe << "\n" << r.out << r.err;
  return Results{std::move(dir)};
}

// Column 0 of a state row is the absolute surface, so the bed is subtracted to get the depth
// before weighting by cell area.
double volume(const TriangleMesh& m, const CellState& s, const std::vector<std::vector<double>>& state) {
  double v = 0.0;
  for (int c = 0; c < m.cells(); ++c) v += m.area[c] * (state[c][0] - s.zb[c]);
  return v;
}

TEST(Pipeline, DamBreakAtTerrainElevationConservesVolumeAndBackEndsAgree) {
  // Enough cells for the OpenMP loops to share them out among three threads.
  const TriangleMesh mesh = testmesh::rectangle(60, 20, 0.5, 0.5);
  const CellState init = hydtest::basinDamBreak(mesh, 512.5, 10.0);
  double v0 = 0.0;
  for (int c = 0; c < mesh.cells(); ++c) v0 += mesh.area[c] * (init.H[c] - init.zb[c]);
  for (const char* precision : {"", "_single"}) {
    // Outputs every 10 s from 0 to 20 s are numbered 0, 1 and 2, so state(2) is the end of the
    // run.
    const Results seq = simulate(std::string("QZv3_Velmaro_seq") + precision, mesh, init, 0.0, 20.0, 10.0);
    const auto a = seq.state(2);
    // Stops the test before a short result is indexed by cell below.
    ASSERT_EQ(a.size(), static_cast<size_t>(mesh.cells()));
    // OpenMP, and the GPU builds on the emulated device, give the sequential bits.
    const std::string device = *precision ? "emulated/QZv3_Velmaro_cudaO" : "emulated/QZv3_Velmaro_cuda";
    for (const std::string& build : {std::string("QZv3_Velmaro_omp"), device}) {
      const Results other = simulate(build + precision, mesh, init, 0.0, 20.0, 10.0, testutil::TempDir(), {"-n", "3"});
      // Exact comparison of every value; a NaN fails it too, since it never equals itself.
      EXPECT_TRUE(other.state(2) == a) << build << precision;
    }
    // Files hold absolute surfaces: the water moved, and none was lost.
    EXPECT_GT(a[mesh.cells() - 1][0] - init.zb[mesh.cells() - 1], 0.01);
    // The tolerance is relative to the initial volume. An empty precision string starts with the
    // terminating zero, which selects the double-precision bound.
    EXPECT_NEAR(volume(mesh, init, a), v0, (*precision ? 1e-5 : 1e-12) * v0) << precision;
  }
}

TEST(Pipeline, ReRunFromTheMiddleOutputReproducesTheEndBitForBit) {
  const TriangleMesh mesh = testmesh::rectangle(30, 10, 1.0, 1.0);
  const CellState init = hydtest::basinDamBreak(mesh, 512.5, 10.0);
  const Results whole = simulate("QZv3_Velmaro_seq", mesh, init, 0.0, 20.0, 10.0);
  const auto end = whole.state(2);
  testutil::TempDir dir;
  // With a start of 10 s simulate() writes no setup, so both files are copied from the whole run
  // before the directory is moved in.
  testutil::writeFile(dir + "/setup.h5", testutil::readFile(whole.dir + "/setup.h5"));
  testutil::writeFile(dir + "/results.h5", testutil::readFile(whole.dir + "/results.h5"));
  const Results again = simulate("QZv3_Velmaro_seq", mesh, init, 10.0, 20.0, 10.0, std::move(dir));
  EXPECT_TRUE(again.state(2) == end);
  // A GPU build continues from the same file to the same bits.
  testutil::TempDir deviceDir;
  for (const char* file : {"/setup.h5", "/results.h5"})
    testutil::writeFile(deviceDir + file, testutil::readFile(whole.dir + file));
  const Results device = simulate("emulated/QZv3_Velmaro_cudaC", mesh, init, 10.0, 20.0, 10.0, std::move(deviceDir));
  EXPECT_TRUE(device.state(2) == end);
}

TEST(Pipeline, SinglePrecisionKeepsALakeAtRestAt500Metres) {
  const TriangleMesh mesh = testmesh::rectangle(24, 24, 1.0, 1.0);
  const CellState lake = hydtest::lakeState(mesh, 500.0);
  // About a thousand steps, on the host and on the emulated device.
  for (const char* build : {"QZv3_Velmaro_seq_single", "emulated/QZv3_Velmaro_cuda_single"}) {
    // The output interval equals the duration, so index 1 is already the end state.
    const Results run = simulate(build, mesh, lake, 0.0, 75.0, 75.0);
    const auto s = run.state(1);
    ASSERT_EQ(s.size(), static_cast<size_t>(mesh.cells())) << build;
    for (int c = 0; c < mesh.cells(); ++c) {
      // Floats just above 500 lie about 3.1e-5 apart, so a surface held as a float passes only if
      // it has not moved by even one step.
      EXPECT_NEAR(s[c][0], static_cast<double>(static_cast<float>(lake.H[c])), 1e-5) << build << " " << c;
      EXPECT_LE(std::hypot(s[c][1], s[c][2]), 1e-4) << build << " " << c;
    }
  }
}

TEST(Pipeline, NegativeDepthEndsTheRunInSafeMode) {
  // CFL 2 (twice the stable limit) overshoots the dry-bed front: negative depths appear.
  const TriangleMesh mesh = testmesh::rectangle(200, 1, 1.0, 1.0);
  // The strip is 200 m long with the dam at 100 m: 1 m of water on the left, a dry bed on the
  // right.
  const CellState init = hydtest::damBreakState(mesh, 0.0, 100.0, 1.0, 0.0);
  for (int safe : {0, 1}) {
    const testutil::TempDir dir;
    hydtest::SetupOptions o;
    o.cfl = 2.0;
    o.safeMode = safe;
    // simulate() is not used here because it takes no setup options and expects exit status 0.
    hydtest::writeSetup(dir, mesh, init, o);
    testutil::writeFile(dir + "/simulation.json",
                        R"({"SIMULATION":{"TIME":{"start":0,"end":10,"out":10},"OUTPUT":["water_depth"]}})");
    const auto r = testutil::runProcess({program("QZv3_Velmaro_seq"), "-f", "simulation.json", "-r", "setup.h5"}, dir);
    // The negative depth is reported on standard output in both modes; only safe mode 1 turns it
    // into an error and exit status 1.
    EXPECT_NE(r.out.find("MASS BALANCE PROBLEM: h = -"), std::string::npos) << safe;
    if (safe == 1) {
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find(" -> ERROR in kernel_GLOBAL_Update... MASS not conserved\n"), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.status, 0) << r.err;
    }
  }
}

}  // namespace
