// Continued runs through the shipped programs: a run continued from one of its stored
// outputs goes on as the uninterrupted run went, to the last bit, whatever the build that
// continues it; a results file of the other precision is refused before anything is
// written.
#include <gtest/gtest.h>
#include <hdf5.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "rivers/River.h"

namespace {

using namespace rivers;
using State = std::vector<std::vector<double>>;

const std::string SEQ = "QZv3_Velmaro_seq";
// The builds that continue a file the sequential build wrote.
struct Build {
  std::string exe;
  std::vector<std::string> options;
};
const std::vector<Build> CONTINUING = {{SEQ, {}}, {"QZv3_Velmaro_omp", {"-n", "3"}}};

std::string bin(const std::string& exe) { return std::string(TORREX_BIN_DIR) + "/" + exe; }

std::string position(int index) {
  char text[16];
  std::snprintf(text, sizeof text, "%07d", index);
  return text;
}

State read(const std::string& file, const std::string& path) {
  std::unique_ptr<api::IH5Reader> r(dataio::Factory::createH5Reader(file));
  return r->readDoubleVecVec(path);
}
double time(const std::string& file, const std::string& path) {
  std::unique_ptr<api::IH5Reader> r(dataio::Factory::createH5Reader(file));
  return r->readAttributeDouble(path, "t");
}

// Every output of `data` at the positions [from, to] of two results files holds the same
// time and the same bits.
void expectSameOutputs(const std::string& expected, const std::string& actual, const std::vector<std::string>& data,
                       int from, int to, const std::string& what) {
  for (const std::string& d : data)
    for (int k = from; k <= to; ++k) {
      const std::string path = "RESULTS/" + d + "/" + position(k);
      EXPECT_EQ(time(actual, path), time(expected, path)) << what << " " << path;
      EXPECT_TRUE(read(actual, path) == read(expected, path)) << what << " " << path;
    }
}

// The simulation command of a run from `start` to `end` with outputs every `out` seconds.
void writeCommand(const std::string& file, double start, double end, double out,
                  const std::vector<std::string>& outputs) {
  const nlohmann::json time = {{"start", start}, {"end", end}, {"out", out}};
  testutil::writeFile(file, nlohmann::json({{"SIMULATION", {{"TIME", time}, {"OUTPUT", outputs}}}}).dump());
}

// ---------------------------------------------------------------- the riverbed example

// The example's reach: the bed moves from 60 s on, under a sedimentograph at the inflow.
class Riverbed {
 public:
  Riverbed() : m_dir("torrex_continuation") {
    const std::string example = std::string(TORREX_TEST_SOURCE_DIR) + "/examples/riverbed";
    for (const char* file : {"model.json", "riverbed.2dm", "sediment.txt"})
      std::filesystem::copy_file(example + "/" + file, m_dir.path() + "/" + file);
    const auto setup = testutil::runProcess({TORREX_SETUP_PROGRAM, "--file", "model.json"}, m_dir);
    EXPECT_EQ(setup.status, 0) << setup.out << setup.err;
  }
  // Runs `build` from `start` to 1200 s, outputs every 120 s, on results file `name`.
  testutil::ProcessResult simulate(const Build& build, double start, const std::string& name) const {
    writeCommand(file("simulation.json"), start, 1200.0, 120.0, OUTPUTS);
    std::vector<std::string> args = {bin(build.exe), "-f", "simulation.json", "-r", "setup.h5", "-o", name};
    args.insert(args.end(), build.options.begin(), build.options.end());
    return testutil::runProcess(args, m_dir);
  }
  std::string file(const std::string& name) const { return m_dir.path() + "/" + name; }

  const std::vector<std::string> OUTPUTS = {"water_depth", "bottom_elevation", "ns_mor_discharge"};
  const std::vector<std::string> DATA = {"CellsAll/HydState", "CellsAll/BottomEl", "NodeStrg/StateVar"};

