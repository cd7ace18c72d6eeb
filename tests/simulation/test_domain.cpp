// The simulation driver on small setup files: set-up on the loop library, parameters,
// plans and the time loop, the results file and the re-run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <limits>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "api/IH5Reader.h"
#include "common/RunProcess.h"
#include "dataio/Factory.h"
#include "frame/BaseException.h"
#include "simulation/Kessil_op.h"
#include "simulation/SetupFile.h"
#include "simulation/TestDomain.h"
#include "simulation/Vandrel.h"

namespace {

using simtest::SetupFile;
using simtest::TestDomain;
using K = model::KernelID;

// Initial water surface of every cell unless a test sets its own state; after a run up to time t
// the expected surface is H0 + t.
const double H0 = 2.0;
// The state is summed in the build's real type.
const double TOL = sizeof(real) == sizeof(double) ? 1e-9 : 1e-4;

// One temporary directory with fixed file names for a whole run. The setup and command files are
// written first, then a domain is made on them and simulated, and the results are read back. Both
// files can be rewritten between two runs, which is how a re-run meets the results of an earlier
// one.
struct Scenario {
  testutil::TempDir dir;
  std::string setup() const { return dir + "/setup.h5"; }
  std::string results() const { return dir + "/results.h5"; }
  std::string command() const { return dir + "/simulation.json"; }

