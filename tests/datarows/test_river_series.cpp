// Series, modifications and nodestring states in river reaches, through the setup and
// simulation programs: a hydrograph file drives the inflow, a cross section without any
// boundary reports its discharge, a rating-curve file holds the outflow level, a two-state
// switch carries its state through a re-run, and the README's example runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "rivers/River.h"

namespace {

using namespace rivers;
using State = std::vector<std::vector<double>>;

const std::string SEQ = "QZv3_Velmaro_seq";
const std::string OMP = "QZv3_Velmaro_omp";

void expectSuccess(const testutil::ProcessResult& r, const std::string& what) {
  ASSERT_EQ(r.status, 0) << what << "\n" << r.out << r.err;
  EXPECT_EQ(r.out.find("MASS BALANCE PROBLEM"), std::string::npos) << what;
}

// Row of a nodestring in the StateVar outputs: the lines in STRINGDEF order.
constexpr int INFLOW = 0, OUTFLOW = 1;
constexpr int MEAN_SURFACE = 0, DISCHARGE = 1;

nlohmann::json reachModel(const std::string& inflow, const std::string& outflow, double wse) {
  nlohmann::json m = channelModel(1e-3, 0.45);
  stillWater(m, wse);
  hydraulics(m)["FRICTION"] = {{"type", "manning"}, {"default_friction", 0.03}};
  standardBoundaries(m, "[" + inflow + ", " + outflow + "]");
  return m;
}

// ---------------------------------------------------------------- hydrograph

// Discharge steps at t = 100 s (5 -> 10 m3/s) and t = 200 s (10 -> 2.5 m3/s).
const char* const STEPS = "0 5\n100 5\n100.001 10\n200 10\n200.001 2.5\n1000 2.5\n";
double stepped(double t) { return t <= 100.0 ? 5.0 : t <= 200.0 ? 10.0 : 2.5; }

TEST(Hydrograph, StepsOfASeriesFileMoveTheInflowAndTheNodestringDischargeFollowsWithinOneOutput) {
  for (const std::string precision : {"", "_single"}) {
    const double tol = precision.empty() ? 1e-9 : 2e-5;
    River river(channel(10, 2, 100.0, 10.0, [](double x) { return -0.001 * x; }),
                reachModel(R"({"name": "in", "string_name": "inflow", "type": "uniform_in",
                               "discharge_file": "q.txt", "slope": 0.001})",
                           R"({"name": "out", "string_name": "outflow", "type": "uniform_out", "slope": 0.001})", 0.5),
                {{"q.txt", STEPS}});
    expectSuccess(river.simulate(SEQ + precision, 300.0, 10.0, {"water_depth", "ns_hyd_discharge"}), precision);
    std::vector<double> out;
    for (int k = 0; k <= 30; ++k) {
      const double t = 10.0 * k;
      ASSERT_EQ(river.outputTime("NodeStrg/StateVar", k), t);
      const State lines = river.output("NodeStrg/StateVar", k);
      // The state of an output is taken at the start of its last step, from the fluxes of the
      // step before: the hydrograph's value a step or two before the output time; at the
      // start time, from the fluxes of the start state.
      EXPECT_NEAR(std::fabs(lines[INFLOW][DISCHARGE]), stepped(t - 1e-3), tol * 10.0) << precision << " t = " << t;
      if (k > 0) out.push_back(std::fabs(lines[OUTFLOW][DISCHARGE]));
    }
    // The outflow answers the steps: up after 100 s, down after 200 s.
    EXPECT_GT(out[14], out[9] + 2.0) << precision;
    EXPECT_LT(out[24], out[19] - 2.0) << precision;
  }
}

// ---------------------------------------------------------------- cross section

