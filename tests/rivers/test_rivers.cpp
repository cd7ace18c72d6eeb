// River reaches through the setup and simulation programs: boundary conditions and sources
// against steady states the hydraulics of open channels give in closed form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "rivers/River.h"

namespace {

using namespace rivers;
using State = std::vector<std::vector<double>>;

const std::string SEQ = "QZv3_Velmaro_seq";
const std::string OMP = "QZv3_Velmaro_omp";
// The builds that must give the sequential bits: OpenMP, and the GPU builds on the
// emulated device, whose mixed forms run the data modification on the host between
// device loops (rows written on the host, nodestring states from the device).
struct OtherBuild {
  std::string exe;
  std::vector<std::string> options;
};
const std::vector<OtherBuild> OTHER_BUILDS = {{OMP, {"-n", "3"}},
                                              {"emulated/QZv3_Velmaro_cuda", {}},
                                              {"emulated/QZv3_Velmaro_cudaC", {}},
                                              {"emulated/QZv3_Velmaro_cudaO", {"-n", "3"}}};
const std::string SINGLE = "_single";

void expectSuccess(const testutil::ProcessResult& r, const std::string& what) {
  EXPECT_EQ(r.status, 0) << what << "\n" << r.out << r.err;
  EXPECT_EQ(r.out.find("MASS BALANCE PROBLEM"), std::string::npos) << what;
}

// The line of a safe-mode stop that says where and when: the cell (its number in the mesh
// file, from 1), its centroid, the kernel, the step and how many cells failed.
struct StopPlace {
  int lines = 0;
  int cell = 0;
  double x = 0.0, y = 0.0, from = 0.0, to = 0.0;
  std::string kernel;
  int count = 1;
};
StopPlace stopPlace(const std::string& err) {
  StopPlace p;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);) {
    if (line.find(" of the mesh file (") == std::string::npos) continue;
    ++p.lines;
    char kernel[64] = {0};
    std::sscanf(line.c_str(),
                " -> cell #%d of the mesh file (its elements counted from 1 in ascending id; centroid x = %lf m, "
                "y = %lf m)",
                &p.cell, &p.x, &p.y);
    const std::size_t after = line.find("after the kernel ");
    if (after != std::string::npos)
      std::sscanf(line.c_str() + after, "after the kernel %63s in the step from t = %lf s to t = %lf s", kernel,
                  &p.from, &p.to);
    p.kernel = kernel;
    const std::size_t all = line.rfind("; ");
    if (all != std::string::npos && line.find("cells in all") != std::string::npos)
      std::sscanf(line.c_str() + all, "; %d cells in all", &p.count);
  }
  return p;
}

// ---------------------------------------------------------------- uniform flow

// 1000 m x 20 m at slope 0.001, 2 m2/s: Manning's normal depth (q n / sqrt(S))^(3/5).
constexpr double REACH = 1000.0, REACH_WIDTH = 20.0, SLOPE = 0.001, UNIT_Q = 2.0, MANNING_N = 0.03;
const double NORMAL_DEPTH = std::pow(UNIT_Q * MANNING_N / std::sqrt(SLOPE), 0.6);

Channel reach(double z0) {
  return channel(100, 4, REACH, REACH_WIDTH, [z0](double x) { return z0 - SLOPE * x; });
}

nlohmann::json uniformFlowModel(const std::string& law, double roughness) {
  nlohmann::json m = channelModel(1e-3, 0.45);
  velmaro(m)["GEOMETRY"]["REGIONDEF"] = nlohmann::json::parse(R"([{"name": "all", "index": [1]}])");
  // Start a metre deep and at rest: the reach has to find its normal depth.
  hydraulics(m)["INITIAL"] = nlohmann::json::parse(
      R"({"type": "region_defined", "regions": [{"region_name": "all", "u": 0.0, "v": 0.0, "h": 1.0}]})");
  hydraulics(m)["FRICTION"] = {{"type", law}, {"default_friction", roughness}};
  standardBoundaries(m, R"([
    {"name": "in", "string_name": "inflow", "type": "uniform_in", "discharge": )" +
                            std::to_string(UNIT_Q * REACH_WIDTH) + R"(, "slope": 0.001},
    {"name": "out", "string_name": "outflow", "type": "uniform_out", "slope": 0.001}])");
  return m;
}

// Long enough for the reach to settle at its normal depth.
constexpr double SETTLED = 2500.0;

std::vector<double> middleDepths(const River& r, const State& s) {
  const std::vector<double> h = depths(r, s);
  std::vector<double> middle;
  for (int c = 0; c < r.channel.cells(); ++c)
    if (r.channel.centX[c] > 0.1 * REACH && r.channel.centX[c] < 0.9 * REACH) middle.push_back(h[c]);
  return middle;
}