  // Takes the file by value, so the initial state added here does not reach the caller's copy. The
  // single row applies to each cell.
  void writeSetup(SetupFile file = SetupFile()) {
    if (file.realRows.count("CellsAll/HydState") == 0) file.realRows["CellsAll/HydState"] = {{H0, 0.0, 0.0}};
    file.write(setup(), dir);
  }
  // The pieces are pasted into the JSON as raw text, so `timestep` has to begin with its own
  // comma, as in ,"TIMESTEP":{...}.
  void writeCommand(const std::string& time, const std::string& outputs = R"(["water_depth"])",
                    const std::string& timestep = "") {
    testutil::writeFile(command(), R"({"SIMULATION":{"TIME":)" + time + R"(,"OUTPUT":)" + outputs + timestep + "}}");
  }
  std::unique_ptr<TestDomain> domain(double step = 0.3) const {
    return std::make_unique<TestDomain>(command(), setup(), step);
  }
  // Set-up and loop; returns standard output.
  std::string simulate(TestDomain& d, int log = 0, bool progress = false, bool debug = false) const {
    testing::internal::CaptureStdout();
    try {
      d.init(log, progress, debug, results());
      d.run();
    } catch (...) {
      // The capture has to end on this path too, because the test library allows one standard
      // output capture at a time; the exception then goes on to the caller's EXPECT_THROW.
      testing::internal::GetCapturedStdout();
      throw;
    }
    return testing::internal::GetCapturedStdout();
  }
  std::unique_ptr<api::IH5Reader> reader() const {
    return std::unique_ptr<api::IH5Reader>(dataio::Factory::createH5Reader(results()));
  }
};

// The index is padded to seven digits: index 2 of CellsAll/HydState is
// /RESULTS/CellsAll/HydState/0000002.
std::string outputPath(const std::string& data, int index) {
  char position[16];
  std::snprintf(position, sizeof position, "%07i", index);
  return "/RESULTS/" + data + "/" + position;
}

// The "t" attributes of the stored outputs of a data path, in index order.
std::vector<double> outputTimes(api::IH5Reader& r, const std::string& data) {
  std::vector<double> times;
  std::string group;
  // Descends one group at a time, /RESULTS, then /RESULTS/CellsAll, then
  // /RESULTS/CellsAll/HydState, and a negative count at any level ends the search with an empty
  // list. Data that were never output therefore compare equal to {} instead of failing on a
  // missing group.
  for (const std::string& step :
       {std::string("RESULTS"), data.substr(0, data.find('/')), data.substr(data.find('/') + 1)}) {
    group += "/" + step;
    if (r.getNumberObjs(group) < 0) return times;
  }
  // Relies on the outputs being numbered from 0 without gaps, so that the object count is also the
  // end of the index range.
  for (int i = 0; i < r.getNumberObjs(group); ++i) times.push_back(r.readAttributeDouble(outputPath(data, i), "t"));
  return times;
}

// Times are compared without a tolerance, because outputs have to fall on the requested times and
// not merely near them; only the state gets one.
TEST(SimulationDomain, OutputsMeetEveryOutputTimeExactly) {
  Scenario run;
  run.writeSetup();
  run.writeCommand(R"({"start":0,"end":10,"out":5})");
  {
    // A step of 0.3 does not divide the interval of 5: sixteen steps reach 4.8, so landing on 5
    // takes a shorter one. The inner scope destroys the domain before the results are opened for
    // reading.
    auto d = run.domain(0.3);
    run.simulate(*d);
    EXPECT_EQ(d->getTime(), 10.0);
  }
  auto r = run.reader();
  EXPECT_EQ(outputTimes(*r, "CellsAll/HydState"), (std::vector<double>{0.0, 5.0, 10.0}));
  // The surface rises by 1 per second from 2, so outputs 0, 1 and 2 must show 2, 7 and 12; a state
  // written one step early or late would miss these values.
  for (int i = 0; i < 3; ++i) {
    const auto state = r->readDoubleVecVec(outputPath("CellsAll/HydState", i));
    ASSERT_EQ(state.size(), 2u);
    EXPECT_NEAR(state[1][0], H0 + 5.0 * i, TOL) << "the state written is the state at the output time";
  }
  // Tracked output once, after the loop, at index 0 with t = 0.
  EXPECT_EQ(outputTimes(*r, "CellsAll/FloodVar"), (std::vector<double>{0.0}));
  // Column 1 keeps the highest surface seen. As the surface only rises, that is the final one, 2 +
  // 10 = 12, and it is reached only if tracking also follows the last update.
  EXPECT_NEAR(r->readDoubleVecVec(outputPath("CellsAll/FloodVar", 0))[0][1], H0 + 10.0, TOL);
  // Setup-only and time-invariant data, the minimum depth and both command files.
  EXPECT_TRUE(r->existDataset("CellsAll/Topology"));
  EXPECT_TRUE(r->existDataset("NodesAll/Coordnts"));
  EXPECT_TRUE(r->existDataset("CellsAll/BottomEl"));
  EXPECT_EQ(r->readIntScalar("CellsAll/set"), 2);
  EXPECT_EQ(r->readIntScalar("NodesAll/set"), 4);
  EXPECT_TRUE(outputTimes(*r, "CellsAll/BottomEl").empty()) << "a fixed bed is copied, not output";
  EXPECT_DOUBLE_EQ(r->readDoubleScalar("Parameters/MinWaterDepth"), 1e-4);
  // The model text comes back character by character, with PARAMETER still ahead of FLOOD.
  EXPECT_EQ(r->readStrVec(".config/model").at(0), simtest::HYDRAULIC_MODEL);
  // The simulation command is stored with its keys in alphabetical order, so OUTPUT precedes TIME
  // although the test wrote them the other way round.
  EXPECT_EQ(r->readStrVec(".config/simulation").at(0),
            R"({"SIMULATION":{"OUTPUT":["water_depth"],"TIME":{"end":10,"out":5,"start":0}}})");
}

// `stepped` tells whether any kernel is expected to have run.
struct TimeCase {
  std::string time;
  std::vector<double> outputs;
  bool stepped;
};

// An interval of 0 leaves just the start and the end. A run without duration writes its initial
// state and runs no kernel, and an end before the start writes no state at all. The tracked flood
// output is still written once in each of these cases.
TEST(SimulationDomain, OutputPlanOfTheTimeSettings) {
  const std::vector<TimeCase> cases = {
      // the end time is always written, also off the output interval
      {R"({"start":0,"end":10,"out":3})", {0, 3, 6, 9, 10}, true},
      {R"({"start":0,"end":10,"out":0})", {0, 10}, true},
      {R"({"start":0,"end":0,"out":5})", {0}, false},
      {R"({"start":0,"end":-1,"out":5})", {}, false},
  };
  for (const auto& c : cases) {
    Scenario run;
    run.writeSetup();
    run.writeCommand(c.time);
    auto d = run.domain(0.7);
    run.simulate(*d);
    // The call list belongs to the domain, so it is read before the reset below destroys it.
    EXPECT_EQ(!d->calls.empty(), c.stepped) << c.time;
    d.reset();
    auto r = run.reader();
    EXPECT_EQ(outputTimes(*r, "CellsAll/HydState"), c.outputs) << c.time;
    EXPECT_EQ(outputTimes(*r, "CellsAll/FloodVar"), (std::vector<double>{0.0})) << c.time;
  }
}

// Output intervals whose running sum misses the end time by one unit of round-off:
// over it (the last output lost), or short of it (one more step past the end).
TEST(SimulationDomain, OutputsFallOnMultiplesOfTheIntervalAndTheLastOnTheEndTime) {
  // The expected times are products k * out, not running sums, and the last one is the end time
  // itself, compared exactly.
  struct IntervalCase {
    double end, out;
  };
  // In the third case the interval does not divide the run: 5 * 66.67 = 333.35 is the last
  // multiple before 400 and 6 * 66.67 = 400.02 lies beyond it, so the final interval is shorter.
  // The other three are meant to fit 10, 15 and 10 times.
  const std::vector<IntervalCase> cases = {{1.2, 0.12}, {2.1, 0.14}, {400.0, 66.67}, {1.0, 0.1}};
  double sum = 0.0;
  for (int k = 0; k < 10; ++k) sum += 0.1;
  // Confirms the premise on the machine at hand: if the sum reached 1 here, the fourth case would
  // no longer exercise the round-off.
  ASSERT_LT(sum, 1.0) << "the running sum of ten 0.1 falls short of 1";
  for (const auto& c : cases) {
    std::vector<double> expected;
    // The relative margin of 1e-9 keeps a product that rounds to just below the end from being
    // listed as an output of its own beside the end time.
    for (int k = 0; k * c.out < c.end * (1.0 - 1e-9); ++k) expected.push_back(k * c.out);
    expected.push_back(c.end);
    // A step longer than the interval (each step cut onto the next output) and a shorter one.
    for (const double step : {1e6, 0.37 * c.out}) {
      Scenario run;
      run.writeSetup();
      std::ostringstream time;
      // Seventeen digits are enough for a double to be read back unchanged, so the command holds
      // the very values that the expected times are made of.
      time << std::setprecision(17) << R"({"start":0,"end":)" << c.end << R"(,"out":)" << c.out << "}";
      run.writeCommand(time.str());
      auto d = run.domain(step);
      run.simulate(*d);
      const std::string what = time.str() + " step " + std::to_string(step);
      EXPECT_EQ(d->getTime(), c.end) << what;
      // With a step of 1e6 each interval takes a single cut step, so 1.2 by 0.12 has 11 outputs
      // and 10 updates. An eleventh update would mean a leftover sliver of a step at the end.
      if (step > c.end) {
        const auto updates = std::count(d->calls.begin(), d->calls.end(), K::Update);
        EXPECT_EQ(updates, static_cast<long>(expected.size()) - 1) << what << ": one step per interval, none beyond";
      }
      d.reset();
      auto r = run.reader();
      EXPECT_EQ(outputTimes(*r, "CellsAll/HydState"), expected) << what;
      const auto last = r->readDoubleVecVec(outputPath("CellsAll/HydState", static_cast<int>(expected.size()) - 1));
      // The tolerance grows with the end time because the surface is a sum over the steps and its
      // round-off grows along with it.
      EXPECT_NEAR(last[1][0], H0 + c.end, TOL * c.end) << what << ": the state written is the state at the end";
    }
  }
}

// Steps of 0.5 up to 1.5 begin at 0, 0.5 and 1. Flood tracking with its 1 s increment is due in
// the first and third step but not in the second, and the initialisation appears only in the
// first. Comparing the whole call list checks order and count together.
TEST(SimulationDomain, DueKernelsRunInAscendingIdAndOncePlansOnce) {
  Scenario run;
  SetupFile file;
  file.plans[0] = {0, 0, 0};       // once, first step
  file.plans[23] = {0, 1.0, 1e9};  // flood tracking every simulated second
  run.writeSetup(file);
  run.writeCommand(R"({"start":0,"end":1.5,"out":0})");
  auto d = run.domain(0.5);
  run.simulate(*d);
  const std::vector<K> expected = {K::InitCellHydFeatures,
                                   K::TimeStepCalculation,
                                   K::HydWallBFluxes,
                                   K::HydInternalFluxes,
                                   K::Update,
                                   K::HydFlood,
                                   K::TimeStepCalculation,
                                   K::HydWallBFluxes,
                                   K::HydInternalFluxes,
                                   K::Update,
                                   K::TimeStepCalculation,
                                   K::HydWallBFluxes,
                                   K::HydInternalFluxes,
                                   K::Update,
                                   K::HydFlood};
  EXPECT_EQ(d->calls, expected);
  // The flag is cleared by the domain's own time step kernel, so this also shows that the driver
  // did not set it again.
  EXPECT_FALSE(d->firstStep());
}

TEST(SimulationDomain, KernelsOfEmptySetsAreDeactivated) {
  // The model asks for a source, but the setup file leaves the source set at its default size of
  // 0, so the kernel exists in the model without elements to work on.
  const std::string model = R"({"SETUP":{"DOMAIN":{"VELMARO_2D":{"GEOMETRY":{"REGIONDEF":[{"name":"r"}]},)"
                            R"("HYDRAULICS":{"PARAMETER":{"CFL":0.5},"SOURCE":[{"name":"s"}]}}}}})";
  // Deactivation must happen at both log levels; only the messages depend on the level. The checks
  // on the output therefore compare the presence of a message with log == 1.
  for (const int log : {0, 1}) {
    Scenario run;
    SetupFile file;
    file.modelText = model;
    run.writeSetup(file);
    run.writeCommand(R"({"start":0,"end":1,"out":0})");
    auto d = run.domain(0.5);
    const std::string out = run.simulate(*d, log);
    EXPECT_EQ(out.find(" -> de-activating the kernel HydSource\n") != std::string::npos, log == 1) << out;
    // The empty set's maps are not in the file: reported from log level 1, not needed.
    EXPECT_EQ(out.find(" -> map ClHydSrc/CellsAll not found in runfile\n") != std::string::npos, log == 1) << out;
    EXPECT_EQ(d->getKernelTable().count(K::HydSource), 0u);
    // TestDomain registers a body for this kernel, so its absence from the calls comes from the
    // deactivation and not from a missing implementation.
    for (const K k : d->calls) EXPECT_NE(k, K::HydSource);
  }
}

TEST(SimulationDomain, CodesOutsideTheirTablesStopTheSetUpBeforeTheResultsFile) {
  const std::string model =
      R"({"SETUP":{"DOMAIN":{"VELMARO_2D":{"GEOMETRY":{"REGIONDEF":[{"name":"r"}],"STRINGDEF":[{"name":"in"}]},)"
      R"("HYDRAULICS":{"PARAMETER":{"CFL":0.5},"BOUNDARY":{"STANDARD":[{"name":"b"}]},"SOURCE":[{"name":"s"}]},)"
      R"("MORPHOLOGY":{"BEDLOAD":{"BOUNDARY":{"STANDARD":[{"name":"m"}]}},"SOURCE":[{"name":"t"}]}}}}})";
  // `rows` replaces the valid table at `path`, and `message` is the full text expected on standard
  // error.
  struct BadCode {
    std::string path;
    std::vector<std::vector<int>> rows;
    std::string message;
  };
  // Each case spoils one entry and leaves the others valid, so the message has to name exactly
  // that element and column. The tables are separate: 30 is refused as a hydraulic source here,
  // while the valid sediment source table below uses it.
  const std::vector<BadCode> cases = {
      {"EdgHydBC/HydBType",
       {{104, 1}, {117, 1}},
       "the setup file holds the value 117 at element 1 of the set EdgHydBC (EdgHydBC/HydBType, column 0), which "
       "is not a hydraulic boundary code"},
      {"EdgHydBC/HydBType",
       {{104, 0}, {100, -1}},
       "the setup file holds the value 0 at element 0 of the set EdgHydBC (EdgHydBC/HydBType, column 1), which is "
       "not an orientation sign (+1 or -1)"},
      {"ClHydSrc/SinkType",
       {{21}, {30}},
       "the setup file holds the value 30 at element 1 of the set ClHydSrc (ClHydSrc/SinkType, column 0), which is "
       "not a hydraulic source code"},
      {"EdgMorBC/MorBType",
       {{400, 1}, {401, -1}},
       "the setup file holds the value 401 at element 1 of the set EdgMorBC (EdgMorBC/MorBType, column 0), which "
       "is not a sediment boundary code"},
      {"EdgMorBC/MorBType",
       {{414, 2}, {402, -1}},
       "the setup file holds the value 2 at element 0 of the set EdgMorBC (EdgMorBC/MorBType, column 1), which is "
       "not an orientation sign (+1 or -1)"},
      {"ClMorSrc/SinkType",
       {{31}, {22}},
       "the setup file holds the value 22 at element 1 of the set ClMorSrc (ClMorSrc/SinkType, column 0), which is "
       "not a sediment source code"},
  };
  for (const BadCode& c : cases) {
    Scenario run;
    SetupFile file;
    file.modelText = model;
    // The model's additional sets get elements, so that their data are written to the file.
    for (const char* set : {"NodeStrg", "EdgeData", "CellData", "MatIDRgn"}) file.setSizes[set] = 1;
    file.setSizes["EdgHydBC"] = 2;
    file.setSizes["ClHydSrc"] = 2;
    // Valid codes for the four tables go in first; the case's own rows then overwrite one of them,
    // so no other table can be the cause of the stop.
    file.intRows["EdgHydBC/HydBType"] = {{104, 1}, {100, -1}};
    file.intRows["ClHydSrc/SinkType"] = {{21}, {10}};
    file.setSizes["EdgMorBC"] = 2;
    file.setSizes["ClMorSrc"] = 2;
    file.setSizes["CellsFix"] = 2;
    file.intRows["EdgMorBC/MorBType"] = {{410, 1}, {402, -1}};
    file.intRows["ClMorSrc/SinkType"] = {{30}, {32}};
    file.intRows[c.path] = c.rows;
    run.writeSetup(file);
    run.writeCommand(R"({"start":0,"end":1,"out":0})");
    // The set-up ends the process with status 2, so it runs in a child process, and the domain is
    // created there as well. The expected text is used as a regular expression; parentheses and
    // plus signs are escaped because they would otherwise act as operators.
    EXPECT_EXIT(
        {
          auto d = run.domain();
          d->init(0, false, false, run.results());
        },
        testing::ExitedWithCode(2), std::regex_replace(c.message, std::regex(R"([()+])"), R"(\$&)"));
    // The child works in the same directory, so a results file it had created would be visible
    // here.
    EXPECT_FALSE(std::ifstream(run.results()).good()) << "no results file is created";
  }
}

TEST(SimulationDomain, DebugModeEnumeratesEverySetAfterItsBanner) {
  Scenario run;
  run.writeSetup();
  // Start and end coincide, so no step runs and the output stems from the set-up alone.
  run.writeCommand(R"({"start":0,"end":0,"out":0})");
  auto d = run.domain();
  const std::string out = run.simulate(*d, 0, false, true);
  EXPECT_EQ(G_Debug, 1);
  const auto banner = out.find(" -> DEBUG MODE ACTIVATED\n");
  ASSERT_NE(banner, std::string::npos);
  // Moves forward with each set found: the first line must follow the banner, and each later one
  // the line before it.
  std::size_t last = banner;
  for (const char* set : {"NodesAll", "CellsAll", "EdgesAll", "EdgHydWL", "EdgesSWE"}) {
    const auto at = out.find(std::string(" -> ENUMERATOR DATA FOR SET <") + set + "/set> CREATED\n");
    ASSERT_NE(at, std::string::npos) << set;
    EXPECT_GT(at, last) << "sets in ascending id";
    last = at;
  }
  EXPECT_NE(d->declared().debugDat(model::SetID::CellsAll), nullptr);
}

TEST(SimulationDomain, AbsentMapOrDataOfAnActiveKernelStopsTheSetUp) {
  // One missing map and one missing data path, both needed by the time step kernel; the expected
  // expression accepts either word in front of the path.
  for (const std::string missing : {"EdgesAll/CellsAll", "EdgesAll/NormVect"}) {
    Scenario run;
    SetupFile file;
    file.skipPaths = {missing};
    run.writeSetup(file);
    run.writeCommand(R"({"start":0,"end":1,"out":0})");
    EXPECT_EXIT(
        {
          auto d = run.domain();
          d->init(1, false, false, run.results());
        },
        testing::ExitedWithCode(2), "the kernel TimeStepCalculation needs the (map|data) " + missing);
    EXPECT_FALSE(std::ifstream(run.results()).good()) << "no results file is created";
  }
}

TEST(SimulationDomain, MinimumTimeStepGuard) {
  Scenario run;
  run.writeSetup();
  // The guard is 2e-12 (2e-6 in single precision); the message names half of it.
  const bool single = sizeof(real) == sizeof(float);
  // Both minima lie below their guard: 1e-12 under 2e-12, and 1.5e-6 under 2e-6. The single
  // precision value is above the 1e-06 that the message names, so the throw shows that the doubled
  // value is the one compared.
  run.writeCommand(
      R"({"start":0,"end":1,"out":0})", R"(["water_depth"])",
      single ? R"(,"TIMESTEP":{"init":0.02,"minimum":1.5e-6})" : R"(,"TIMESTEP":{"init":0.02,"minimum":1e-12})");
  auto d = run.domain();
  // Only standard error is captured here, since simulate captures standard output itself.
  testing::internal::CaptureStderr();
  EXPECT_THROW(run.simulate(*d), BaseException);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(
      err.find(std::string(" -> Minimum integration timestep must be larger than <") + (single ? "1e-06" : "1e-12") +
               ">, in file: "
               "src/simulation/Kessil_op on line "),
      std::string::npos)
      << err;
}

// Covers steps that are not a number, zero or negative, and a positive step that is lost in
// round-off. Without a stop, such a run would never reach its end time.
TEST(SimulationDomain, TimeStepThatCannotAdvanceEndsTheRun) {
  struct StepCase {
    double step;
    double tinyFrom;  // from this time on the step is too small to change t
  };
  const double inf = std::numeric_limits<double>::infinity();
  // In the last case the first step takes t to 1e17. From there the step is 1e-300, and adding it
  // leaves t unchanged in double precision. The infinite `tinyFrom` of the other cases keeps their
  // step as given.
  for (const StepCase c : {StepCase{std::numeric_limits<double>::quiet_NaN(), inf}, StepCase{0.0, inf},
                           StepCase{-1.0, inf}, StepCase{1e17, 1e17}}) {
    Scenario run;
    run.writeSetup();
    // The end lies far beyond 1e17, so the first large step does not already finish the run.
    run.writeCommand(R"({"start":0,"end":1e30,"out":0})");
    auto d = run.domain(c.step);
    d->setTinyStepFrom(c.tinyFrom);
    testing::internal::CaptureStderr();
    EXPECT_THROW(run.simulate(*d), BaseException) << c.step;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("invalid time step dt = "), std::string::npos) << err;
  }
}

