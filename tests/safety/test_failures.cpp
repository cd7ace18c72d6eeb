// Failures are reported as failures: one clear line and status 1 for files that cannot be
// used, NaN caught in safe mode, warnings the schema promises.
#include <hdf5.h>
#include <sys/stat.h>

#include <cmath>
#include <memory>
#include <regex>

#include <nlohmann/json.hpp>

#include "api/IH5Reader.h"
#include "api/IH5Writer.h"
#include "dataio/Factory.h"
#include "safety/Safety.h"

namespace {

using safety::Scenario;

// The lines of standard error.
std::vector<std::string> lines(const std::string& text) {
  // Only text ended by a newline becomes an element, so "a\nb\n" gives two lines while the "b" of
  // "a\nb" is left out. Empty lines are kept.
  std::vector<std::string> all;
  std::size_t start = 0;
  // The new start is set inside the call that searches for the next newline. For "a\n\nb\n" the
  // ends are 1, 2 and 4 and the starts 0, 2 and 3, which gives "a", "" and "b".
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start = end + 1))
    all.push_back(text.substr(start, end - start));
  return all;
}

void deleteDataset(const std::string& file, const std::string& path) {
  const hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  H5Ldelete(f, path.c_str(), H5P_DEFAULT);
  H5Fclose(f);
}

// Replaces the attribute "t" of an output by a text.
void textTime(const std::string& file, const std::string& path) {
  // The path must name a dataset that already has an attribute "t". That attribute is removed
  // first, because HDF5 does not create a second one under the same name and the type of an
  // existing one cannot be changed.
  const hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  const hid_t d = H5Dopen2(f, path.c_str(), H5P_DEFAULT);
  H5Adelete(d, "t");
  const hid_t type = H5Tcopy(H5T_C_S1);
  // Four bytes are exactly the letters of "late", and H5Awrite takes as many bytes from the
  // literal as this size says.
  H5Tset_size(type, 4);
  const hid_t space = H5Screate(H5S_SCALAR);
  const hid_t a = H5Acreate2(d, "t", type, space, H5P_DEFAULT, H5P_DEFAULT);
  H5Awrite(a, type, "late");
  // The handles are closed before the file, since by default HDF5 keeps a file open while objects
  // in it are open, and a child process reads this one later.
  H5Aclose(a);
  H5Sclose(space);
  H5Tclose(type);
  H5Dclose(d);
  H5Fclose(f);
}

// Stores a text at a path of an existing file through the programs' own writer. The writer is
// destroyed on return, before a program is started on the file.
void archive(const std::string& file, const std::string& path, const std::string& text) {
  std::unique_ptr<api::IH5Writer> w(dataio::Factory::createH5Writer(file, "rw"));
  w->writeStringVec(path, 1, {text});
}

}  // namespace

