// Channels with inflow and outflow through the shipped setup and simulation: a hump of
// sand migrating at its characteristic speed and keeping its volume behind sediment walls,
// a flow below the critical value, the sediment boundaries, sediment sources against the
// fixed bed, MPM's critical value on a slope and the turn of the transport on a transverse
// slope.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/BaseException.h"
#include "morphology/ExnerHump.h"

namespace {

using namespace morphtest;
using D = model::DataID;

TEST(ExnerHump, CrestMovesAtTheCharacteristicSpeedAndSedimentIsConserved) {
  // The benchmark runs A = 0.001 for 20,000 s; ten times the rate for a tenth of the time
  // moves the hump as far.
  ExnerHump hump;
  hump.coefficient = 0.01;
  hump.end = 2000.0;
  testing::internal::CaptureStdout();
  const ExnerFigures f = hump.run();
  testing::internal::GetCapturedStdout();
  ASSERT_GT(f.steps, 0) << "the setup program failed";
  EXPECT_NEAR(f.expectedShift, 15.24, 0.01);
  EXPECT_NEAR(f.crestShift, f.expectedShift, 0.1 * f.expectedShift);
  EXPECT_LT(f.volumeError, 1e-10);
  // Sediment enters at the capacity of the undisturbed flow, and as much leaves.
  EXPECT_NEAR(f.entered, f.feed, 0.01 * f.feed);
  EXPECT_NEAR(f.left, f.feed, 0.01 * f.feed);
}

TEST(ExnerHump, GpuBuildsOnTheEmulatedDeviceMoveTheBedAsTheHostBuildsBitForBit) {
  // A minute of the hump on cells of 10 m: every morphological loop, the sediment
  // boundaries and, in the mixed builds, the host loops between device loops.
  ExnerHump hump;
  hump.coefficient = 0.01;
  hump.end = 60.0;
  hump.cell = 10.0;
  TempDir dir;
  Mesh2dm mesh;
  ASSERT_TRUE(hump.prepare(dir, mesh)) << "the setup program failed";
  for (const std::string precision : {"", "_single"}) {
    ASSERT_EQ(runSimulation(dir.path, "QZv3_Velmaro_seq" + precision).status, 0);
    const std::vector<double> host = output(dir.path, "CellsAll/BottomEl", 1);
    EXPECT_FALSE(host == output(dir.path, "CellsAll/BottomEl", 0)) << "the bed moved";
    for (const auto& build :
         {std::vector<std::string>{"QZv3_Velmaro_cuda"}, std::vector<std::string>{"QZv3_Velmaro_cudaC"},
          std::vector<std::string>{"QZv3_Velmaro_cudaO", "-n", "3"}}) {
      const auto r = runSimulation(dir.path, "emulated/" + build[0] + precision, {build.begin() + 1, build.end()});
      ASSERT_EQ(r.status, 0) << build[0] << precision << "\n" << r.err;
      EXPECT_TRUE(output(dir.path, "CellsAll/BottomEl", 1) == host) << build[0] << precision;
    }
  }
}

TEST(ExnerHump, ReachClosedToSedimentKeepsItsBedVolumeInBothPrecisions) {
  // The hump under its flow for 2000 s behind sediment walls: the inflow cells scour, the
  // hump moves on, and no grain leaves. Many steps change a bed by less than the spacing
  // of single-precision numbers near it; the bed carries what they could not store. The
  // lowest bed lies at 0 m, so that the outputs are the beds the runs hold.
  ExnerHump hump;
  hump.coefficient = 0.0002;
  hump.end = 2000.0;
  hump.cell = 25.0;
  hump.sedimentBoundaries = false;
  TempDir dir;
  Mesh2dm mesh;
  ASSERT_TRUE(hump.prepare(dir, mesh)) << "the setup program failed";
  const auto volume = [&mesh](const std::vector<double>& z) {
    double v = 0.0;
    for (int c = 0; c < mesh.cells(); ++c) v += z[c] * mesh.area(c);
    return v;
  };
  for (const auto& build :
       {std::vector<std::string>{"QZv3_Velmaro_seq"}, std::vector<std::string>{"QZv3_Velmaro_omp", "-n", "3"},
        std::vector<std::string>{"QZv3_Velmaro_seq_single"},
        std::vector<std::string>{"QZv3_Velmaro_omp_single", "-n", "3"}}) {
    const auto r = runSimulation(dir.path, build[0], {build.begin() + 1, build.end()});
    ASSERT_EQ(r.status, 0) << build[0] << "\n" << r.err;
    const std::vector<double> z0 = output(dir.path, "CellsAll/BottomEl", 0),
                              z = output(dir.path, "CellsAll/BottomEl", 1);
    double moved = 0.0;
    for (int c = 0; c < mesh.cells(); ++c) moved = std::max(moved, std::fabs(z[c] - z0[c]));
    EXPECT_GT(moved, 0.04) << build[0] << ": the bed moved";
    EXPECT_NEAR(volume(z), volume(z0), 1e-6 * volume(z0)) << build[0];
  }
}

constexpr double BED = 300.0;
constexpr double WIDTH = 10.0;

// A straight channel 100 m long and 10 m wide on nx x ny rectangles (5 m x 5 m unless
// given) over the bed `bed`, with Manning friction, regions "upper" (x < 50 m) and
// "lower", a Froude inflow of `discharge` at x = 0 and a level of `surface` kept at
// x = 100 m. The flow starts with the unit discharge everywhere under its water surface at
// the inflow depth `depth` above the bed.
struct Channel {
  TempDir dir;
  Mesh2dm mesh;
  json model = morphologyModel();
  double unitDischarge, depth;