// A hundred steps of 1 s over 100 s advance the progress by one percent each, which gives 101
// lines counting the one at 0.
TEST(SimulationDomain, ProgressLine) {
  Scenario run;
  run.writeSetup();
  run.writeCommand(R"({"start":0,"end":100,"out":0})");
  auto d = run.domain(1.0);
  const std::string out = run.simulate(*d, 0, true);
  // The groups capture the percentage, the time step and the RTS value. The last two are matched
  // as text without spaces, so their formatting is checked as well.
  const std::regex line(R"( -> Progress: (\d+)/100, dt = (\S+) \[s\], RTS = (\S+)\n)");
  std::vector<int> ks;
  std::vector<std::string> dts;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it) {
    ks.push_back(std::stoi((*it)[1]));
    dts.push_back((*it)[2]);
  }
  // An assertion rather than an expectation, because the lines below index up to 100.
  ASSERT_EQ(ks.size(), 101u) << out;
  for (int k = 0; k <= 100; ++k) EXPECT_EQ(ks[k], k);
  EXPECT_EQ(dts[0], "0.02") << "the first line shows the initial time step";
  // From the first step on, the line shows the step chosen by the time step kernel.
  EXPECT_EQ(dts[1], "1");
  EXPECT_NE(out.find(" -> Progress: 0/100, dt = 0.02 [s], RTS = 0\n"), std::string::npos);
}

