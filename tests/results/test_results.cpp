// The results program end to end: command line, exported files and their content.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ExportRun.h"
#include "ResultsFile.h"
#include "api/IH5Reader.h"
#include "common/RunProcess.h"
#include "dataio/Factory.h"

namespace {

using resultsfile::Rows;

// Group paths under /RESULTS that writeOutput fills with one dataset per output position. create
// also takes BottomEl as a path, for a bed that is stored once with the mesh and does not change.
const std::string HydState = "CellsAll/HydState";
const std::string BottomEl = "CellsAll/BottomEl";
const std::string FlowCurv = "CellsAll/FlowCurv";
// The same value as minimum_water_depth in the model texts. It is exact in binary, so a depth of
// 0.75 - 0.5 equals it without rounding and the tests can hit the limit exactly.
constexpr double MinDepth = 0.25;

// Cell 1 is exactly at the minimum water depth, cell 2 below it.
Rows hydState(int p) {
  // Each row holds the water surface and two discharge components. Over bed(0) the depths are 1.0
  // + 0.5p, 0.25, 0.125 and 1.0 + p, so only cell 2 falls below MinDepth at every position.
  return {{1.5 + 0.5 * p, 0.25 * (p + 1), -0.125}, {0.75, 0.5, 0.25}, {0.625, 0.5, 0.5}, {2.0 + p, -1.0, 2.0}};
}
// bed(0) is 0.5, 0.5, 0.5 and 1.0. With p = 1 cell 1 drops to 0.375 and cell 2 rises to 0.75,
// while cells 0 and 3 stay put, so a change of the bed has both signs and zero.
Rows bed(int p) { return {{0.5}, {0.5 - 0.125 * p}, {0.5 + 0.25 * p}, {1.0}}; }
Rows floodVar() { return {{0.0, 1.0, 0.5, 0.25}, {1.5, 0.25, 2.0, 0.5}, {-1.0, 0.0, 0.0, 0.0}, {2.0, 1.0, 1.0, 1.0}}; }
// Cell 2 has zero curvature on purpose: its radius, the reciprocal, becomes infinite. Cell 1 is
// negative, so the sign has to survive as well.
Rows curvature(int p) { return {{0.5 + p}, {-2.0}, {0.0}, {0.125}}; }

// Of these, only flow_velocity and flow_velocity_abs are computed into the auxiliary file;
// OnlyComputedOutputsReachTheAuxiliaryFile counts on exactly those two.
const std::vector<std::string> HydraulicOutputs = {"water_surface", "water_depth",       "spec_discharge",
                                                   "flow_velocity", "flow_velocity_abs", "friction_chezy"};
const std::vector<std::string> MorphologicalOutputs = {"bottom_elevation", "delta_z", "flow_curvature", "flow_radius"};

// A hydraulic run: fixed bed, three outputs of the hydraulic state.
std::string hydraulicRun(const std::string& dir, int times = 3) {
  // The file must be created before the first writeOutput, which opens an existing file. The
  // writer inside create is destroyed when create returns, so the outputs are added after it has
  // let go of the file.
  const std::string file = dir + "/results.h5";
  resultsfile::create(file, resultsfile::hydraulicModel(), resultsfile::simulation(HydraulicOutputs), MinDepth,
                      {{BottomEl, bed(0)}});
  // Positions and times coincide here: p = 0, 1, 2 are stored at t = 0.0, 1.0, 2.0. With times = 0
  // the loop and the flood data are both skipped, which leaves a file with mesh and archive but no
  // output.
  for (int p = 0; p < times; ++p) {
    resultsfile::writeOutput(file, HydState, p, 1.0 * p, hydState(p));
    // One value per cell, the same in all four cells: 30, 31 and 32 for the first three positions.
    resultsfile::writeOutput(file, "CellsAll/ChezyCoe", p, 1.0 * p, Rows(4, {30.0 + p}));
  }
  // Flood tracking is stored once, after the loop, at position 0.
  if (times > 0) resultsfile::writeOutput(file, "CellsAll/FloodVar", 0, 0.0, floodVar());
  return file;
}

// A morphological run: the bed and the curvature are outputs too.
std::string morphologicalRun(const std::string& dir) {
  const std::string file = dir + "/results.h5";
  // No bed is copied here, unlike in hydraulicRun; it is written per position in the loop instead.
  // All three outputs of a position share one time, 0.0 or 0.5.
  resultsfile::create(file, resultsfile::morphologicalModel(), resultsfile::simulation(MorphologicalOutputs), MinDepth);
  for (int p = 0; p < 2; ++p) {
    resultsfile::writeOutput(file, HydState, p, 0.5 * p, hydState(p));
    resultsfile::writeOutput(file, BottomEl, p, 0.5 * p, bed(p));
    resultsfile::writeOutput(file, FlowCurv, p, 0.5 * p, curvature(p));
  }
  return file;
}

std::string golden(const std::string& name) {
  return std::string(TORREX_TEST_SOURCE_DIR) + "/tests/results/golden/" + name;
}

// xmllint parses the file without printing it and exits with 0 only if the XML is well formed.
bool xmlWellFormed(const std::string& file) { return testutil::runProcess({"xmllint", "--noout", file}).status == 0; }

// The name is both the file in the golden folder and the source of the test's suffix. makeRun is a
// plain function pointer that takes only the directory to write into.
struct GoldenCase {
  const char* name;
  std::string (*makeRun)(const std::string&);
};

class GoldenExport : public ::testing::TestWithParam<GoldenCase> {};

// Compares the whole document as text, so any change in the exported layout or number format needs
// new golden files. The run uses relative file names inside its own directory.
TEST_P(GoldenExport, WritesTheGoldenDocument) {
  const testutil::TempDir dir;
  GetParam().makeRun(dir);
  const auto r = exportrun::run(dir, exportrun::exportsJson(1));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string expected = golden(GetParam().name);
  EXPECT_EQ(testutil::readFile(dir + "/results.xdmf"), testutil::readFile(expected));
  // The golden file is checked too; otherwise a malformed one would be matched by equally
  // malformed output without notice.
  EXPECT_TRUE(xmlWellFormed(expected));
  EXPECT_TRUE(xmlWellFormed(dir + "/results.xdmf"));
  EXPECT_TRUE(exportrun::exists(dir + "/results_aux.h5"));
  EXPECT_NE(r.out.find("TORREX successfully processed all necessary jobs!"), std::string::npos);
}

// hydraulicRun needs the lambda because its default argument for times is lost through a function
// pointer. The suffixes are the first five characters, "hydra" and "morph": test names may not
// contain the dot of ".xdmf", and a new case needs a different beginning to stay unique.
INSTANTIATE_TEST_SUITE_P(Runs, GoldenExport,
                         ::testing::Values(GoldenCase{"hydraulic.xdmf",
                                                      [](const std::string& d) { return hydraulicRun(d); }},
                                           GoldenCase{"morphological.xdmf", morphologicalRun}),
                         [](const auto& info) { return std::string(info.param.name).substr(0, 5); });

// Computed values are stored as "<output>/<position>" with a plain number, such as
// "flow_velocity/2", not with the seven digits used in results.h5.
std::vector<std::vector<double>> readAux(const std::string& dir, const std::string& dataset) {
  std::unique_ptr<api::IH5Reader> reader(dataio::Factory::createH5Reader(dir + "/results_aux.h5"));
  return reader->readDoubleVecVec(dataset);
}

// Recomputes the velocities from the input rows. For cell 0 at position 0 the depth is 1.5 - 0.5 =
// 1.0, which gives 0.25 and -0.125; at position 2 it is 2.0 and gives 0.375 and -0.0625.
TEST(DerivedQuantities, VelocityIsDischargeOverDepthAndZeroBelowTheMinimumDepth) {
  const testutil::TempDir dir;
  hydraulicRun(dir);
  const auto r = exportrun::run(dir, exportrun::exportsJson(1));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  for (int p = 0; p < 3; ++p) {
    const Rows state = hydState(p);
    const auto velocity = readAux(dir, "flow_velocity/" + std::to_string(p));
    const auto speed = readAux(dir, "flow_velocity_abs/" + std::to_string(p));
    // The sizes are asserted before indexing, because a short result would otherwise be read past
    // its end.
    ASSERT_EQ(velocity.size(), 4u);
    ASSERT_EQ(speed.size(), 4u);
    for (int c = 0; c < 4; ++c) {
      const auto& s = state[c];
      // bed(0) applies at every position, since the hydraulic run stores a fixed bed.
      const double h = s[0] - bed(0)[c][0];
      const double u = h < MinDepth ? 0.0 : s[1] / h;
      const double v = h < MinDepth ? 0.0 : s[2] / h;
      ASSERT_EQ(velocity[c].size(), 2u);
      EXPECT_EQ(velocity[c][0], u) << "cell " << c << " position " << p;
      EXPECT_EQ(velocity[c][1], v) << "cell " << c << " position " << p;
      // The components come from a single division and must match exactly; the speed goes through
      // squares, a sum and a root, so a few units in the last place are allowed.
      EXPECT_DOUBLE_EQ(speed[c][0], std::sqrt(u * u + v * v));
    }
    // A depth exactly at the minimum is divided by; one below it gives zero.
    EXPECT_EQ(velocity[1][0], 0.5 / 0.25);
    // Cell 2 has a depth of 0.125 and discharges of 0.5, so an unguarded division would give 4
    // instead of 0.
    EXPECT_EQ(velocity[2][0], 0.0);
    EXPECT_EQ(velocity[2][1], 0.0);
  }
}

// A results file without the minimum water depth guards only negative depths.
TEST(DerivedQuantities, WithoutMinimumDepthOnlyNegativeDepthsGiveZero) {
  const testutil::TempDir dir;
  const std::string file = dir + "/results.h5";
  // The negative depth makes create leave out Parameters/MinWaterDepth. The model text still names
  // 0.25, so the test also shows that the limit is not taken from there: cell 2, with a depth of
  // 0.125, keeps its velocity.
  resultsfile::create(file, resultsfile::hydraulicModel(), resultsfile::simulation({"flow_velocity"}), -1.0,
                      {{BottomEl, bed(0)}});
  // Depths -0.25, 0, 0.125 and 2 over the beds 0.5, 0.5, 0.5 and 1.
  resultsfile::writeOutput(file, HydState, 0, 0.0,
                           {{0.25, 1.0, 1.0}, {0.5, 1.0, 0.0}, {0.625, 0.5, -0.25}, {3.0, 1.0, 2.0}});
  const auto r = exportrun::run(dir, exportrun::exportsJson(1));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto velocity = readAux(dir, "flow_velocity/0");
  ASSERT_EQ(velocity.size(), 4u);
  EXPECT_EQ(velocity[0], (std::vector<double>{0.0, 0.0}));
  EXPECT_TRUE(std::isinf(velocity[1][0]));  // a depth of exactly 0 is divided by
  // The second discharge component of this cell is 0, and 0 divided by 0 is NaN, while 1 divided
  // by 0 above is infinite.
  EXPECT_TRUE(std::isnan(velocity[1][1]));
  // 0.5 / 0.125 = 4 and -0.25 / 0.125 = -2; with a limit of 0.25 both would be zero.
  EXPECT_EQ(velocity[2], (std::vector<double>{4.0, -2.0}));
  EXPECT_EQ(velocity[3], (std::vector<double>{0.5, 1.0}));
}

// At position 0 the curvatures 0.5, -2, 0 and 0.125 give radii of 2, -0.5, infinity and 8. Equal
// infinities compare as equal, so the loop covers cell 2 too, and the extra check states that case
// outright.
TEST(DerivedQuantities, RadiusIsTheReciprocalOfCurvature) {
  const testutil::TempDir dir;
  morphologicalRun(dir);
  ASSERT_EQ(exportrun::run(dir, exportrun::exportsJson(1)).status, 0);
  for (int p = 0; p < 2; ++p) {
    const auto radius = readAux(dir, "flow_radius/" + std::to_string(p));
    ASSERT_EQ(radius.size(), 4u);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(radius[c][0], 1.0 / curvature(p)[c][0]);
    EXPECT_TRUE(std::isinf(radius[2][0]));
  }
}

TEST(DerivedQuantities, OnlyComputedOutputsReachTheAuxiliaryFile) {
  const testutil::TempDir dir;
  hydraulicRun(dir);
  ASSERT_EQ(exportrun::run(dir, exportrun::exportsJson(1)).status, 0);
  std::unique_ptr<api::IH5Reader> reader(dataio::Factory::createH5Reader(dir + "/results_aux.h5"));
  EXPECT_EQ(reader->getNumberObjs("/"), 2);  // flow_velocity and flow_velocity_abs
  // One dataset for each of the three stored times.
  EXPECT_EQ(reader->getNumberObjs("flow_velocity"), 3);
}

// output is passed to --output as it stands; xdmf and aux are the files expected, relative to the
// run's directory.
struct NameCase {
  const char* output;
  const char* xdmf;
  const char* aux;
};

class OutputNames : public ::testing::TestWithParam<NameCase> {};

// Only the file name loses its extension ".xdmf", and only that; dots elsewhere stay.
TEST_P(OutputNames, BaseNameIsTheFileNameWithoutExtension) {
  const testutil::TempDir dir;
  hydraulicRun(dir);
  // Both folders exist before the program starts, as some of the output names point into them. The
  // dot in river.case must not be taken for the start of an extension.
  mkdir((dir + "/out").c_str(), 0755);
  mkdir((dir + "/river.case").c_str(), 0755);
  const auto r = exportrun::run(dir, exportrun::exportsJson(1), {"--output", GetParam().output});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(exportrun::exists(dir + "/" + GetParam().xdmf));
  EXPECT_TRUE(exportrun::exists(dir + "/" + GetParam().aux));
}

// In "out/run.v2.xdmf" only the last part goes, so the auxiliary file is "out/run.v2_aux.h5".
// "run" has nothing to cut and gains both endings.
INSTANTIATE_TEST_SUITE_P(Names, OutputNames,
                         ::testing::Values(NameCase{"results.xdmf", "results.xdmf", "results_aux.h5"},
                                           NameCase{"run", "run.xdmf", "run_aux.h5"},
                                           NameCase{"./out/results.xdmf", "out/results.xdmf", "out/results_aux.h5"},
                                           NameCase{"river.case/results.xdmf", "river.case/results.xdmf",
                                                    "river.case/results_aux.h5"},
                                           NameCase{"out/run.v2.xdmf", "out/run.v2.xdmf", "out/run.v2_aux.h5"}));

// A second entry must replace what the first one wrote, not append to it. The documents are
// compared as text, the auxiliary files by the velocities of the last position.
TEST(Export, TwoEntriesWriteTheSameFilesTwice) {
  const testutil::TempDir once;
  const testutil::TempDir twice;
  hydraulicRun(once);
  hydraulicRun(twice);
  ASSERT_EQ(exportrun::run(once, exportrun::exportsJson(1)).status, 0);
  const auto r = exportrun::run(twice, exportrun::exportsJson(2));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(testutil::readFile(twice + "/results.xdmf"), testutil::readFile(once + "/results.xdmf"));
  EXPECT_EQ(readAux(twice, "flow_velocity/2"), readAux(once, "flow_velocity/2"));
}

TEST(Export, NoStoredTimeFailsAndLeavesAnEarlierAuxiliaryFile) {
  const testutil::TempDir dir;
  hydraulicRun(dir, 0);
  // The placeholder is plain text, so creating or truncating the auxiliary file would change it.
  // Finding it intact shows that the export gives up before it touches that file.
  testutil::writeFile(dir + "/results_aux.h5", "an earlier export");
  const auto r = exportrun::run(dir, exportrun::exportsJson(1));
  EXPECT_EQ(r.status, 1);
  // The expected text stops before the line number, so edits to the source file do not break the
  // test.
  EXPECT_NE(r.err.find(" -> no time varying data, therefore no output written, in file: src/results/XdmfFormat on "
                       "line "),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(exportrun::exists(dir + "/results.xdmf"));
  EXPECT_EQ(testutil::readFile(dir + "/results_aux.h5"), "an earlier export");
  EXPECT_EQ(r.out.find("successfully processed"), std::string::npos);
}

TEST(Export, InvalidatedTimesAreNoTimeSteps) {
  const testutil::TempDir dir;
  const std::string file = hydraulicRun(dir, 4);
  // Positions 2 and 3 get a negative time, in both the state and the friction data, so no output
  // still offers them a valid time. Times 0 and 1 remain.
  resultsfile::setTime(file, HydState, 2, -1.0);
  resultsfile::setTime(file, HydState, 3, -1.0);
  resultsfile::setTime(file, "CellsAll/ChezyCoe", 2, -1.0);
  resultsfile::setTime(file, "CellsAll/ChezyCoe", 3, -1.0);
  const auto r = exportrun::run(dir, exportrun::exportsJson(1));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string xdmf = testutil::readFile(dir + "/results.xdmf");
  EXPECT_NE(xdmf.find("time = 1.000000"), std::string::npos);
  EXPECT_EQ(xdmf.find("-1.000000"), std::string::npos);
  // A reference to the dataset of position 2 would contain this zero-padded name.
  EXPECT_EQ(xdmf.find("/0000002"), std::string::npos);
  size_t steps = 0;
  // Counts the time steps by searching again from one character after each match; find returns
  // npos after the last one and ends the loop.
  for (size_t at = xdmf.find("Name=\"Timestep\""); at != std::string::npos; at = xdmf.find("Name=\"Timestep\"", at + 1))
    ++steps;
  EXPECT_EQ(steps, 2u);
}

TEST(Export, NodestringOutputsStayOutOfTheCellGrid) {
  const testutil::TempDir dir;
  const std::string file = dir + "/results.h5";
  // The model needs a node string named "in" with a boundary on it, to go with the requested
  // output ns_hyd_discharge.
  const std::string model =
      R"({"SETUP":{"DOMAIN":{"VELMARO_2D":{"HYDRAULICS":{"PARAMETER":{"minimum_water_depth":0.25},)"
      R"("BOUNDARY":[{"type":"uniform_in","stringname":"in"}]},"GEOMETRY":{"STRINGDEF":[{"name":"in"}]}}}}})";
  resultsfile::create(file, model, resultsfile::simulation({"water_surface", "ns_hyd_discharge"}), MinDepth);
  for (int p = 0; p < 2; ++p) {
    resultsfile::writeOutput(file, HydState, p, 1.0 * p, hydState(p));
    // One row of ten values for the single node string, so the data has no row per cell, unlike
    // the four rows of the state.
    resultsfile::writeOutput(file, "NodeStrg/StateVar", p, 1.0 * p, Rows(1, std::vector<double>(10, 3.0)));
  }
  const auto r = exportrun::run(dir, exportrun::exportsJson(1));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string xdmf = testutil::readFile(dir + "/results.xdmf");
  EXPECT_NE(xdmf.find("Name=\"water_surface\""), std::string::npos);
  EXPECT_EQ(xdmf.find("ns_hyd_discharge"), std::string::npos);
  EXPECT_EQ(xdmf.find("StateVar"), std::string::npos);
  // Leaving the output out is reported on standard output and does not fail the export, which
  // still ends with 0.
  EXPECT_NE(r.out.find(" -> output ns_hyd_discharge holds no value per cell and is left out of the XDMF cell grid"),
            std::string::npos)
      << r.out;
}

// results.json still asks for an export here, so the missing results.xdmf shows that --archive
// takes its place. The model text must come back character for character.
TEST(Program, ArchiveRestoresTheModelTextAndExportsNothing) {
  const testutil::TempDir dir;
  hydraulicRun(dir);
  const auto r = exportrun::run(dir, exportrun::exportsJson(1), {"--archive", "restored.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(" -> restoring the model and simulation configuration to file <restored.json>"),
            std::string::npos);
  EXPECT_EQ(testutil::readFile(dir + "/restored.json"), resultsfile::hydraulicModel());
  EXPECT_FALSE(exportrun::exists(dir + "/results.xdmf"));
}

// The three targets name one file as a bare name, with "./" and as an absolute path; comparing the
// strings alone would catch just the first. The content is compared after each attempt, because a
// refusal must come before anything is written.
TEST(Program, ArchiveIntoTheResultsFileItselfIsRefused) {
  const testutil::TempDir dir;
  hydraulicRun(dir);
  const std::string before = testutil::readFile(dir + "/results.h5");
  for (const std::string& target : {std::string("results.h5"), std::string("./results.h5"), dir + "/results.h5"}) {
    const auto r = exportrun::run(dir, exportrun::exportsJson(1), {"--archive", target});
    EXPECT_EQ(r.status, 1) << target;
    EXPECT_NE(r.err.find(" -> results file results.h5 cannot be equal to archive " + target), std::string::npos)
        << r.err;
    EXPECT_EQ(testutil::readFile(dir + "/results.h5"), before) << target;
  }
}

// name becomes the test's suffix, command is the full text of results.json, and message is a part
// of the expected output.
struct FailureCase {
  const char* name;
  const char* command;
  const char* message;
};

class ProgramFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ProgramFailure, EndsWithStatusOne) {
  const testutil::TempDir dir;
  // The results file is a valid one, so the command text is what makes the program fail.
  hydraulicRun(dir);
  const auto r = exportrun::run(dir, GetParam().command);
  EXPECT_EQ(r.status, 1);
  // Both streams are searched together, so the test does not fix which of them carries the
  // message.
  EXPECT_NE((r.out + r.err).find(GetParam().message), std::string::npos) << r.out << r.err;
  EXPECT_FALSE(exportrun::exists(dir + "/results.xdmf"));
}

// An empty EXPORT list gets a message of its own, while an unknown format and a missing EXPORT
// both end in JSON validation.
INSTANTIATE_TEST_SUITE_P(Cases, ProgramFailure,
                         ::testing::Values(FailureCase{"EmptyExport", R"({"RESULTS":{"EXPORT":[]}})",
                                                       " -> no outputs defined"},
                                           FailureCase{"UnknownFormat", R"({"RESULTS":{"EXPORT":[{"format":"vtk"}]}})",
                                                       " -> Terminating TORREX due to JSON validation errors."},
                                           FailureCase{"NoExport", R"({"RESULTS":{}})",
                                                       " -> Terminating TORREX due to JSON validation errors."}),
                         [](const auto& info) { return std::string(info.param.name); });

// ParaView's XDMF reader, in a child process, sees every time step and attribute with the
// values of the HDF5 data.
testutil::ProcessResult openInViewer(const std::string& dir, const std::vector<std::string>& attributes) {
  // The script expects the document, the results file and the auxiliary file in this order,
  // followed by the names of the attributes to look for.
  std::vector<std::string> argv = {"pvpython", std::string(TORREX_TEST_SOURCE_DIR) + "/tests/results/check_xdmf.py",
                                   dir + "/results.xdmf", dir + "/results.h5", dir + "/results_aux.h5"};
  argv.insert(argv.end(), attributes.begin(), attributes.end());
  return testutil::runProcess(argv, dir);
}

TEST(Viewer, OpensTheHydraulicAndTheMorphologicalExport) {
  if (!exportrun::exists("/usr/bin/pvpython")) GTEST_SKIP() << "pvpython is not installed";
  const testutil::TempDir hydraulic;
  const testutil::TempDir morphological;
  hydraulicRun(hydraulic);
  morphologicalRun(morphological);
  ASSERT_EQ(exportrun::run(hydraulic, exportrun::exportsJson(1)).status, 0);
  ASSERT_EQ(exportrun::run(morphological, exportrun::exportsJson(1)).status, 0);
  // Ten attributes: the six of HydraulicOutputs and four flood_tracking ones, which are not in the
  // output list of the simulation text. The model text has a FLOOD section, and the run stores
  // four flood values per cell.
  auto r = openInViewer(
      hydraulic, {"water_surface", "water_depth", "spec_discharge", "flow_velocity", "flow_velocity_abs",
                  "friction_chezy", "flood_tracking_t", "flood_tracking_h", "flood_tracking_v", "flood_tracking_q"});
  EXPECT_NE(r.out.find("OK 3 10"), std::string::npos) << r.out << r.err;
  r = openInViewer(morphological, {"bottom_elevation", "delta_z", "flow_curvature", "flow_radius"});
  EXPECT_NE(r.out.find("OK 2 4"), std::string::npos) << r.out << r.err;
}

TEST(Program, MissingResultsOptionIsACommandLineError) {
  // No files are prepared, since the missing --results option alone must end the program with 1
  // and be named in the error.
  const auto r = testutil::runProcess({TORREX_RESULTS_PROGRAM, "--file", "results.json"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("results"), std::string::npos);
}

TEST(Program, HelpNamesTheProgramAndItsOptions) {
  const auto r = testutil::runProcess({TORREX_RESULTS_PROGRAM, "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("This is the 'results' binary of the TORREX framework."), std::string::npos);
  EXPECT_NE(r.out.find("h5 file with simulation results"), std::string::npos);
  EXPECT_NE(r.out.find("name of file for storing results"), std::string::npos);
  EXPECT_NE(r.out.find("Velmaro results binary"), std::string::npos);
}

}  // namespace