 private:
  testutil::TempDir m_dir;
};

TEST(Continuation, TheRiverbedExampleContinuedFromSixHundredSecondsGoesOnBitForBit) {
  const Riverbed riverbed;
  // The build that writes the whole run, and those that continue it; the GPU build on the
  // emulated device keeps its state on the device between the loops.
  struct Case {
    Build writer;
    std::vector<Build> continuing;
  };
  const std::vector<Case> cases = {
      {{SEQ, {}}, {CONTINUING[0], CONTINUING[1], {"emulated/QZv3_Velmaro_cudaC", {}}}},
      {{"QZv3_Velmaro_seq_single", {}}, {{"QZv3_Velmaro_omp_single", {"-n", "2"}}}},
  };
  for (const Case& c : cases) {
    const auto whole = riverbed.simulate(c.writer, 0.0, "whole.h5");
    ASSERT_EQ(whole.status, 0) << c.writer.exe << whole.out << whole.err;
    // The bed has moved by the restart and goes on moving after it.
    ASSERT_NE(read(riverbed.file("whole.h5"), "RESULTS/CellsAll/BottomEl/" + position(5)),
              read(riverbed.file("whole.h5"), "RESULTS/CellsAll/BottomEl/" + position(6)));
    for (const Build& build : c.continuing) {
      std::filesystem::copy_file(riverbed.file("whole.h5"), riverbed.file("continued.h5"),
                                 std::filesystem::copy_options::overwrite_existing);
      const auto r = riverbed.simulate(build, 600.0, "continued.h5");
      ASSERT_EQ(r.status, 0) << build.exe << r.out << r.err;
      // 720 s is the first output after the restart, 1200 s the end.
      expectSameOutputs(riverbed.file("whole.h5"), riverbed.file("continued.h5"), riverbed.DATA, 5, 10, build.exe);
    }
  }
}

// A file that an earlier version wrote has no restart records: the run continues, says so,
// and the values carried from step to step start afresh, which the example's reach feels
// at the level of round-off only.
TEST(Continuation, AFileWithoutRestartRecordsContinuesAndSaysSo) {
  const Riverbed riverbed;
  ASSERT_EQ(riverbed.simulate({SEQ, {}}, 0.0, "whole.h5").status, 0);
  std::filesystem::copy_file(riverbed.file("whole.h5"), riverbed.file("older.h5"));
  {
    const hid_t f = H5Fopen(riverbed.file("older.h5").c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    ASSERT_GE(f, 0);
    EXPECT_GE(H5Ldelete(f, "/RESTART", H5P_DEFAULT), 0);
    H5Fclose(f);
  }
  const auto r = riverbed.simulate({SEQ, {}}, 600.0, "older.h5");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("holds no restart record for t = 600 [s]"), std::string::npos) << r.out;
  for (const std::string& d : {std::string("CellsAll/HydState"), std::string("CellsAll/BottomEl")})
    for (int k = 6; k <= 10; ++k) {
      const State a = read(riverbed.file("whole.h5"), "RESULTS/" + d + "/" + position(k));
      const State b = read(riverbed.file("older.h5"), "RESULTS/" + d + "/" + position(k));
      ASSERT_EQ(a.size(), b.size());
      for (std::size_t c = 0; c < a.size(); ++c)
        for (std::size_t v = 0; v < a[c].size(); ++v)
          EXPECT_NEAR(b[c][v], a[c][v], 1e-12 * std::max(1.0, std::fabs(a[c][v]))) << d << " " << k << " " << c;
    }
}

// Sets value `at` of a dataset in the file, read and written in the type of `value`.
template <class V>
void overwrite(const std::string& file, const std::string& path, std::size_t at, V value) {
  const hid_t type = std::is_same<V, int>::value ? H5T_NATIVE_INT : H5T_NATIVE_DOUBLE;
  const hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  const hid_t d = H5Dopen2(f, path.c_str(), H5P_DEFAULT);
  const hid_t space = H5Dget_space(d);
  std::vector<V> values(static_cast<std::size_t>(H5Sget_simple_extent_npoints(space)));
  EXPECT_GE(H5Dread(d, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()), 0) << path;
  values.at(at) = value;
  EXPECT_GE(H5Dwrite(d, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()), 0) << path;
  H5Sclose(space);
  H5Dclose(d);
  H5Fclose(f);
}

// ---------------------------------------------------------------- sources, series, floods

// Basin A (x < 20 m, 1 m deep, flowing towards x = 0) spills over a linked z-hydrograph at
// x = 0, whose level follows a series, into basin B (behind an internal wall), where the
// water re-enters at x = 40 m with what the spill line lets out in the same step; a source with a series rains on B;
// the flood maxima are tracked every 2 s.
Channel linkedBasins() {
  return twoBasins([](double x) { return 0.02 * std::sin(0.3 * x); });
}

nlohmann::json linkedBasinsModel() {
  nlohmann::json m = twoBasinsModel(-0.2, 1.0, 0.3);
  hydraulics(m)["FRICTION"] = {{"type", "manning"}, {"default_friction", 0.03}};
  hydraulics(m)["FLOOD"] = {{"tracking_timestep", 2.0}};
  hydraulics(m)["BOUNDARY"]["LINKED"] = nlohmann::json::parse(R"([{"name": "link", "string_name": "spill",
    "string_name_downstream": "return", "type": "zhydrograph_linked", "wse_up_file": "level.txt"}])");
  hydraulics(m)["SOURCE"] =
      nlohmann::json::parse(R"([{"name": "rain", "type": "total", "data_file": "rain.txt", "region_name": "right"}])");
  return m;
}