// With start equal to end, the elapsed share would be 0/0; the line must show 100 instead.
TEST(SimulationDomain, ProgressOfARunWithoutDurationIsComplete) {
  Scenario run;
  run.writeSetup();
  run.writeCommand(R"({"start":0,"end":0,"out":0})");
  auto d = run.domain();
  const std::string out = run.simulate(*d, 0, true);
  EXPECT_NE(out.find(" -> Progress: 100/100, dt = 0.02 [s], RTS = 0\n"), std::string::npos) << out;
}

TEST(SimulationDomain, ReRunContinuesFromAStoredOutputAndInvalidatesLaterOnes) {
  Scenario run;
  SetupFile file;
  // Friction is part of the model so that a second quantity, the Chezy data, can be output next to
  // the water state.
  file.modelText =
      R"({"SETUP":{"DOMAIN":{"VELMARO_2D":{"HYDRAULICS":{"PARAMETER":{"CFL":0.5},"FRICTION":{"type":"manning"}}}}}})";
  run.writeSetup(file);
  const std::string outputs = R"(["water_depth","friction_chezy"])";
  run.writeCommand(R"({"start":0,"end":30,"out":10})", outputs);
  // The domain is a temporary and is gone at the end of the statement, before the results are
  // read.
  run.simulate(*run.domain(0.7));
  {
    auto r = run.reader();
    ASSERT_EQ(outputTimes(*r, "CellsAll/HydState"), (std::vector<double>{0, 10, 20, 30}));
    ASSERT_EQ(outputTimes(*r, "CellsAll/ChezyCoe"), (std::vector<double>{0, 10, 20, 30}));
  }
  // Continue from 10 to 20: index 1 is rewritten, 2 follows, 3 of the first run is invalid
  // for every output path.
  run.writeCommand(R"({"start":10,"end":20,"out":10})", outputs);
  // Log level 2 is used because the message about the restart is checked below.
  const std::string out = run.simulate(*run.domain(0.7), 2);
  EXPECT_NE(out.find(" -> Re-run properly set at 10 [s]"), std::string::npos) << out;
  auto r = run.reader();
  // The fourth output remains in the file, so the count is still 4, but its time is set to -1.
  // Left at 30, it would pass for a result of the second run.
  EXPECT_EQ(outputTimes(*r, "CellsAll/HydState"), (std::vector<double>{0, 10, 20, -1}));
  EXPECT_EQ(outputTimes(*r, "CellsAll/ChezyCoe"), (std::vector<double>{0, 10, 20, -1}));
  // The restart takes up the stored surface of 12 at 10 s and adds 10 s, giving 22. Starting again
  // from the setup file's initial state would give only 12.
  EXPECT_NEAR(r->readDoubleVecVec(outputPath("CellsAll/HydState", 2))[0][0], H0 + 20.0, TOL);
  EXPECT_TRUE(r->existDataset("CellsAll/Topology")) << "the set-up data stay";
}