// Each case is one line on standard error that names the file and says why, then the killed
// line; HDF5's own error stack stays quiet.
TEST(FailuresAreReported, FilesThatCannotBeUsedEndTheRunWithOneLine) {
  // One good run supplies setup.h5 and results.h5. The damaged files are made from their contents
  // under names of their own, so the cases do not disturb each other.
  Scenario s;
  s.runAll();
  s.write("notes.h5", "not an HDF5 file\n");
  // The first 4000 bytes keep the HDF5 signature, so this file is recognised and then found to be
  // shorter than its header says. In notes.h5 the signature itself is missing, which gives another
  // message.
  s.write("short.h5", s.read("setup.h5").substr(0, 4000));
  s.write("nomindepth.h5", s.read("setup.h5"));
  deleteDataset(s / "nomindepth.h5", "Parameters/MinWaterDepth");
  s.write("damaged.h5", s.read("results.h5"));
  // This text stops inside a string and cannot be parsed. The one for strange.h5 below is valid
  // JSON with a number where an object belongs, so it gets through the parser and fails later with
  // a different message.
  archive(s / "damaged.h5", ".config/simulation", "{\"SIMULATION\":{\"OUT");
  s.write("strange.h5", s.read("results.h5"));
  archive(s / "strange.h5", ".config/simulation", "{\"SIMULATION\":5}");
  // Text where numbers belong: HDF5 cannot convert them, and the message says in which file.
  s.write("textdepth.h5", s.read("setup.h5"));
  // A dataset keeps the type it was created with, so the numeric one has to go before a text can
  // stand at its path.
  deleteDataset(s / "textdepth.h5", "Parameters/MinWaterDepth");
  archive(s / "textdepth.h5", "Parameters/MinWaterDepth", "deep");
  // Refused before it is opened: opening a pipe waits for a writer.
  ASSERT_EQ(mkfifo((s / "pipe.h5").c_str(), 0600), 0);
  s.write("texttime.h5", s.read("results.h5"));
  textTime(s / "texttime.h5", "/RESULTS/CellsAll/HydState/0000000");
  const struct {
    std::string program;
    std::vector<std::string> args;
    // The start of the first line on standard error. It may stop early, as "No such file" does for
    // result.h5, which leaves the rest of the message open.
    std::string line;
  } cases[] = {
      {safety::SEQ,
       {"-f", "simulation.json", "-r", "setp.h5"},
       " -> Unable to open file setp.h5: No such file or directory (file names are relative to the working directory " +
           s.path() + ")"},
      {safety::SEQ,
       {"-f", "simulation.json", "-r", "notes.h5"},
       " -> Unable to open file notes.h5: Not an HDF5 file (file signature not found)"},
      {safety::SEQ,
       {"-f", "simulation.json", "-r", "short.h5"},
       " -> Unable to open file short.h5: File has been truncated"},
      {safety::SEQ,
       {"-f", "simulation.json", "-r", "nomindepth.h5"},
       " -> Unable to open the dataset \"Parameters/MinWaterDepth\": not found in file nomindepth.h5"},
      {safety::SEQ,
       {"-f", "simulation.json", "-r", "setup.h5", "-o", "out/results.h5"},
       " -> cannot create a file for <out/results.h5> in folder <out>: No such file or directory"},
      {safety::RESULTS, {"-f", "results.json", "-r", "result.h5"}, " -> Unable to open file result.h5: No such file"},
      {safety::RESULTS,
       {"-f", "results.json", "-r", "damaged.h5"},
       " -> the command text archived at <.config/simulation> in file <damaged.h5> is damaged"},
      {safety::RESULTS, {"-f", "results.json", "-r", "strange.h5"}, " -> a JSON text cannot be read: [json.exception"},
      {safety::SETUP,
       {"-f", "model.json", "-o", "out/setup.h5"},
       " -> cannot create a file for <out/setup.h5> in folder <out>: No such file or directory"},
      {safety::SEQ,
       {"-f", "simulation.json", "-r", "textdepth.h5", "-o", "new.h5"},
       " -> Unable to read the dataset \"Parameters/MinWaterDepth\" in file textdepth.h5: Datatype"},
      {safety::RESULTS,
       {"-f", "results.json", "-r", "texttime.h5", "-o", "new.xdmf"},
       " -> Unable to read the attribute \"t\" of dataset </RESULTS/CellsAll/HydState/0000000> in file texttime.h5: "
       "Datatype"},
      {safety::SEQ,
       {"-f", "simulation.json", "-r", "pipe.h5", "-o", "new.h5"},
       " -> Unable to open file pipe.h5: it is a pipe, not a file"},
      {safety::SETUP, {"-f", "."}, " -> configuration file <.> cannot be read: it is a folder, not a file"},
      {safety::SEQ,
       {"-f", "/dev/null", "-r", "setup.h5", "-o", "new.h5"},
       " -> configuration file </dev/null> cannot be read: it is a device, not a file"},
      {safety::RESULTS,
       {"-f", s.path(), "-r", "results.h5", "-o", "new.xdmf"},
       " -> configuration file <" + s.path() + "> cannot be read: it is a folder, not a file"},
      {safety::SETUP, {"-g", "-f", "a.99999999999"}, " -> aggregate <99999999999> not defined, in file: "},
      {safety::SETUP,
       {"-g", "-f", "k.000000000000000000012345678901"},
       " -> kernel <000000000000000000012345678901> not defined"},
      {safety::SETUP,
       {"-f", "model.json", "-a", "restored.json"},
       " -> the setup program has no option --archive (given: <restored.json>): it restores the command text archived "
       "in a setup or results file and belongs to the simulation and results programs, in file: "},
  };
  // The cases share the scenario folder, and the relative names in their arguments resolve there
  // because run() starts the child in it.
  for (const auto& c : cases) {
    const auto r = s.run(c.program, c.args);
    safety::expectFailure(r, 1, c.line);
    const auto err = lines(r.err);
    // The fatal form is needed because the two elements are indexed below.
    ASSERT_EQ(err.size(), 2u) << r.err;
    // Searching backwards from position 0 can only match at position 0, so this is a prefix test.
    // It is stricter than expectFailure, which accepts the reason anywhere in standard error.
    EXPECT_EQ(err[0].rfind(c.line, 0), 0u) << r.err;
    // lines() cut the newline off, so it is put back before comparing with the killed line.
    EXPECT_EQ(err[1] + "\n", safety::KILLED);
  }
}