TEST(UniformFlow, ReachSettlesAtTheNormalDepthWithManningOrStricklerAtAnyElevation) {
  struct Case {
    const char* what;
    double z0;
    std::string law;
    double roughness;
    std::string build;
  };
  const std::vector<Case> cases = {
      {"manning at 1 m", 1.0, "manning", MANNING_N, SEQ},
      {"strickler k = 1/n", 1.0, "strickler", 1.0 / MANNING_N, SEQ},
      {"manning at 500 m", 500.0, "manning", MANNING_N, SEQ},
      {"manning at 500 m, single precision", 500.0, "manning", MANNING_N, SEQ + SINGLE},
  };
  std::vector<std::vector<double>> middles;
  for (const Case& c : cases) {
    River river(reach(c.z0), uniformFlowModel(c.law, c.roughness));
    expectSuccess(river.simulate(c.build, SETTLED, SETTLED), c.what);
    const std::vector<double> middle = middleDepths(river, river.output("CellsAll/HydState", 1));
    ASSERT_EQ(middle.size(), 640u);
    for (double h : middle) EXPECT_NEAR(h, NORMAL_DEPTH, 0.01 * NORMAL_DEPTH) << c.what;
    middles.push_back(middle);
  }
  // The same reach with Strickler's k = 1/n, and 499 m higher, gives the same depths.
  for (std::size_t k = 0; k < middles[0].size(); ++k) {
    EXPECT_NEAR(middles[1][k], middles[0][k], 1e-6) << k;
    EXPECT_NEAR(middles[2][k], middles[0][k], 1e-6) << k;
  }
}

TEST(UniformFlow, OpenMpAndGpuRunsGiveTheSequentialResultBitForBit) {
  for (const std::string precision : {"", "_single"}) {
    River river(reach(1.0), uniformFlowModel("manning", MANNING_N));
    expectSuccess(river.simulate(SEQ + precision, 300.0, 300.0, {"water_depth"}, "seq.h5"), precision);
    for (const auto& build : OTHER_BUILDS) {
      expectSuccess(river.simulate(build.exe + precision, 300.0, 300.0, {"water_depth"}, "other.h5", build.options),
                    build.exe + precision);
      EXPECT_TRUE(river.output("CellsAll/HydState", 1, "seq.h5") == river.output("CellsAll/HydState", 1, "other.h5"))
          << build.exe << precision;
    }
  }
}

// ---------------------------------------------------------------- flow over a bump

// 25 m long, frictionless, bed 0.2 - 0.05 (x - 10)^2 on 8 < x < 12.
Channel bumpChannel() {
  return channel(100, 1, 25.0, 0.5,
                 [](double x) { return x > 8.0 && x < 12.0 ? 0.2 - 0.05 * (x - 10.0) * (x - 10.0) : 0.0; });
}
constexpr double CREST = 10.0;

// A cell value at the crest: linear between the centroids nearest to it on either side.
double atCrest(const Channel& c, const std::vector<double>& value) {
  int left = -1, right = -1;
  for (int k = 0; k < c.cells(); ++k) {
    if (c.centX[k] <= CREST && (left < 0 || c.centX[k] > c.centX[left])) left = k;
    if (c.centX[k] > CREST && (right < 0 || c.centX[k] < c.centX[right])) right = k;
  }
  const double w = (CREST - c.centX[left]) / (c.centX[right] - c.centX[left]);
  return (1.0 - w) * value[left] + w * value[right];
}

// Starts from still water at surface wse, or dry where wse is below the bed.
nlohmann::json bumpModel(double unitDischarge, double wse, const std::string& outflow) {
  nlohmann::json m = channelModel(1e-3, 0.45);
  if (wse > 0.0)
    stillWater(m, wse);
  else
    hydraulics(m)["INITIAL"] = {{"type", "dry"}};
  standardBoundaries(m, R"([{"name": "in", "string_name": "inflow", "type": "froude_in", "froude_number": 0.5,
                             "discharge": )" +
                            std::to_string(unitDischarge * 0.5) + "}, " + outflow + "]");
  return m;
}

TEST(Bump, SubcriticalFlowDipsOverTheCrest) {
  River river(bumpChannel(), bumpModel(4.42, 2.0, R"({"name": "out", "string_name": "outflow", "type": "zhydrograph",
                                                      "wse": 2.0, "inflowPossible": "true"})"));
  expectSuccess(river.simulate(SEQ, 200.0, 200.0), "subcritical");
  std::vector<double> surface;
  for (const auto& cell : river.output("CellsAll/HydState", 1)) surface.push_back(cell[0]);
  EXPECT_NEAR(atCrest(river.channel, surface), 1.9073, 0.02);
}

TEST(Bump, TranscriticalFlowPassesTheCrestAtCriticalDepth) {
  // From a dry bed the water pours over the crest: the flow becomes supercritical there.
  River river(bumpChannel(),
              bumpModel(1.53, -1.0, R"({"name": "out", "string_name": "outflow", "type": "zero_gradient_out"})"));
  expectSuccess(river.simulate(SEQ, 200.0, 200.0), "transcritical");
  const std::vector<double> h = depths(river, river.output("CellsAll/HydState", 1));
  EXPECT_NEAR(atCrest(river.channel, h), 0.6203, 0.02 * 0.6203);
}