TEST(Continuation, SourcesSeriesBoundariesAndFloodMaximaGoOnBitForBit) {
  River river(linkedBasins(), linkedBasinsModel(),
              {{"level.txt", "0 0.7\n20 0.6\n60 0.5\n"}, {"rain.txt", "0 0\n25 0.4\n60 0.1\n"}});
  const std::vector<std::string> outputs = {"water_depth", "ns_hyd_discharge"};
  const auto whole = river.simulate(SEQ, 60.0, 10.0, outputs, "whole.h5");
  ASSERT_EQ(whole.status, 0) << whole.out << whole.err;
  // At the restart, 10 s, the link moves water out of A and into B.
  const State lines = river.output("NodeStrg/StateVar", 1, "whole.h5");
  ASSERT_GT(std::fabs(lines[1][1]), 1.0);
  ASSERT_GT(std::fabs(lines[2][1]), 1.0);
  const auto continued = [&](const Build& build, bool withRecords) {
    std::filesystem::copy_file(river.dir() + "/whole.h5", river.dir() + "/continued.h5",
                               std::filesystem::copy_options::overwrite_existing);
    if (!withRecords) {
      const hid_t f = H5Fopen((river.dir() + "/continued.h5").c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
      EXPECT_GE(H5Ldelete(f, "/RESTART", H5P_DEFAULT), 0);
      H5Fclose(f);
    }
    const auto r = river.simulate(build.exe, 60.0, 10.0, outputs, "continued.h5", build.options, 10.0);
    EXPECT_EQ(r.status, 0) << build.exe << r.out << r.err;
  };
  for (const Build& build : CONTINUING) {
    continued(build, true);
    expectSameOutputs(river.dir() + "/whole.h5", river.dir() + "/continued.h5",
                      {"CellsAll/HydState", "NodeStrg/StateVar"}, 1, 6, build.exe);
    // The flood maxima of the whole timeline, written at the end.
    expectSameOutputs(river.dir() + "/whole.h5", river.dir() + "/continued.h5", {"CellsAll/FloodVar"}, 0, 0, build.exe);
  }
  // Without its restart records the continued run goes another way: the flood maxima of the
  // time before the restart are lost (the linked pair moves water within one step, so the
  // water itself needs nothing of the step before).
  continued(CONTINUING[0], false);
  EXPECT_FALSE(river.output("CellsAll/FloodVar", 0, "continued.h5") ==
               river.output("CellsAll/FloodVar", 0, "whole.h5"));
}

// A restart record is input: a value the kernels would take as a code is refused before
// anything is written; a plan's progress that is no count is set aside, the plan then
// taken up as if it had met every due time before the restart.
TEST(Continuation, DamagedRestartRecordsAreRefusedOrSetAside) {
  River river(linkedBasins(), linkedBasinsModel(),
              {{"level.txt", "0 0.7\n20 0.6\n60 0.5\n"}, {"rain.txt", "0 0\n25 0.4\n60 0.1\n"}});
  ASSERT_EQ(river.simulate(SEQ, 30.0, 10.0, {"water_depth"}, "whole.h5").status, 0);
  // Row 23 of the plan record is flood tracking, every 2 s: 5 due times before 10 s.
  const std::size_t floodCount = 23 * 6 + 4;
  ASSERT_EQ(river.outputTime("CellsAll/HydState", 1, "whole.h5"), 10.0);
  struct Case {
    std::string what;
    std::function<void(const std::string&)> damage;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"a wet flag of 7", [](const std::string& f) { overwrite(f, "/RESTART/CellsAll/IsWetted/0000001", 3, 7); }, 1,
       "the restart record holds the wet flag 7 for cell #4 of the mesh file"},
      {"a negative count",
       [&](const std::string& f) { overwrite(f, "/RESTART/KernelPlans/0000001", floodCount, -2.0); }, 0, ""},
      {"a count that is not a number",
       [&](const std::string& f) { overwrite(f, "/RESTART/KernelPlans/0000001", floodCount, std::nan("")); }, 0, ""},
      {"a count that is not whole",
       [&](const std::string& f) { overwrite(f, "/RESTART/KernelPlans/0000001", floodCount, 4.5); }, 0, ""},
  };
  for (const Case& c : cases) {
    std::filesystem::copy_file(river.dir() + "/whole.h5", river.dir() + "/damaged.h5",
                               std::filesystem::copy_options::overwrite_existing);
    c.damage(river.dir() + "/damaged.h5");
    const std::string before = river.file("damaged.h5");
    const auto r = river.simulate(SEQ, 30.0, 10.0, {"water_depth"}, "damaged.h5", {}, 10.0);
    EXPECT_EQ(r.status, c.status) << c.what << r.out << r.err;
    if (c.status != 0) {
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << r.err;
      EXPECT_EQ(river.file("damaged.h5"), before) << c.what << ": the file changed";
      continue;
    }
    expectSameOutputs(river.dir() + "/whole.h5", river.dir() + "/damaged.h5", {"CellsAll/HydState"}, 1, 3, c.what);
    expectSameOutputs(river.dir() + "/whole.h5", river.dir() + "/damaged.h5", {"CellsAll/FloodVar"}, 0, 0, c.what);
  }
}