// 15 lies between the stored times 10 and 20. The set-up must refuse it and list the available
// times instead of taking the nearest one.
TEST(SimulationDomain, ReRunFromATimeThatWasNotStored) {
  Scenario run;
  run.writeSetup();
  run.writeCommand(R"({"start":0,"end":30,"out":10})");
  run.simulate(*run.domain(0.7));
  run.writeCommand(R"({"start":15,"end":30,"out":10})");
  auto d = run.domain();
  // init is called directly here, so both streams are captured by hand. EXPECT_THROW absorbs the
  // exception, which makes sure that both captures are ended below.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_THROW(d->init(0, false, false, run.results()), BaseException);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find(" -> Restart time 15 [s] is not available. Please choose among available times:\n"),
            std::string::npos);
  for (const char* t : {" -> t[s]: 0\n", " -> t[s]: 10\n", " -> t[s]: 20\n", " -> t[s]: 30\n"})
    EXPECT_NE(out.find(t), std::string::npos) << out;
  EXPECT_NE(err.find(" -> impossible to setup proper Re-Run Initial Conditions"), std::string::npos);
}

// Parameters, their derived slots and the domain's pending kernels.
TEST(SimulationDomain, ParametersFillTheGlobalConstants) {
  Scenario run;
  SetupFile file;
  file.modelText =
      R"({"SETUP":{"DOMAIN":{"VELMARO_2D":{"HYDRAULICS":{"PARAMETER":{"CFL":0.5}},"MORPHOLOGY":{"BEDLOAD":{"x":1}}}}}})";
  // insert adds the two further sets and leaves the default sizes as they are.
  file.setSizes.insert({{"EdgesEXN", 1}, {"EdgMorWL", 4}});
  file.realParameters["Parameters/BedPorosity"] = 0.4;
  file.realParameters["Parameters/FluidDensity"] = 1000.0;
  file.realParameters["Parameters/SedimentDensity"] = 2650.0;
  file.intParameterRows["Parameters/BedloadInts"] = {{1, 1}};
  run.writeSetup(file);
  run.writeCommand(R"({"start":0,"end":0,"out":0})");
  {
    // Uses the real domain instead of TestDomain, because the derived constants are filled by its
    // own code. The test owns the instance and deletes it.
    simulation::Vandrel* d = simulation::Vandrel::getInstance(run.command(), run.setup());
    testing::internal::CaptureStdout();
    d->init(0, false, false, run.results());
    testing::internal::GetCapturedStdout();
    // Slots 3 and 4 are copies of the file's values; 5, 9 and 12 are derived: 1 / 9.81, 1 / (1 -
    // 0.4) = 1.667 and (2650 - 1000) / 1000 = 1.65. The expected values are computed in the
    // build's real type, so exact comparison also holds in single precision.
    EXPECT_EQ(G_REAL[3], real(1e-4));
    EXPECT_EQ(G_REAL[4], real(9.81));
    EXPECT_EQ(G_REAL[5], real(1) / real(9.81));
    EXPECT_EQ(G_REAL[9], real(1) / (real(1) - real(0.4)));
    EXPECT_EQ(G_REAL[12], (real(2650) - real(1000)) / real(1000));
    EXPECT_EQ(G_INT[19], 1);
    EXPECT_EQ(G_INT[20], 1);
    delete d;
  }
  // Two rows of one value instead of one row of two: the number of values is the same, but a
  // parameter may have only one row.
  file.intParameterRows["Parameters/BedloadInts"] = {{1}, {1}};
  run.writeSetup(file);
  // The first instance has been deleted, so this one reads the rewritten setup file.
  simulation::Vandrel* d = simulation::Vandrel::getInstance(run.command(), run.setup());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_THROW(d->init(0, false, false, run.results()), BaseException);
  testing::internal::GetCapturedStdout();
  // The captured text ends before the line number, which keeps the check independent of where the
  // message is raised.
  EXPECT_NE(testing::internal::GetCapturedStderr().find(
                " -> parameters cannot have length > 1, in file: src/simulation/Kessil_op on line "),
            std::string::npos);
  delete d;
}

// The model has no morphology, so the inputs of these slots stay at 0 and the derived formulas act
// on zeros: 1 / (1 - 0) = 1 for slot 9, and 0 / 0 for slot 12.
TEST(SimulationDomain, HydraulicsWithoutMorphologyLeavesMorphologySlotsEmpty) {
  Scenario run;
  run.writeSetup();
  run.writeCommand(R"({"start":0,"end":0,"out":0})");
  simulation::Vandrel* d = simulation::Vandrel::getInstance(run.command(), run.setup());
  testing::internal::CaptureStdout();
  d->init(0, false, false, run.results());
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(G_REAL[8], real(0));
  EXPECT_EQ(G_REAL[9], real(1));
  // NaN is unequal even to itself, so an equality check could not express this.
  EXPECT_TRUE(std::isnan(G_REAL[12]));
  delete d;
}

}  // namespace