  Channel(double discharge, double depth, const Field& bed, double surfaceAtOutflow, int nx = 20, int ny = 2)
      : mesh(channel(nx, ny, 100.0 / nx, WIDTH / ny, bed, [](double x, double) { return x < 50.0 ? 1 : 2; })),
        unitDischarge(discharge / WIDTH),
        depth(depth) {
    mesh.write(dir / "mesh.2dm");
    velmaro(model)["GEOMETRY"]["STRINGDEF"] = {{{"name", "inflow"}, {"upstream_direction", "left"}},
                                               {{"name", "outflow"}, {"upstream_direction", "left"}}};
    json& hyd = hydraulics(model);
    initialRegions(model, {{"h", depth}}, {{"h", depth}});
    hyd["BOUNDARY"]["STANDARD"] = {{{"name", "in"},
                                    {"string_name", "inflow"},
                                    {"type", "froude_in"},
                                    {"discharge", discharge},
                                    {"froude_number", 0.5}},
                                   {{"name", "out"},
                                    {"string_name", "outflow"},
                                    {"type", "zhydrograph"},
                                    {"wse", surfaceAtOutflow},
                                    {"inflowPossible", "true"}}};
  }
  void sedimentBoundaries(const json& standard) { morphology(model)["BEDLOAD"]["BOUNDARY"]["STANDARD"] = standard; }