// ---------------------------------------------------------------- supercritical inflow

// 5 m3/s at Froude number 2 into a 100 m x 10 m channel (Manning 0.03): 0.185 m deep, whose
// conjugate depth is 0.44 m.
constexpr double FROUDE_Q = 5.0, FROUDE_WIDTH = 10.0;

nlohmann::json froudeModel(double froude, const std::string& outflow, bool dry) {
  nlohmann::json m = channelModel(1e-3, 0.45);
  if (dry) {
    hydraulics(m)["INITIAL"] = {{"type", "dry"}};
  } else {
    velmaro(m)["GEOMETRY"]["REGIONDEF"] = nlohmann::json::parse(R"([{"name": "all", "index": [1]}])");
    hydraulics(m)["INITIAL"] = nlohmann::json::parse(
        R"({"type": "region_defined", "regions": [{"region_name": "all", "u": 0.0, "v": 0.0, "h": 0.5}]})");
  }
  hydraulics(m)["FRICTION"] = {{"type", "manning"}, {"default_friction", 0.03}};
  standardBoundaries(m, R"([{"name": "in", "string_name": "inflow", "type": "froude_in", "froude_number": )" +
                            std::to_string(froude) + R"(, "discharge": )" + std::to_string(FROUDE_Q) + "}, " + outflow +
                            "]");
  return m;
}

// Lines in STRINGDEF order: inflow, outflow; StateVar [0] mean surface, [1] discharge.
double lineDischarge(const River& r, int index, int line) { return r.output("NodeStrg/StateVar", index)[line][1]; }

TEST(FroudeInflow, ADrownedSupercriticalInflowEntersAtTheDepthOfTheWaterThatDrownsIt) {
  // Half a metre of still water drowns the inflow: it settles behind a weir of crest 0.5 m at
  // the crest plus the head of its discharge, the inflow passing the weir.
  constexpr double CREST = 0.5, MU = 0.75;
  const double head = std::pow(3.0 * FROUDE_Q / (2.0 * MU * FROUDE_WIDTH * std::sqrt(2.0 * G)), 2.0 / 3.0);
  const std::string weir = R"({"name": "out", "string_name": "outflow", "type": "weir_out_constant",
                               "poleni_factor": 0.75, "weir_elevation": 0.5})";
  for (const std::string precision : {"", "_single"}) {
    River river(channel(20, 2, 100.0, FROUDE_WIDTH), froudeModel(2.0, weir, false));
    expectSuccess(river.simulate(SEQ + precision, 900.0, 900.0, {"water_depth", "ns_hyd_discharge"}), precision);
    EXPECT_NEAR(lineDischarge(river, 1, 1), FROUDE_Q, 1e-3 * FROUDE_Q) << precision;
    EXPECT_NEAR(river.output("NodeStrg/StateVar", 1)[1][0] - CREST, head, 0.01 * head) << precision;
    for (double h : depths(river, river.output("CellsAll/HydState", 1))) EXPECT_LT(h, CREST + 1.1 * head) << precision;
  }
  // With an outflow that passes whatever arrives, the drowned inflow is the subcritical one:
  // the same bits as Froude number 0.5, the surface level, all water moving downstream.
  const std::string open = R"({"name": "out", "string_name": "outflow", "type": "zero_gradient_out"})";
  River drowned(channel(20, 2, 100.0, FROUDE_WIDTH), froudeModel(2.0, open, false));
  River subcritical(channel(20, 2, 100.0, FROUDE_WIDTH), froudeModel(0.5, open, false));
  for (const auto& build : {OtherBuild{SEQ, {}}, OTHER_BUILDS[0]}) {
    expectSuccess(drowned.simulate(build.exe, 1000.0, 1000.0), build.exe);
    expectSuccess(subcritical.simulate(build.exe, 1000.0, 1000.0), build.exe);
    const State end = drowned.output("CellsAll/HydState", 1);
    EXPECT_TRUE(end == subcritical.output("CellsAll/HydState", 1)) << build.exe;
    const std::vector<double> h = depths(drowned, end);
    EXPECT_LT(*std::max_element(h.begin(), h.end()), 1.5) << build.exe;
    EXPECT_LT(*std::max_element(h.begin(), h.end()) - *std::min_element(h.begin(), h.end()), 0.01) << build.exe;
    for (const auto& cell : end) EXPECT_GT(cell[1], 0.0) << build.exe;
  }
}