// A channel 100 m x 10 m between walls, 1 m deep and flowing at 1 m/s, with a cross section
// half way and no boundary at all: the section reports the 10 m3/s passing it from the start
// time on, the walls at both ends none.
TEST(CrossSection, ALineWithoutAnyBoundaryReportsItsDischargeFromTheStartTime) {
  constexpr int MID = 1, END = 2;
  for (const std::string& build : {SEQ, SEQ + "_single", OMP}) {
    const double tol = build == SEQ + "_single" ? 1e-5 : 1e-12;
    Channel c = channel(10, 2, 100.0, 10.0);
    c.lines = {{"inflow", 0}, {"mid", 5}, {"outflow", -1}};
    nlohmann::json m = channelModel(1e-3, 0.45);
    velmaro(m)["GEOMETRY"]["STRINGDEF"] = nlohmann::json::parse(R"([{"name": "inflow", "upstream_direction": "left"},
      {"name": "mid", "upstream_direction": "left"}, {"name": "outflow", "upstream_direction": "left"}])");
    velmaro(m)["GEOMETRY"]["REGIONDEF"] = nlohmann::json::parse(R"([{"name": "all", "index": [1]}])");
    hydraulics(m)["INITIAL"] = nlohmann::json::parse(
        R"({"type": "region_defined", "regions": [{"region_name": "all", "u": 1.0, "v": 0.0, "h": 1.0}]})");
    River river(c, m);
    expectSuccess(river.simulate(build, 10.0, 5.0, {"water_depth", "ns_hyd_discharge"}), build);
    const State start = river.output("NodeStrg/StateVar", 0);
    EXPECT_NEAR(start[MID][DISCHARGE], 10.0, 10.0 * tol) << build;
    EXPECT_NEAR(start[MID][MEAN_SURFACE], 1.0, tol) << build;
    for (int k = 0; k <= 2; ++k) {
      const State lines = river.output("NodeStrg/StateVar", k);
      EXPECT_EQ(lines[INFLOW][DISCHARGE], 0.0) << build << " " << k;
      EXPECT_EQ(lines[END][DISCHARGE], 0.0) << build << " " << k;
      // The walls slow the flow down from the ends; the middle still carries most of it.
      EXPECT_GT(lines[MID][DISCHARGE], 5.0) << build << " " << k;
    }
  }
}

// ---------------------------------------------------------------- rating curve

// Outflow discharge by the mean water surface along the outflow line (absolute elevation):
// 0 at the bed, 4 m3/s at 1 m, 9 m3/s at 1.5 m; 5 m3/s of inflow settle at 1.1 m.
std::string ratingCurve(double z0) {
  std::string text = "# water surface [m], discharge [m3/s]\n";
  const double keys[] = {0.0, 0.5, 1.0, 1.5, 2.0}, values[] = {0.0, 1.0, 4.0, 9.0, 16.0};
  char line[64];
  for (int k = 0; k < 5; ++k) {
    std::snprintf(line, sizeof line, "%.17g %.17g\n", z0 + keys[k], values[k]);
    text += line;
  }
  return text;
}
constexpr double INFLOW_Q = 5.0, CURVE_LEVEL = 1.1;

TEST(RatingCurve, OutflowByAnHQRelationFileHoldsTheLevelTheCurveGivesAtAnyElevation) {
  std::vector<double> depthsAtZero;
  for (const double z0 : {0.0, 500.0}) {
    River river(channel(10, 2, 100.0, 10.0, [z0](double) { return z0; }),
                reachModel(R"({"name": "in", "string_name": "inflow", "type": "uniform_in", "discharge": 5.0,
                               "slope": 0.001})",
                           R"({"name": "out", "string_name": "outflow", "type": "hqrelation_out",
                               "hqrelation_file": "hq.txt"})",
                           z0 + 1.0),
                {{"hq.txt", ratingCurve(z0)}});
    expectSuccess(river.simulate(SEQ, 1200.0, 1200.0, {"water_depth", "ns_hyd_discharge"}), "z0 " + std::to_string(z0));
    const State lines = river.output("NodeStrg/StateVar", 1);
    EXPECT_NEAR(lines[OUTFLOW][MEAN_SURFACE], z0 + CURVE_LEVEL, 1e-3) << z0;
    EXPECT_NEAR(std::fabs(lines[OUTFLOW][DISCHARGE]), INFLOW_Q, 1e-3 * INFLOW_Q) << z0;
    const std::vector<double> h = depths(river, river.output("CellsAll/HydState", 1));
    if (depthsAtZero.empty()) {
      depthsAtZero = h;
      continue;
    }
    for (std::size_t c = 0; c < h.size(); ++c) EXPECT_NEAR(h[c], depthsAtZero[c], 1e-6) << "cell " << c;
  }
}

// ---------------------------------------------------------------- re-run with a switch