  // Setup program; the flow starts with its unit discharge at its depth.
  void setup(const json& simulation) {
    writeCommandFiles(dir.path, model, simulation);
    ASSERT_NO_FATAL_FAILURE(setupProgram(dir.path));
    std::vector<std::vector<double>> state;
    for (int c = 0; c < mesh.cells(); ++c) state.push_back({mesh.bed[c] + depth, unitDischarge, 0.0});
    patchSetup(dir.path, "CellsAll/HydState", state);
  }
  testutil::ProcessResult simulate(const std::string& build = "QZv3_Velmaro_seq") const {
    return runSimulation(dir.path, build);
  }
  std::vector<double> bed(int index) const { return output(dir.path, "CellsAll/BottomEl", index); }
  std::vector<double> initialBed() const { return setupColumn(dir.path, "CellsAll/BottomEl"); }
  double bedVolumeChange(int index) const {
    const std::vector<double> z = bed(index), z0 = initialBed();
    double v = 0.0;
    for (int c = 0; c < mesh.cells(); ++c) v += (z[c] - z0[c]) * mesh.area(c);
    return v;
  }
  // The cells with an edge on the inflow line.
  bool inflowCell(int c) const { return mesh.centroidX(c) < 2.5; }
};

Field flat() {
  return [](double, double) { return BED; };
}

TEST(BelowCritical, FlatBedStaysUnchangedBitForBit) {
  // 0.2 m/s over 1 m: Shields number 0.008, far below 0.047.
  Channel ch(2.0, 1.0, flat(), BED + 1.0);
  ch.sedimentBoundaries(
      {{{"name", "feed"}, {"string_name", "inflow"}, {"type", "transport_capacity"}, {"boundary_factor", 1.0}},
       {{"name", "spill"}, {"string_name", "outflow"}, {"type", "equilibrium_out"}, {"reference_bed_elevation", BED}}});
  ASSERT_NO_FATAL_FAILURE(ch.setup(simulationFile(200.0, 50.0, {"bottom_elevation", "spec_discharge"})));
  const auto r = ch.simulate();
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<double> initial = ch.initialBed();
  for (int index = 0; index <= 4; ++index) EXPECT_TRUE(ch.bed(index) == initial) << "output " << index;
  const std::vector<double> q = output(ch.dir.path, "CellsAll/HydState", 4, 1);
  for (double v : q) EXPECT_NEAR(v, 0.2, 0.02) << "the water flows";
}

// 1.5 m/s over 0.5 m of fine gravel on the slope of uniform flow: Shields number about
// 0.5, ten times the critical value.
constexpr double FAST_SLOPE = 0.0035;
Field erodible() {
  return [](double x, double) { return BED + FAST_SLOPE * (100.0 - x); };
}

TEST(EquilibriumInflow, KeepsTheBedOfTheInflowCellsAtTheReference) {
  double erodedWithoutIt = 0.0;
  for (const bool equilibrium : {true, false}) {
    Channel ch(7.5, 0.5, erodible(), BED + 0.5);
    const double reference = BED + FAST_SLOPE * 100.0;
    if (equilibrium)
      ch.sedimentBoundaries({{{"name", "in"},
                              {"string_name", "inflow"},
                              {"type", "equilibrium_in"},
                              {"reference_bed_elevation", reference}}});
    ASSERT_NO_FATAL_FAILURE(ch.setup(simulationFile(60.0, 60.0, {"bottom_elevation"})));
    const auto r = ch.simulate();
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<double> z = ch.bed(1), z0 = ch.initialBed();
    double lowest = 1e300;
    for (int c = 0; c < ch.mesh.cells(); ++c)
      if (ch.inflowCell(c)) lowest = std::min(lowest, z[c] - z0[c]);
    if (equilibrium)
      // Refilled in every step: only what the last step carried off is missing.
      EXPECT_GT(lowest, -1e-4);
    else
      erodedWithoutIt = -lowest;
  }
  EXPECT_GT(erodedWithoutIt, 0.01) << "without the boundary the inflow cells erode";
}

TEST(Sedimentograph, AddsTheVolumeOfItsSeries) {
  // 0 to 2 l/s and back within 200 s: 0.2 m3 of grains, 0.2 / (1 - 0.4) m3 of bed.
  Channel ch(2.0, 1.0, flat(), BED + 1.0);
  testutil::writeFile(ch.dir / "sediment.txt", "0 0\n100 0.002\n200 0\n1000 0\n");
  ch.sedimentBoundaries({{{"name", "feed"},
                          {"string_name", "inflow"},
                          {"type", "sedimentograph"},
                          {"sediment_discharge_file", "sediment.txt"}}});
  ASSERT_NO_FATAL_FAILURE(ch.setup(simulationFile(300.0, 100.0, {"bottom_elevation", "ns_mor_discharge"})));
  const auto r = ch.simulate();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NEAR(ch.bedVolumeChange(3), 0.2 / 0.6, 0.002);
  EXPECT_NEAR(ch.bedVolumeChange(1), 0.1 / 0.6, 0.002) << "the first 100 s bring half of it";
  // The sediment discharge of the nodestrings, in grains: the series at the inflow, none
  // at the outflow.
  const auto lines = open(ch.dir / "results.h5")->readDoubleVecVec(outputPath("NodeStrg/StateVar", 1));
  EXPECT_NEAR(lines[0][8], 0.002, 2e-5);
  EXPECT_EQ(lines[1][8], 0.0);
}

// A basin at rest whose region "lower" is dredged at `rate` m3/s down to 25 cm below its bed.
struct Dredging : Channel {
  Dredging(double rate, const std::string& sink) : Channel(0.0, 1.0, flat(), BED + 1.0) {
    hydraulics(model).erase("BOUNDARY");
    hydraulics(model)["PARAMETER"]["safe_mode"] = "on";
    json& mor = morphology(model);
    mor["BEDMATERIAL"]["FIXED_BED"] = {{"type", "region_defined"},
                                       {"regions", {{{"region_name", "lower"}, {"z_rel", -0.25}}}},
                                       {"correction_accuracy", 0.001},
                                       {"max_iteration", 10}};
    mor["SOURCE"] = {{{"name", "dredge"}, {"type", "total"}, {"data", rate}, {"region_name", "lower"}, {"sink", sink}}};
  }
};

TEST(SedimentSource, AvailableDredgingStopsAtTheFixedBedExactly) {
  // 500 m2 lose 1 m3/s: 25 cm take 125 s.
  Dredging d(-1.0, "available");
  ASSERT_NO_FATAL_FAILURE(d.setup(simulationFile(200.0, 100.0, {"bottom_elevation", "water_depth"})));
  const auto r = d.simulate();
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<double> fixedBed = setupColumn(d.dir.path, "CellsFix/FixBedEl");
  const std::vector<double> z = d.bed(2);
  const auto fixed = open(d.dir / "setup.h5")->readIntVecVec("CellsFix/CellsAll");
  ASSERT_EQ(fixed.size(), fixedBed.size());
  for (std::size_t f = 0; f < fixed.size(); ++f) EXPECT_EQ(z[fixed[f][0]], fixedBed[f]) << "cell " << fixed[f][0];
  // The surface moves with the bed, so the water keeps its volume while it fills the hole.
  const auto water = [&](int index) {
    const std::vector<double> H = output(d.dir.path, "CellsAll/HydState", index), zb = d.bed(index);
    double v = 0.0;
    for (int c = 0; c < d.mesh.cells(); ++c) v += (H[c] - zb[c]) * d.mesh.area(c);
    return v;
  };
  EXPECT_NEAR(water(2), water(0), 1e-9 * water(0));
  EXPECT_NEAR(d.bed(1)[fixed[0][0]], BED - 0.2, 1e-9) << "100 s remove 20 cm";
}

TEST(SedimentSource, ExactDredgingBelowTheFixedBedEndsTheRunInSafeMode) {
  Dredging d(-1.0, "exact");
  ASSERT_NO_FATAL_FAILURE(d.setup(simulationFile(200.0, 100.0, {"bottom_elevation"})));
  const auto r = d.simulate();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("MASS BALANCE PROBLEM: z = "), std::string::npos) << r.out;
  EXPECT_NE(r.err.find(" -> ERROR in kernel_MORPHOLOGY_Source... SEDIMENT MASS not conserved\n"), std::string::npos)
      << r.err;
  // One line says where and when: a dredged cell, by its number in the mesh file, with its
  // centroid, and how many cells went below their fixed bed (the whole region at once).
  int cell = 0, count = 0;
  double x = 0.0, y = 0.0, below = 0.0, from = 0.0, to = 0.0;
  const std::size_t at = r.err.find(" -> cell #");
  ASSERT_NE(at, std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(" -> cell #", at + 1), std::string::npos) << "said once: " << r.err;
  ASSERT_EQ(
      std::sscanf(r.err.c_str() + at,
                  " -> cell #%d of the mesh file (its elements counted from 1 in ascending id; centroid x = %lf m, "
                  "y = %lf m) has its bed %lf m below its fixed bed after the kernel MorSource in the step from t "
                  "= %lf s to t = %lf s; %d cells in all",
                  &cell, &x, &y, &below, &from, &to, &count),
      7)
      << r.err;
  const auto fixed = open(d.dir / "setup.h5")->readIntVecVec("CellsFix/CellsAll");
  bool dredged = false;
  for (const auto& f : fixed) dredged = dredged || f[0] == cell - 1;
  EXPECT_TRUE(dredged) << "cell #" << cell << " lies outside the dredged region";
  EXPECT_EQ(count, static_cast<int>(fixed.size()));
  EXPECT_NEAR(x, d.mesh.centroidX(cell - 1), 1e-4 * std::max(1.0, std::fabs(x)));
  EXPECT_NEAR(y, d.mesh.centroidY(cell - 1), 1e-4 * std::max(1.0, std::fabs(y)));
  EXPECT_GT(below, 0.0);
  EXPECT_LT(from, to);
}