TEST(FroudeInflow, ASteepDryChannelTakesTheSupercriticalInflowDownToItsNormalDepth) {
  // Slope 0.03: 5 m3/s on 10 m run 0.230 m deep, supercritical, below the inflow's conjugate
  // depth, so the inflow keeps its own depth.
  constexpr double S = 0.03;
  const double normal = std::pow(FROUDE_Q / FROUDE_WIDTH * 0.03 / std::sqrt(S), 0.6);
  const std::string open = R"({"name": "out", "string_name": "outflow", "type": "zero_gradient_out"})";
  River river(channel(20, 2, 100.0, FROUDE_WIDTH, [](double x) { return 3.0 - S * x; }), froudeModel(2.0, open, true));
  for (const auto& build : {OtherBuild{SEQ, {}}, OTHER_BUILDS[0]}) {
    expectSuccess(river.simulate(build.exe, 300.0, 300.0, {"water_depth", "ns_hyd_discharge"}), build.exe);
    EXPECT_NEAR(lineDischarge(river, 1, 0), FROUDE_Q, 1e-3 * FROUDE_Q) << build.exe;
    EXPECT_NEAR(lineDischarge(river, 1, 1), FROUDE_Q, 1e-3 * FROUDE_Q) << build.exe;
    const std::vector<double> h = depths(river, river.output("CellsAll/HydState", 1));
    for (int c = 0; c < river.channel.cells(); ++c) {
      if (river.channel.centX[c] > 20.0 && river.channel.centX[c] < 80.0) {
        EXPECT_NEAR(h[c], normal, 0.04 * normal) << build.exe << " cell " << c;
      }
    }
  }
}

// ---------------------------------------------------------------- water-level boundary

// A tidal basin 200 m x 50 m, its bed rising from -1 m at the sea to +1 m, Manning 0.025,
// with the sea level 0.5 sin(2 pi t / 600) at x = 0: the mean surface of the boundary cells
// follows the tide, and the upper end falls dry at every ebb.
constexpr double TIDE = 0.5, TIDE_PERIOD = 600.0, TIDE_OUT = 5.0, PI = 3.14159265358979323846;

std::string tideSeries(double periods) {
  std::string text = "# time [s], water surface [m]\n";
  char line[64];
  for (double t = 0.0; t <= periods * TIDE_PERIOD + 1e-9; t += TIDE_OUT) {
    std::snprintf(line, sizeof line, "%.6f %.12f\n", t, TIDE * std::sin(2.0 * PI * t / TIDE_PERIOD));
    text += line;
  }
  return text;
}

nlohmann::json basinWithLevel(const std::string& level) {
  nlohmann::json m = channelModel(1e-3, 0.45);
  velmaro(m)["GEOMETRY"]["STRINGDEF"] = nlohmann::json::parse(R"([{"name": "sea", "upstream_direction": "right"}])");
  stillWater(m, 0.0);
  hydraulics(m)["FRICTION"] = {{"type", "manning"}, {"default_friction", 0.025}};
  standardBoundaries(
      m, R"([{"name": "tide", "string_name": "sea", "type": "zhydrograph", "inflowPossible": "true", )" + level + "}]");
  return m;
}

Channel tidalBasin(int nx, int ny) {
  Channel c = channel(nx, ny, 200.0, 50.0, [](double x) { return -1.0 + 0.01 * x; });
  c.lines = {{"sea", 0}};
  return c;
}

TEST(WaterLevelBoundary, TheBoundaryCellsFollowTheTideOnTwoMeshes) {
  constexpr double PERIODS = 3.0;
  struct Case {
    int nx, ny;
    std::string build;
  };
  for (const Case& c : {Case{20, 5, SEQ}, Case{20, 5, SEQ + SINGLE}, Case{30, 8, SEQ}}) {
    const std::string what = std::to_string(c.nx) + " x " + std::to_string(c.ny) + " " + c.build;
    River river(tidalBasin(c.nx, c.ny), basinWithLevel(R"("wse_file": "tide.txt")"),
                {{"tide.txt", tideSeries(PERIODS)}});
    expectSuccess(river.simulate(c.build, PERIODS * TIDE_PERIOD, TIDE_OUT, {"water_depth", "ns_hyd_discharge"}), what);
    // The last period, of whole outputs: the mean surface of the boundary cells.
    const int perPeriod = static_cast<int>(TIDE_PERIOD / TIDE_OUT);
    double high = -1e9, low = 1e9, sum = 0.0;
    for (int k = 2 * perPeriod; k < 3 * perPeriod; ++k) {
      const double level = river.output("NodeStrg/StateVar", k)[0][0];
      high = std::max(high, level);
      low = std::min(low, level);
      sum += level;
    }
    EXPECT_NEAR(0.5 * (high - low), TIDE, 0.02 * TIDE) << what;
    EXPECT_NEAR(sum / perPeriod, 0.0, 0.01) << what;
  }
}

TEST(WaterLevelBoundary, StillWaterAtTheLevelStaysAtRestBitForBit) {
  River river(tidalBasin(20, 5), basinWithLevel(R"("wse": 0.0)"));
  for (const auto& build : {OtherBuild{SEQ, {}}, OTHER_BUILDS[0]}) {
    expectSuccess(river.simulate(build.exe, 120.0, 120.0), build.exe);
    EXPECT_EQ(river.output("CellsAll/HydState", 1), river.output("CellsAll/HydState", 0)) << build.exe;
  }
}

// ---------------------------------------------------------------- weir outflow