// The square of 1e154 is 1e308, just below the largest double of about 1.8e308. Multiplied by a
// depth of 2 it overflows to infinity, and the difference of two infinities is NaN.
TEST(FailuresAreReported, SafeModeEndsARunWhoseDepthsBecomeNaN) {
  Scenario s("dambreak");
  // Velocities whose discharges are finite but whose momentum fluxes are not: their
  // differences make the first depths not a number.
  std::string model = s.read("model.json");
  const std::string still = "\"region_name\": \"reservoir\", \"u\": 0.0, \"v\": 0.0";
  // If the example no longer holds this exact text, find returns npos and replace throws, so the
  // test fails instead of running the unchanged model.
  model.replace(model.find(still), still.size(), "\"region_name\": \"reservoir\", \"u\": 1e154, \"v\": 1e154");
  s.write("model.json", model);
  ASSERT_EQ(s.setup().status, 0);
  const auto r = s.simulate();
  // With the killed line joined on, the error has to stand directly before it, with nothing
  // printed in between.
  safety::expectFailure(r, 1, " -> ERROR in kernel_GLOBAL_Update... MASS not conserved\n" + safety::KILLED);
  EXPECT_NE(r.out.find("MASS BALANCE PROBLEM: h = "), std::string::npos);
  // The search also accepts a NaN printed with a sign, as in "-nan < 0.0".
  EXPECT_NE(r.out.find("nan < 0.0"), std::string::npos) << r.out.substr(0, 2000);
}