// ---------------------------------------------------------------- precision

TEST(Continuation, AFileOfTheOtherPrecisionIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    std::string writer, continuing;
    std::string holds, programs;
  };
  const std::vector<Case> cases = {
      {SEQ, "QZv3_Velmaro_omp_single", "holds double-precision results",
       "QZv3_Velmaro_seq, QZv3_Velmaro_omp, QZv3_Velmaro_cuda, QZv3_Velmaro_cudaC or QZv3_Velmaro_cudaO"},
      {"QZv3_Velmaro_seq_single", "QZv3_Velmaro_omp", "holds single-precision results",
       "QZv3_Velmaro_seq_single, QZv3_Velmaro_omp_single, QZv3_Velmaro_cuda_single, QZv3_Velmaro_cudaC_single or "
       "QZv3_Velmaro_cudaO_single"},
  };
  River river(linkedBasins(), linkedBasinsModel(), {{"level.txt", "0 0.9\n60 0.85\n"}, {"rain.txt", "0 0\n60 0.1\n"}});
  for (const Case& c : cases) {
    ASSERT_EQ(river.simulate(c.writer, 20.0, 10.0).status, 0) << c.writer;
    const std::string before = river.file("results.h5");
    const auto r = river.simulate(c.continuing, 20.0, 10.0, {"water_depth"}, "results.h5", {}, 10.0);
    EXPECT_EQ(r.status, 1) << c.continuing << r.out << r.err;
    EXPECT_NE(r.err.find("results.h5 " + c.holds), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("continue the run with " + c.programs), std::string::npos) << r.err;
    EXPECT_EQ(river.file("results.h5"), before) << c.continuing << ": the file changed";
  }
}

}  // namespace