// A flat 100 m x 10 m reservoir fed by Q = 2 m3/s spills over a weir at its far end: the
// level at the weir settles at the crest plus the head (3 Q / (2 mu B sqrt(2 g)))^(2/3).
TEST(Weir, ReservoirSettlesAtTheCrestPlusTheHeadOfItsInflow) {
  constexpr double Q = 2.0, B = 10.0, MU = 0.75, CREST_HEIGHT = 1.0;
  const double head = std::pow(3.0 * Q / (2.0 * MU * B * std::sqrt(2.0 * G)), 2.0 / 3.0);
  for (const double z0 : {0.0, 500.0}) {
    for (const std::string precision : {"", "_single"}) {
      if (z0 == 0.0 && !precision.empty()) continue;
      const Channel c = channel(10, 2, 100.0, B, [z0](double) { return z0; });
      nlohmann::json m = channelModel(1e-3, 0.45);
      stillWater(m, z0 + CREST_HEIGHT);
      standardBoundaries(m, R"([
        {"name": "in", "string_name": "inflow", "type": "froude_in", "froude_number": 0.5, "discharge": )" +
                                std::to_string(Q) + R"(},
        {"name": "out", "string_name": "outflow", "type": "weir_out_constant", "poleni_factor": 0.75,
         "weir_elevation": )" + std::to_string(z0 + CREST_HEIGHT) +
                                "}]");
      River river(c, m);
      expectSuccess(river.simulate(SEQ + precision, 800.0, 800.0), precision);
      // The weir sees the mean surface of the cells along its line.
      const State s = river.output("CellsAll/HydState", 1);
      const std::vector<int> line = river.channel.cellsOnLine(c.nx);
      ASSERT_EQ(static_cast<int>(line.size()), c.ny);
      double level = 0.0;
      for (int k : line) level += s[k][0];
      const double n = static_cast<double>(line.size());
      EXPECT_NEAR(level / n - (z0 + CREST_HEIGHT), head, 0.01 * head) << z0 << precision;
    }
  }
}

// ---------------------------------------------------------------- sources

// A closed basin over a bumpy bed, 2 m deep.
Channel basin() {
  Channel c = channel(8, 2, 40.0, 10.0, [](double x) { return 0.3 * std::sin(0.4 * x); });
  c.lines.clear();
  return c;
}

nlohmann::json basinModel(double wse, const std::string& sources, bool safe = false) {
  nlohmann::json m = channelModel(1e-3, 0.45);
  velmaro(m)["GEOMETRY"].erase("STRINGDEF");
  stillWater(m, wse);
  hydraulics(m)["SOURCE"] = nlohmann::json::parse(sources);
  hydraulics(m)["PARAMETER"]["safe_mode"] = safe ? "on" : "off";
  return m;
}

TEST(Sources, RainOfThirtySixMillimetresPerHourRaisesEveryCellByOneCentimetreInThousandSeconds) {
  River river(basin(), basinModel(2.0, R"([{"name": "rain", "type": "distributed", "data": 36.0,
                                            "region_name": "all"}])"));
  expectSuccess(river.simulate(SEQ, 1000.0, 1000.0), "rain");
  const State before = river.output("CellsAll/HydState", 0), after = river.output("CellsAll/HydState", 1);
  EXPECT_EQ(river.outputTime("CellsAll/HydState", 1), 1000.0);
  for (int c = 0; c < river.channel.cells(); ++c) EXPECT_NEAR(after[c][0] - before[c][0], 0.0100, 1e-9) << c;
}

TEST(Sources, RainOnAClosedSlopeIsStoredToTheLastDropInBothPrecisions) {
  // 36 mm/h for 1000 s on a dry basin whose bed rises from a flat end at 0 m to 10.5 m: the
  // water runs down and ponds. High up, a step's rain is a few times the spacing of
  // single-precision numbers near the surface; the surface carries what a step could not
  // store. The lowest bed lies at 0 m, so that the outputs are the surfaces the runs hold.
  Channel slope = basin();
  slope.bed = [](double x) { return 0.3 * std::max(x - 5.0, 0.0); };
  nlohmann::json m = basinModel(0.0, R"([{"name": "rain", "type": "distributed", "data": 36.0, "sink": "exact",
                                          "region_name": "all"}])");
  hydraulics(m)["INITIAL"] = {{"type", "dry"}};
  hydraulics(m)["FRICTION"] = {{"type", "manning"}, {"default_friction", 0.03}};
  River river(slope, m);
  const double area = std::accumulate(river.channel.area.begin(), river.channel.area.end(), 0.0);
  const double rain = 1e-5 * area * 1000.0;
  const auto bed = river.setupData("CellsAll/BottomEl");
  for (const std::string& precision : {std::string(), SINGLE})
    for (const auto& build :
         {OtherBuild{SEQ, {}}, OtherBuild{OMP, {"-n", "3"}}, OtherBuild{"emulated/QZv3_Velmaro_cuda", {}}}) {
      const std::string exe = build.exe + precision;
      expectSuccess(river.simulate(exe, 1000.0, 1000.0, {"water_depth"}, "results.h5", build.options), exe);
      const State before = river.output("CellsAll/HydState", 0), after = river.output("CellsAll/HydState", 1);
      double stored = 0.0, deepest = 0.0;
      for (int c = 0; c < river.channel.cells(); ++c) {
        // The bed as the run holds it.
        const double zb = precision.empty() ? bed[c][0] : static_cast<float>(bed[c][0]);
        stored += river.channel.area[c] * ((after[c][0] - zb) - (before[c][0] - zb));
        deepest = std::max(deepest, after[c][0] - zb);
      }
      EXPECT_GT(deepest, 0.05) << exe << ": the water ponds";
      EXPECT_NEAR(stored, rain, 1e-5 * rain) << exe;
    }
}