// Basin A (x < 20 m, 1 m deep) drains over a two-way linked rating curve at x = 0 into basin B
// (x > 20 m, behind an internal wall), where the water re-enters at x = 40 m. The switch
// starts on, goes off at once (A's level is above wse_up) and drains A by the second curve
// until its level falls to wse_down (about 40 s), where it turns on again.
nlohmann::json switchModel() {
  nlohmann::json m = twoBasinsModel(0.0, 1.0, 0.5);
  hydraulics(m)["BOUNDARY"]["LINKED"] = nlohmann::json::parse(R"([{"name": "link", "string_name": "spill",
    "string_name_downstream": "return", "type": "2way_hqrelation_linked", "hqrelation_file": "on.txt",
    "hqrelation2_file": "off.txt", "wse_up": 0.95, "time_lag": 5.0, "wse_down": 0.9}])");
  return m;
}

TEST(ReRun, FromAnOutputTimeGivesTheSameResultsBitForBitSwitchStatesIncluded) {
  const std::vector<std::string> outputs = {"water_depth", "ns_hyd_discharge"};
  const std::vector<std::string> data = {"CellsAll/HydState", "EdModDat/LocalDat", "NodeStrg/StateVar"};
  for (const std::string precision : {"", "_single"}) {
    River river(twoBasins(), switchModel(), {{"on.txt", "0 0\n0.5 0\n2 3\n"}, {"off.txt", "0 0\n0.5 0\n2 1.5\n"}});
    expectSuccess(river.simulate(SEQ + precision, 80.0, 10.0, outputs), "first run " + precision);
    std::vector<State> first;
    for (int k = 0; k <= 8; ++k)
      for (const auto& d : data) first.push_back(river.output(d, k));
    // At 30 s the switch is off with the level between wse_down and wse_up: a switch that
    // restarted in its initial state (on) would drain by the other curve.
    const State atRestart = river.output("EdModDat/LocalDat", 3);
    ASSERT_LT(atRestart[0][0], 0.0) << precision;
    const double level = river.output("NodeStrg/StateVar", 3)[1][MEAN_SURFACE];
    ASSERT_GT(level, 0.9);
    ASSERT_LT(level, 0.95);
    EXPECT_GT(river.output("EdModDat/LocalDat", 8)[0][0], 0.0) << precision << ": on again at the end";

    expectSuccess(river.simulate(SEQ + precision, 80.0, 10.0, outputs, "results.h5", {}, 30.0), "re-run " + precision);
    for (int k = 4; k <= 8; ++k) {
      EXPECT_EQ(river.outputTime("CellsAll/HydState", k), 10.0 * k);
      for (std::size_t d = 0; d < data.size(); ++d)
        EXPECT_EQ(river.output(data[d], k), first[k * data.size() + d]) << precision << " " << data[d] << " " << k;
    }
  }
}

// ---------------------------------------------------------------- the README's example

TEST(RiverExample, SetsUpRunsTheFirstMinutesAndExports) {
  const std::string example = std::string(TORREX_TEST_SOURCE_DIR) + "/examples/river";
  const testutil::TempDir dir("torrex_river_example");
  for (const char* file : {"model.json", "river.2dm", "inflow_hydrograph.txt", "results.json"})
    std::filesystem::copy_file(example + "/" + file, dir + "/" + file);
  testutil::writeFile(dir + "/simulation.json", R"({"SIMULATION": {"TIME": {"start": 0.0, "end": 240.0, "out": 120.0},
    "OUTPUT": ["water_depth", "flow_velocity", "ns_hyd_discharge"]}})");
  const auto setup = testutil::runProcess({TORREX_SETUP_PROGRAM, "--file", "model.json"}, dir);
  ASSERT_EQ(setup.status, 0) << setup.out << setup.err;
  const auto run = testutil::runProcess({std::string(TORREX_BIN_DIR) + "/" + SEQ, "--file", "simulation.json",
                                         "--runfile", "setup.h5", "--output", "results.h5"},
                                        dir);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const auto exported = testutil::runProcess(
      {TORREX_RESULTS_PROGRAM, "--file", "results.json", "--results", "results.h5", "--output", "results.xdmf"}, dir);
  EXPECT_EQ(exported.status, 0) << exported.out << exported.err;
  EXPECT_TRUE(std::filesystem::exists(dir + "/results.xdmf"));
  // The base flow of the hydrograph enters through the inflow line.
  std::unique_ptr<api::IH5Reader> r(dataio::Factory::createH5Reader(dir + "/results.h5"));
  EXPECT_NEAR(std::fabs(r->readDoubleVecVec("RESULTS/NodeStrg/StateVar/0000002")[0][DISCHARGE]), 15.0, 1e-9);
}

}  // namespace
