// Setup-file values that the data-row kernels use as slots, counts and codes are checked
// when the domain is loaded: a bad value stops the simulation program with status 2 and a
// message naming the dataset, element and value, before the results file is touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/RunProcess.h"
#include "simulation/SetupFile.h"

namespace {

const std::string PROGRAM = std::string(TORREX_BIN_DIR) + "/QZv3_Velmaro_seq";

// Boundaries and sources, so that every set of series, interpolation and modification
// entries is part of the model.
const char* const MODEL =
    R"({"SETUP":{"DOMAIN":{"VELMARO_2D":{"GEOMETRY":{"STRINGDEF":[{"name":"a"}],"REGIONDEF":[{"name":"r"}]},)"
    R"("HYDRAULICS":{"PARAMETER":{"CFL":0.5},"BOUNDARY":{"STANDARD":[{"type":"uniform_in"}]},)"
    R"("SOURCE":[{"type":"total"}]}}}}})";

// Two entries of every kind, all values valid; a case spoils one of them.
simtest::SetupFile validFile() {
  // The three groups of values below sit close to the ones CASES puts in their place, so the tests
  // pin the limits from both sides.
  simtest::SetupFile f;
  f.modelText = MODEL;
  f.setSizes.insert({{"NodeStrg", 2},
                     {"EdgeData", 2},
                     {"CellData", 2},
                     {"InSeries", 2},
                     {"EdInterp", 2},
                     {"ClInterp", 2},
                     {"EdModDat", 2},
                     {"ClModDat", 2},
                     {"MatIDRgn", 1}});
  // Both counts are accepted as they stand, while the cases refuse 3 in the first row and 12002 in
  // the second, so the upper limit lies between 12000 and 12002.
  f.intRows["InSeries/ListSize"] = {{4}, {12000}};
  f.intRows["EdInterp/KeyPostn"] = {{0, 0}, {3, 6}};
  // The columns have different ranges: 1 is accepted here in column 1, but a case refuses the same
  // 1 in column 0.
  f.intRows["ClInterp/KeyPostn"] = {{0, 0}, {0, 1}};
  // The codes in column 0 depend on the set: 7 is valid for ClModDat and refused for EdModDat, and
  // 1 is the other way round.
  f.intRows["EdModDat/ModfInfo"] = {{1, 2, 0, 0, 0, 0, 0}, {8, 5, 0, 1, 2, 3, 4}};
  f.intRows["ClModDat/ModfInfo"] = {{7, 1, 0, 0, 0, 0, 0}, {6, 1, 0, 0, 0, 0, 0}};
  f.intRows["NodeStrg/ListSize"] = {{2}, {40}};
  // Each row is as long as its ListSize says, 2 and 40. The case at column 39 therefore spoils the
  // very last sign, which shows that the check reaches the end of a row.
  f.intRows["NodeStrg/EdgeSign"] = {std::vector<int>{1, -1}, std::vector<int>(40, 1)};
  return f;
}

// One value to overwrite: element picks the row of the dataset and column the place in it, both
// counted from 0.
struct BadValue {
  const char* dataset;
  int element, column, value;
};

const BadValue CASES[] = {
    {"InSeries/ListSize", 0, 0, 3},  {"InSeries/ListSize", 1, 0, 12002}, {"InSeries/ListSize", 0, 0, -2},
    {"EdInterp/KeyPostn", 1, 0, 4},  {"EdInterp/KeyPostn", 0, 1, 7},     {"EdInterp/KeyPostn", 1, 1, -1},
    {"ClInterp/KeyPostn", 1, 0, 1},  {"ClInterp/KeyPostn", 0, 1, 2},     {"EdModDat/ModfInfo", 1, 0, 7},
    {"EdModDat/ModfInfo", 0, 0, 17}, {"EdModDat/ModfInfo", 0, 1, 7},     {"EdModDat/ModfInfo", 1, 6, -1},
    {"ClModDat/ModfInfo", 0, 0, 1},  {"ClModDat/ModfInfo", 1, 1, 2},     {"ClModDat/ModfInfo", 1, 2, -1},
    {"NodeStrg/ListSize", 1, 0, 41}, {"NodeStrg/ListSize", 0, 0, -1},    {"NodeStrg/EdgeSign", 0, 1, 0},
    {"NodeStrg/EdgeSign", 1, 39, 2},
};

struct Scenario {
  testutil::TempDir dir{"datarows_checks"};
  testutil::ProcessResult simulate(const simtest::SetupFile& file) const {
    file.write(dir + "/setup.h5", dir);
    testutil::writeFile(dir + "/simulation.json",
                        R"({"SIMULATION":{"TIME":{"start":0,"end":0,"out":0},"OUTPUT":["water_depth"]}})");
    // The file names are relative, so the program must run inside dir to find the two files just
    // written and to leave its results there.
    return testutil::runProcess(
        {PROGRAM, "--file", "simulation.json", "--runfile", "setup.h5", "--output", "results.h5"}, dir);
  }
};

// Without this control, a refusal in the next test could come from the base file instead of the
// spoiled value.
TEST(SetupChecks, ValidEntriesLoadAndRun) {
  Scenario run;
  const testutil::ProcessResult r = run.simulate(validFile());
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(SetupChecks, ABadIndexCountOrCodeStopsTheRunBeforeTheResultsFileIsTouched) {
  for (const BadValue& c : CASES) {
    Scenario run;
    simtest::SetupFile file = validFile();
    auto& rows = file.intRows[c.dataset];
    // The bounds-checked at() makes a case that points outside the rows fail instead of writing
    // past them.
    rows.at(c.element).at(c.column) = c.value;
    const std::string earlier = "results of an earlier run";
    testutil::writeFile(run.dir + "/results.h5", earlier);
    const testutil::ProcessResult r = run.simulate(file);
    const std::string dataset = c.dataset;
    // For the first case this reads "the setup file holds the value 3 at element 0 of the set
    // InSeries (InSeries/ListSize, column 0), which is not "; the wording after that is left open.
    const std::string named = "the setup file holds the value " + std::to_string(c.value) + " at element " +
                              std::to_string(c.element) + " of the set " + dataset.substr(0, dataset.find('/')) + " (" +
                              dataset + ", column " + std::to_string(c.column) + "), which is not ";
    EXPECT_EQ(r.status, 2) << named << "\n" << r.err;
    EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
    // The old text must survive unchanged, which would fail if the program had created or
    // truncated the file before checking.
    EXPECT_EQ(testutil::readFile(run.dir + "/results.h5"), earlier) << named;
  }
}

}  // namespace