TEST(Sources, SinksTakeWhatTheirBehaviourAllows) {
  // 3.6 m/h over 100 s would take 10 cm from a basin 5 cm deep over its lowest cells.
  struct Case {
    std::string sink;
    bool safe;
    int status;
  };
  for (const Case& c :
       {Case{"available", true, 0}, Case{"infinity", true, 0}, Case{"exact", false, 0}, Case{"exact", true, 1}}) {
    Channel flat = basin();
    flat.bed = [](double) { return 0.0; };
    River river(flat, basinModel(0.05,
                                 R"([{"name": "drain", "type": "distributed", "data": -3600.0,
                                            "sink": ")" +
                                     c.sink + R"(", "region_name": "all"}])",
                                 c.safe));
    const auto r = river.simulate(SEQ, 100.0, 10.0);
    EXPECT_EQ(r.status, c.status) << c.sink << r.out << r.err;
    const bool overdrawn = r.out.find("MASS BALANCE PROBLEM: h = -") != std::string::npos;
    EXPECT_EQ(overdrawn, c.sink == "exact") << c.sink;
    if (c.status == 1) {
      EXPECT_NE(r.err.find(" -> ERROR in kernel_HYDRAULICS_Source... LIQUID MASS not conserved\n"), std::string::npos)
          << r.err;
      // Said once, for the whole basin, which the sink overdraws at once.
      const StopPlace p = stopPlace(r.err);
      EXPECT_EQ(p.lines, 1) << r.err;
      EXPECT_EQ(p.kernel, "HydSource") << r.err;
      EXPECT_EQ(p.count, river.channel.cells()) << r.err;
      ASSERT_GE(p.cell, 1);
      ASSERT_LE(p.cell, river.channel.cells());
      EXPECT_NEAR(p.x, river.channel.centX[p.cell - 1], 1e-4) << r.err;
      EXPECT_NEAR(p.y, river.channel.centY[p.cell - 1], 1e-4) << r.err;
      EXPECT_LT(p.from, p.to);
      EXPECT_LE(p.to, 100.0);
      continue;
    }
    if (c.sink == "exact") continue;
    // Never below the bed; empty once the sink has had time to take all (infinity: at once).
    for (int index = 1; index <= 10; ++index) {
      const std::vector<double> h = depths(river, river.output("CellsAll/HydState", index));
      for (int k = 0; k < river.channel.cells(); ++k) {
        EXPECT_GE(h[k], 0.0) << c.sink << " output " << index << " cell " << k;
        if (c.sink == "infinity" || index >= 6) {
          EXPECT_EQ(h[k], 0.0) << c.sink << " output " << index << " cell " << k;
        }
      }
    }
  }
}

// A dam break onto a dry channel at twice the stable CFL number overshoots the front: the
// update leaves depths below the beds. The stop names the cell with the lowest depth by its
// number in the mesh file, which the debug lines of the update name as well, each failed
// cell by its index from 0.
TEST(SafeMode, ANegativeDepthStopNamesTheWorstCellItsCentroidTheStepAndTheKernelOnce) {
  Channel c = channel(40, 1, 40.0, 1.0);
  c.material = [](double x) { return x < 10.0 ? 1 : 2; };
  nlohmann::json m = channelModel(1e-3, 2.0);
  velmaro(m)["GEOMETRY"]["REGIONDEF"] =
      nlohmann::json::parse(R"([{"name": "dam", "index": [1]}, {"name": "dry", "index": [2]}])");
  hydraulics(m)["INITIAL"] = nlohmann::json::parse(R"({"type": "region_defined", "regions": [
    {"region_name": "dam", "u": 0.0, "v": 0.0, "h": 1.0}, {"region_name": "dry", "u": 0.0, "v": 0.0, "h": 0.0}]})");
  hydraulics(m)["PARAMETER"]["safe_mode"] = "on";
  River river(c, m);
  const auto r = river.simulate(SEQ, 10.0, 10.0, {"water_depth"}, "results.h5", {"--debug"});
  ASSERT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.err.find(" -> ERROR in kernel_GLOBAL_Update... MASS not conserved\n"), std::string::npos) << r.err;
  // The failed cells of the stopping step, as the update's debug lines give them.
  std::vector<std::pair<double, int>> failed;
  std::istringstream out(r.out);
  double h = 0.0;
  int cell = 0;
  for (std::string line; std::getline(out, line);) {
    if (std::sscanf(line.c_str(), "MASS BALANCE PROBLEM: h = %lf < 0.0", &h) == 1) failed.push_back({h, -1});
    if (std::sscanf(line.c_str(), "... in cell %d", &cell) == 1 && !failed.empty()) failed.back().second = cell;
  }
  ASSERT_FALSE(failed.empty()) << r.out;
  const double lowest = std::min_element(failed.begin(), failed.end())->first;
  const StopPlace p = stopPlace(r.err);
  EXPECT_EQ(p.lines, 1) << r.err;
  EXPECT_EQ(p.kernel, "Update");
  EXPECT_EQ(p.count, static_cast<int>(failed.size())) << r.err;
  EXPECT_TRUE(std::find(failed.begin(), failed.end(), std::make_pair(lowest, p.cell - 1)) != failed.end())
      << "cell #" << p.cell << " is not the lowest\n"
      << r.out << r.err;
  ASSERT_GE(p.cell, 1);
  ASSERT_LE(p.cell, river.channel.cells());
  EXPECT_NEAR(p.x, river.channel.centX[p.cell - 1], 1e-4);
  EXPECT_NEAR(p.y, river.channel.centY[p.cell - 1], 1e-4);
  EXPECT_LT(p.from, p.to);
  EXPECT_GE(p.from, 0.0);
  EXPECT_LE(p.to, 10.0);
}