TEST(SedimentSource, DepositOnAFixedBedThatErosionReachedGoesOnForFortyThousandSecondsInSafeMode) {
  // The fast flow over the upper half, which gets no sediment from upstream and erodes to
  // its fixed bed 1 cm down, while a dump deposits 1e-5 m3/s over it (4e-4 m in all). The
  // erosion and the correction of its fluxes leave beds within the correction's accuracy of
  // the fixed bed, which the dump's deposit may not be blamed for.
  constexpr double ACCURACY = 1e-5, END = 40000.0;
  Channel ch(7.5, 0.5, erodible(), BED + 0.5, 5, 1);
  hydraulics(ch.model)["PARAMETER"]["safe_mode"] = "on";
  json& mor = morphology(ch.model);
  mor["BEDMATERIAL"]["FIXED_BED"] = {{"type", "region_defined"},
                                     {"regions", {{{"region_name", "upper"}, {"z_rel", -0.01}}}},
                                     {"correction_accuracy", ACCURACY},
                                     {"max_iteration", 10}};
  mor["SOURCE"] = {{{"name", "dump"}, {"type", "total"}, {"data", 1e-5}, {"region_name", "upper"}, {"sink", "exact"}}};
  ASSERT_NO_FATAL_FAILURE(ch.setup(simulationFile(END, END, {"bottom_elevation"})));

  // Every step, after the update and after the dump: the lowest bed over the fixed bed.
  double lowest = 1e300;
  {
    testing::internal::CaptureStdout();
    ObservedDomain domain(ch.dir / "simulation.json", ch.dir / "setup.h5");
    const auto check = [&](const ObservedDomain& d) { lowest = std::min(lowest, d.lowestAboveFixedBed()); };
    domain.after(model::KernelID::Update, check);
    domain.after(model::KernelID::MorSource, check);
    bool ended = false;
    try {
      domain.simulate(ch.dir / "results.h5");
    } catch (const BaseException&) {
      ended = true;
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ended) << "the run ended early";
    EXPECT_EQ(printed.find("MASS BALANCE PROBLEM"), std::string::npos);
    EXPECT_EQ(domain.time(), END);
  }
  EXPECT_LT(lowest, ACCURACY) << "the erosion reached the fixed bed";
  EXPECT_GE(lowest, -ACCURACY);

  for (const std::string build : {"QZv3_Velmaro_seq", "QZv3_Velmaro_omp"}) {
    const auto r = ch.simulate(build);
    EXPECT_EQ(r.status, 0) << build << "\n" << r.err;
    EXPECT_EQ(r.out.find("MASS BALANCE PROBLEM"), std::string::npos) << build;
  }
}