// A minimum of 50 s in a run of 5 s puts the steps below the limit from the start. This is a
// warning only, so the run still has to end with status 0.
TEST(FailuresAreReported, AStepBelowTheMinimumIsReportedOnceNamingTheLimitingCell) {
  Scenario s("dambreak");
  ASSERT_EQ(s.setup().status, 0);
  s.write(
      "simulation.json",
      R"({"SIMULATION":{"TIME":{"start":0,"end":5,"out":5},"TIMESTEP":{"init":0.02,"minimum":50},"OUTPUT":["water_depth"]}})");
  const auto quiet = s.simulate();
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  // The first group is the step that was taken, the second the number of the cell, which is looked
  // up in the setup file below.
  const std::regex warning(
      " -> time step smaller than allowed minimal 50\\. check for stability\\.\\.\\. \\(dt = ([^ ]+) "
      "\\[s\\] at t = 0 \\[s\\], limited by cell (\\d+)\\)\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(quiet.out, m, warning)) << quiet.out;
  // First and last occurrence are the same place only if the text appears once. The assertion
  // above has already excluded that both are npos.
  EXPECT_EQ(quiet.out.find("time step smaller"), quiet.out.rfind("time step smaller")) << "once";
  // The named cell has the shortest transit time of the mesh: size over wave speed, the
  // water being at rest after one step.
  std::unique_ptr<api::IH5Reader> setup(dataio::Factory::createH5Reader(s / "setup.h5"));
  const auto state = setup->readDoubleVecVec("CellsAll/HydState");
  const auto bed = setup->readDoubleVecVec("CellsAll/BottomEl");
  const auto sizes = setup->readDoubleVecVec("EdgesAll/CharSize");
  const auto cells = setup->readIntVecVec("EdgesAll/CellsAll");
  // The root holds g times depth, the depth being water level minus bed. A size of 1 m at a depth
  // of 1 m gives 1 / 3.13 = 0.32 s. A dry cell divides by zero and gives infinity, which never
  // wins the minimum.
  const auto transit = [&](std::size_t e, int side) {
    const int c = cells[e][side];
    return sizes[e][side] / std::sqrt(9.81 * (state[c][0] - bed[c][0]));
  };
  double shortest = 1e300;
  // Stays at 1e300 if no edge has the reported cell, and the comparison at the end then fails.
  double named = 1e300;
  const int cell = std::stoi(m[2]);
  for (std::size_t e = 0; e < cells.size(); ++e)
    for (int side = 0; side < 2; ++side) {
      // A cell appears once for each of its edges, with a size for each, so its own time is the
      // smallest of them.
      shortest = std::min(shortest, transit(e, side));
      if (cells[e][side] == cell) named = std::min(named, transit(e, side));
    }
  // Times are compared and not cell numbers, because several cells may be equally fast. One
  // percent leaves room for the step already taken, as the state read here is the one before it.
  EXPECT_NEAR(named, shortest, 0.01 * shortest) << "cell " << cell;
  // From log level 1 on, every such step says so.
  const auto loud = s.simulate({"-l", "1"});
  EXPECT_GT(std::count(loud.out.begin(), loud.out.end(), '\n') - std::count(quiet.out.begin(), quiet.out.end(), '\n'),
            10);
}

TEST(FailuresAreReported, TheSetupWarnsAboutElementsFarSmallerThanTheMedian) {
  Scenario s;
  // Node 3 moves next to node 2, which makes element 3 (2, 3, 7) a sliver.
  std::string mesh = s.read("channel.2dm");
  // The space after the 3 keeps nodes such as 30 from matching.
  std::string line = mesh.substr(mesh.find("ND 3 "));
  line = line.substr(0, line.find('\n'));
  // Only the coordinates change: the node keeps its number, so the elements that use it stay
  // valid, and the line count stays the same, so the line named in the warning can be checked.
  mesh.replace(mesh.find(line), line.size(), "ND 3 10.000001 0 1");
  s.write("channel.2dm", mesh);
  const auto r = s.setup();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(" -> WARNING: 1 element(s) have a characteristic size below a thousandth of the median"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("the smallest, element #3 on line 5 of the mesh file"), std::string::npos) << r.out;
  // The counterpart: the unchanged example must not warn, which ties the warning to the moved
  // node.
  Scenario plain;
  EXPECT_EQ(plain.setup().out.find("characteristic size below"), std::string::npos);
}

TEST(FailuresAreReported, ARegionMaterialThatNoElementHasEndsTheSetup) {
  Scenario s("dambreak");
  ASSERT_EQ(s.setup().status, 0);
  // Taken after a good setup, so that there is an earlier setup.h5 for the failed run to leave
  // alone.
  const auto before = s.snapshot();
  std::string model = s.read("model.json");
  // 12 is the length of the text searched for, and the new text is just as long.
  model.replace(model.find("\"index\": [2]"), 12, "\"index\": [7]");
  s.write("model.json", model);
  safety::expectFailure(s.setup(), 1,
                        " -> MatID <7> in region 'valley' not valid: no element of the mesh has it (materials: 1, 2)");
  // Only setup.h5 is compared, since the test itself has changed model.json in the meantime.
  EXPECT_EQ(s.read("setup.h5"), before.at("setup.h5"));
}