// ---------------------------------------------------------------- internal and linked boundaries

// 40 m x 10 m, an internal line across the middle; water 1 m deep on the left, 0.5 m on the right.
Channel splitBasin() {
  Channel c = channel(8, 2, 40.0, 10.0);
  c.material = [](double x) { return x < 20.0 ? 1 : 2; };
  c.lines = {{"mid", 4}};
  return c;
}

nlohmann::json splitModel(const std::string& internal) {
  nlohmann::json m = channelModel(1e-3, 0.45);
  velmaro(m)["GEOMETRY"]["STRINGDEF"] = nlohmann::json::parse(R"([{"name": "mid", "upstream_direction": "left"}])");
  velmaro(m)["GEOMETRY"]["REGIONDEF"] =
      nlohmann::json::parse(R"([{"name": "left", "index": [1]}, {"name": "right", "index": [2]}])");
  hydraulics(m)["INITIAL"] = nlohmann::json::parse(R"({"type": "region_defined", "regions": [
    {"region_name": "left", "u": 0.0, "v": 0.0, "wse": 1.0},
    {"region_name": "right", "u": 0.0, "v": 0.0, "wse": 0.5}]})");
  hydraulics(m)["BOUNDARY"]["INTERNAL"] = nlohmann::json::parse("[" + internal + "]");
  return m;
}

double volume(const River& r, const State& s, bool left) {
  const std::vector<double> h = depths(r, s);
  double v = 0.0;
  for (int c = 0; c < r.channel.cells(); ++c)
    if ((r.channel.centX[c] < 20.0) == left) v += r.channel.area[c] * h[c];
  return v;
}

TEST(InternalBoundaries, AnInternalWallSplitsTheBasinUntilADynamicWallCollapses) {
  River wall(splitBasin(), splitModel(R"({"name": "w", "string_name": "mid", "type": "wall_internal"})"));
  expectSuccess(wall.simulate(SEQ, 30.0, 30.0), "wall");
  const State end = wall.output("CellsAll/HydState", 1);
  EXPECT_NEAR(volume(wall, end, true), 200.0, 1e-9 * 200.0);
  EXPECT_NEAR(volume(wall, end, false), 100.0, 1e-9 * 100.0);
  for (int c = 0; c < wall.channel.cells(); ++c) EXPECT_NEAR(end[c][0], wall.channel.centX[c] < 20.0 ? 1.0 : 0.5, 1e-9);

  River dynamic(splitBasin(), splitModel(R"({"name": "w", "string_name": "mid", "type": "dynamic_wall_internal",
                                              "collapse_time": 10.0})"));
  expectSuccess(dynamic.simulate(SEQ, 30.0, 5.0), "dynamic wall");
  EXPECT_NEAR(volume(dynamic, dynamic.output("CellsAll/HydState", 2), true), 200.0, 1e-9 * 200.0) << "closed at 10 s";
  const State late = dynamic.output("CellsAll/HydState", 6);
  EXPECT_LT(volume(dynamic, late, true), 180.0) << "open after 10 s";
  EXPECT_NEAR(volume(dynamic, late, true) + volume(dynamic, late, false), 300.0, 1e-9 * 300.0);
}