TEST(FixedBed, AReachWithoutSupplyErodesToItsFixedBedWithinTheAccuracyInEveryStep) {
  // The fast flow over an upper half that gets no sediment from upstream: once its bed is
  // down on the fixed bed, every flux through it has to shrink to what comes in, a line of
  // cuts from the inflow down along the reach that takes more passes than the correction
  // has. It must still hold every cell within its accuracy.
  constexpr double ACCURACY = 1e-6, END = 400.0;
  Channel ch(7.5, 0.5, erodible(), BED + 0.5);
  json& mor = morphology(ch.model);
  mor["BEDMATERIAL"]["FIXED_BED"] = {{"type", "region_defined"},
                                     {"regions", {{{"region_name", "upper"}, {"z_rel", -0.01}}}},
                                     {"correction_accuracy", ACCURACY},
                                     {"max_iteration", 10}};
  ASSERT_NO_FATAL_FAILURE(ch.setup(simulationFile(END, 20.0, {"bottom_elevation"})));
  const auto aboveFixedBed = [](const std::vector<double>& z, const std::vector<double>& fixedBed,
                                const std::vector<std::vector<int>>& fixed) {
    double lowest = 1e300;
    for (std::size_t f = 0; f < fixed.size(); ++f) lowest = std::min(lowest, z[fixed[f][0]] - fixedBed[f]);
    return lowest;
  };
  double lowest = 1e300;
  {
    testing::internal::CaptureStdout();
    ObservedDomain domain(ch.dir / "simulation.json", ch.dir / "setup.h5");
    domain.after(model::KernelID::Update,
                 [&](const ObservedDomain& d) { lowest = std::min(lowest, d.lowestAboveFixedBed()); });
    domain.simulate(ch.dir / "results.h5");
    testing::internal::GetCapturedStdout();
  }
  EXPECT_LT(lowest, ACCURACY) << "the erosion reached the fixed bed";
  EXPECT_GE(lowest, -ACCURACY);

  // The programs' outputs every 20 s; the OpenMP build and the GPU builds on the emulated
  // device give the sequential bits.
  const std::vector<double> fixedBed = setupColumn(ch.dir.path, "CellsFix/FixBedEl");
  const auto fixed = open(ch.dir / "setup.h5")->readIntVecVec("CellsFix/CellsAll");
  std::vector<double> sequential;
  for (const std::string build :
       {"QZv3_Velmaro_seq", "QZv3_Velmaro_omp", "emulated/QZv3_Velmaro_cuda", "emulated/QZv3_Velmaro_cudaO"}) {
    const auto r = ch.simulate(build);
    ASSERT_EQ(r.status, 0) << build << "\n" << r.err;
    for (int index = 1; index <= 20; ++index)
      EXPECT_GE(aboveFixedBed(ch.bed(index), fixedBed, fixed), -ACCURACY) << build << " output " << index;
    if (sequential.empty()) sequential = ch.bed(20);
    EXPECT_TRUE(ch.bed(20) == sequential) << build;
  }
}