// Basin A (left of the wall, moving towards x = 0 at 0.3 m/s) meets a linked level boundary
// at its outer end x = 0; what leaves there re-enters basin B at B's outer end x = 40. Below
// A's surface the level lets water leave; above it the edge closes rather than let water in,
// which the other side could not give back.
TEST(InternalBoundaries, ALinkedLevelBoundaryMovesWhatLeavesOneLineIntoTheOtherWithinTheStep) {
  for (const double level : {0.8, 1.2}) {
    Channel c = splitBasin();
    c.lines = {{"mid", 4}, {"spill", 0}, {"return", -1}};
    nlohmann::json m = splitModel(R"({"name": "w", "string_name": "mid", "type": "wall_internal"})");
    hydraulics(m)["INITIAL"]["regions"][0]["u"] = -0.3;
    velmaro(m)["GEOMETRY"]["STRINGDEF"] = nlohmann::json::parse(R"([{"name": "mid", "upstream_direction": "left"},
      {"name": "spill", "upstream_direction": "right"}, {"name": "return", "upstream_direction": "right"}])");
    hydraulics(m)["BOUNDARY"]["LINKED"] = nlohmann::json::parse(R"([{"name": "link", "string_name": "spill",
      "string_name_downstream": "return", "type": "zhydrograph_linked", "wse_up": )" +
                                                                std::to_string(level) + "}]");
    River river(c, m);
    const std::string what = "level " + std::to_string(level);
    expectSuccess(river.simulate(SEQ, 60.0, 2.0, {"water_depth", "ns_hyd_discharge"}), what);
    double moving = 0.0;
    for (int index = 1; index <= 30; ++index) {
      const State s = river.output("CellsAll/HydState", index);
      EXPECT_NEAR(volume(river, s, true) + volume(river, s, false), 300.0, 1e-12 * 300.0) << what << " " << index;
      EXPECT_LE(volume(river, s, true), 200.0 + 1e-9) << what << " " << index;
      // The lines in order mid, spill, return.
      const State q = river.output("NodeStrg/StateVar", index);
      EXPECT_NEAR(std::fabs(q[2][1]), std::fabs(q[1][1]), 1e-9 * (1.0 + std::fabs(q[1][1]))) << what << " " << index;
      moving = std::max(moving, std::fabs(q[1][1]));
    }
    if (level < 1.0) {
      EXPECT_GT(moving, 1.0) << what;
      EXPECT_LT(volume(river, river.output("CellsAll/HydState", 30), true), 150.0) << what;
    }
    for (const auto& build : OTHER_BUILDS) {
      expectSuccess(
          river.simulate(build.exe, 60.0, 2.0, {"water_depth", "ns_hyd_discharge"}, "other.h5", build.options),
          build.exe);
      for (const char* data : {"CellsAll/HydState", "NodeStrg/StateVar"})
        EXPECT_TRUE(river.output(data, 30) == river.output(data, 30, "other.h5")) << what << build.exe << " " << data;
    }
  }
}

// Basin A (left of the wall) spills over a linked weir at its outer end x = 0 into basin B,
// where the water re-enters at B's outer end x = 40.
TEST(InternalBoundaries, ALinkedWeirMovesTheDischargeLeavingOneLineIntoTheOther) {
  Channel c = splitBasin();
  c.lines = {{"mid", 4}, {"spill", 0}, {"return", -1}};
  nlohmann::json m = splitModel(R"({"name": "w", "string_name": "mid", "type": "wall_internal"})");
  velmaro(m)["GEOMETRY"]["STRINGDEF"] = nlohmann::json::parse(R"([{"name": "mid", "upstream_direction": "left"},
    {"name": "spill", "upstream_direction": "right"}, {"name": "return", "upstream_direction": "right"}])");
  hydraulics(m)["BOUNDARY"]["LINKED"] = nlohmann::json::parse(R"([{"name": "link", "string_name": "spill",
    "string_name_downstream": "return", "type": "weir_linked_constant", "poleni_factor": 0.75,
    "weir_elevation": 0.8}])");
  River river(c, m);
  expectSuccess(river.simulate(SEQ, 60.0, 10.0, {"water_depth", "ns_hyd_discharge"}), "linked weir");
  for (int index = 1; index <= 6; ++index) {
    const State s = river.output("CellsAll/HydState", index);
    EXPECT_NEAR(volume(river, s, true) + volume(river, s, false), 300.0, 1e-9 * 300.0) << index;
    // The lines in order mid, spill, return: what leaves over the spill enters at the return.
    const State q = river.output("NodeStrg/StateVar", index);
    EXPECT_GT(std::fabs(q[1][1]), 0.1) << index;
    EXPECT_NEAR(std::fabs(q[2][1]), std::fabs(q[1][1]), 1e-9 * std::fabs(q[1][1])) << index;
  }
  EXPECT_LT(volume(river, river.output("CellsAll/HydState", 6), true), 190.0);
  // The weir's discharge comes from the line states of the device loops; the mixed GPU
  // builds compute it on the host.
  for (const auto& build : OTHER_BUILDS) {
    expectSuccess(river.simulate(build.exe, 60.0, 10.0, {"water_depth", "ns_hyd_discharge"}, "other.h5", build.options),
                  build.exe);
    for (const char* data : {"CellsAll/HydState", "NodeStrg/StateVar"})
      EXPECT_TRUE(river.output(data, 6) == river.output(data, 6, "other.h5")) << build.exe << " " << data;
  }
}

}  // namespace