TEST(IncipientMotion, MpmCorrectsItsOwnCriticalShieldsNumberForTheSlope) {
  // MPM is 8 (theta - 0.047)^1.5 whatever the command file says: a "critical_value" given
  // beside it, meant for another formula, must not reach the slope correction either.
  std::vector<double> withoutIt;
  for (const bool given : {false, true}) {
    Channel ch(7.5, 0.5, erodible(), BED + 0.5);
    json& mor = morphology(ch.model);
    mor["INCIPIENT_MOTION"] = {{"type_bed", "van_rijn"}, {"repose_angle", 30.0}};
    if (given) mor["BEDLOAD"]["FORMULA"]["critical_value"] = 0.03;
    ASSERT_NO_FATAL_FAILURE(ch.setup(simulationFile(60.0, 60.0, {"bottom_elevation"})));
    for (const std::string build : {"QZv3_Velmaro_seq", "QZv3_Velmaro_omp"}) {
      const auto r = ch.simulate(build);
      ASSERT_EQ(r.status, 0) << build << "\n" << r.err;
      if (withoutIt.empty()) {
        withoutIt = ch.bed(1);
        EXPECT_FALSE(withoutIt == ch.initialBed()) << "the bed moved";
      }
      EXPECT_TRUE(ch.bed(1) == withoutIt) << build << (given ? " with" : " without") << " a critical_value";
    }
  }
}

TEST(TransverseSlope, TurnsTheTransportAwayFromTheRisingBed) {
  // The fast flow of the erodible channel over a bed that rises towards +y, to the left of
  // the flow.
  Channel ch(
      7.5, 0.5, [](double x, double y) { return erodible()(x, y) + 0.02 * y; }, BED + 0.5);
  morphology(ch.model)["BEDLOAD"]["DIRECTION"] = {{"IKEDA", {{"factor", 1.5}}}};
  ASSERT_NO_FATAL_FAILURE(ch.setup(simulationFile(5.0, 5.0, {"bottom_elevation"})));
  testing::internal::CaptureStdout();
  ObservedDomain domain(ch.dir / "simulation.json", ch.dir / "setup.h5");
  // The flow itself runs down the slope too; the transport turns clockwise from it.
  int turned = 0, alongOrUp = 0;
  domain.after(model::KernelID::MorBedloadTransport, [&](const ObservedDomain& d) {
    for (int c = 0; c < d.size(D::CellsAll_BottomEl); ++c) {
      const double cx = d.value(D::CellsAll_BedTrCap, c, 0), cy = d.value(D::CellsAll_BedTrCap, c, 1);
      if (cx == 0.0 && cy == 0.0) continue;
      const double cross = d.value(D::CellsAll_HydState, c, 1) * cy - d.value(D::CellsAll_HydState, c, 2) * cx;
      (cross < 0.0 ? turned : alongOrUp) += 1;
    }
  });
  domain.simulate(ch.dir / "results.h5");
  testing::internal::GetCapturedStdout();
  EXPECT_GT(turned, 0);
  EXPECT_EQ(alongOrUp, 0) << "every cell with transport turns it clockwise, away from the rising bed";
}

}  // namespace
