// Outputs are never lost by a run that fails: a good output is put in place first, the failing
// run follows, and the output is compared after it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <regex>

#include <nlohmann/json.hpp>

#include "api/IH5Reader.h"
#include "api/IH5Writer.h"
#include "dataio/Factory.h"
#include "safety/Safety.h"

namespace {

using safety::Scenario;

// Works on a parsed copy, so the caller's model text stays good and can be written back before the
// next case.
std::string withMesh(const std::string& model, const std::string& mesh) {
  nlohmann::json m = nlohmann::json::parse(model);
  m["SETUP"]["DOMAIN"]["VELMARO_2D"]["GEOMETRY"]["mesh_file"] = mesh;
  return m.dump(2);
}

// The channel with an inflow boundary whose discharge comes from a series file, q.txt unless named.
std::string seriesModel(const std::string& model, const std::string& file = "q.txt") {
  nlohmann::json m = nlohmann::json::parse(model);
  m["SETUP"]["DOMAIN"]["VELMARO_2D"]["HYDRAULICS"]["FRICTION"] = {{"type", "manning"}, {"default_friction", 0.03}};
  // The outer braces make an array with one boundary object. The assignment replaces whatever
  // standard boundaries the model had, so the series file is the one source of discharge among
  // them.
  m["SETUP"]["DOMAIN"]["VELMARO_2D"]["HYDRAULICS"]["BOUNDARY"]["STANDARD"] = {
      {{"name", "in"}, {"string_name", "inflow"}, {"type", "uniform_in"}, {"discharge_file", file}, {"slope", 0.001}}};
  return m.dump(2);
}

// Takes the regions as JSON text, which lets a case spell out a faulty list as a user would; text
// that is not JSON throws here, before the setup runs.
std::string withRegions(const std::string& model, const std::string& regions) {
  nlohmann::json m = nlohmann::json::parse(model);
  m["SETUP"]["DOMAIN"]["VELMARO_2D"]["GEOMETRY"]["REGIONDEF"] = nlohmann::json::parse(regions);
  return m.dump(2);
}

// The mesh with its inflow nodestring running to and fro along its one edge `edges` times.
std::string withLongInflow(std::string mesh, int edges) {
  // A string of n edges needs n + 1 nodes, hence the <= in the loop. With edges = 2 the line
  // becomes "NS 1 5 1 inflow"; with 41 it holds 42 nodes.
  std::string line = "NS";
  for (int k = 0; k <= edges; ++k) line += k % 2 ? " 5" : " 1";
  // The searched text is 14 characters long. A mesh without it makes replace throw
  // std::out_of_range, so a changed example mesh cannot slip through unaltered.
  mesh.replace(mesh.find("NS 1 -5 inflow"), 14, line + " inflow");
  return mesh;
}

// The writer lives only as long as this call, so it is destroyed before the test starts a program
// on the same file.
void overwrite(const std::string& file, const std::function<void(api::IH5Writer&)>& change) {
  std::unique_ptr<api::IH5Writer> w(dataio::Factory::createH5Writer(file, "rw"));
  change(*w);
}

// Every stored output of a results file: path -> (time, values).
std::map<std::string, std::pair<double, std::vector<std::vector<double>>>> storedOutputs(const std::string& file) {
  std::unique_ptr<api::IResultReader> r(dataio::Factory::createResultReader(file, "r"));
  std::map<std::string, std::pair<double, std::vector<std::vector<double>>>> outputs;
  for (const char* data : {"CellsAll/HydState", "CellsAll/FloodVar"}) {
    const std::string group = std::string("/RESULTS/") + data;
    // Outputs are numbered without gaps from 0, so the number of objects in the group is enough to
    // rebuild their names.
    for (int i = 0; i < r->getNumberObjs(group); ++i) {
      char name[16];
      // Pads the number to seven digits, so output 2 is "/0000002". Even the largest int takes 12
      // characters with slash and terminator, which fits the buffer.
      std::snprintf(name, sizeof name, "/%07d", i);
      outputs[group + name] = {r->readAttributeDouble(group + name, "t"), r->readDoubleVecVec(group + name)};
    }
  }
  return outputs;
}

}  // namespace

// Each case starts from a good setup file, swaps in one faulty input and expects the failing run
// to change nothing in the folder.
TEST(OutputsKept, ASetupThatFailsAfterValidationLeavesThePreviousSetupFile) {
  struct Case {
    std::string what, model, mesh, series, reason;
  };
  Scenario s;
  const std::string model = s.read("model.json");
  const std::string mesh = s.read("channel.2dm");
  const std::vector<Case> cases = {
      {"mistyped mesh name", withMesh(model, "chanel.2dm"), mesh, "",
       "mesh file <chanel.2dm> not valid: cannot open it (file names are relative to the working directory " +
           s.path() + ")"},
      {"empty series file", seriesModel(model), mesh, "# no values yet\n",
       "series file <q.txt> holds no key/value pair"},
      {"series file with a word", seriesModel(model), mesh, "0 1\n10 ten\n",
       "non-numeric value <ten> in series file <q.txt> on line 2"},
      {"node defined twice", model, mesh + "ND 3 1 2 3\n", "",
       "node #3 on line 19 of the mesh file is defined twice (first on line 11)"},
      {"series value with a digit separator", seriesModel(model), mesh, "0 1\n10 1_000\n",
       "non-decimal value <1_000> in series file <q.txt> on line 2"},
      {"hexadecimal series key", seriesModel(model), mesh, "0 1\n0x10 2\n",
       "non-decimal value <0x10> in series file <q.txt> on line 2"},
      {"mesh path naming a device", withMesh(model, "/dev/zero"), mesh, "",
       "mesh file </dev/zero> not valid: it is a device, not a file"},
      {"mesh path naming a folder", withMesh(model, "."), mesh, "",
       "mesh file <.> not valid: it is a folder, not a file"},
      {"series path naming a folder", seriesModel(model, "."), mesh, "",
       "unable to read file <.>: it is a folder, not a file"},
      {"series path naming a pipe", seriesModel(model, "pipe"), mesh, "",
       "unable to read file <pipe>: it is a pipe, not a file"},
      {"nodestring longer than the edge tables", seriesModel(model), withLongInflow(mesh, 41), "0 1\n10 2\n",
       "nodestring <inflow> of the mesh file has 41 edges, more than the 40 a nodestring may have"},
      // Region faults found while the file is written: the setup names the fault and the
      // content that found it, and stops.
      {"region without material", withRegions(model, R"([{"name": "all", "index": []}])"), mesh, "",
       " -> region 'all' (SETUP/DOMAIN/VELMARO_2D/GEOMETRY/REGIONDEF[0]) lists no material id in \"index\"\n"
       " -> the setup file <setup.h5> is not written: the input is faulty, as content <matid_region_names> told "
       "above\n"},
      {"region defined twice", withRegions(model, R"([{"name": "a", "index": [1]}, {"name": "a", "index": [1]}])"),
       mesh, "",
       " -> region 'a' (SETUP/DOMAIN/VELMARO_2D/GEOMETRY/REGIONDEF[1]) is defined twice: "
       "SETUP/DOMAIN/VELMARO_2D/GEOMETRY/REGIONDEF[0] has the same name\n"},
      {"material in two regions", withRegions(model, R"([{"name": "a", "index": [1]}, {"name": "b", "index": [1]}])"),
       mesh, "",
       " -> material id 1 is listed by two regions, region 'b' (SETUP/DOMAIN/VELMARO_2D/GEOMETRY/REGIONDEF[1]) and 'a' "
       "(SETUP/DOMAIN/VELMARO_2D/GEOMETRY/REGIONDEF[0]): a cell belongs to one region only\n"},
  };
  // Refused before it is opened: reading it would wait for a writer that never comes.
  ASSERT_EQ(mkfifo((s / "pipe").c_str(), 0600), 0);
  for (const Case& c : cases) {
    s.write("model.json", model);
    s.write("channel.2dm", mesh);
    // The good inputs were just written back, so this run renews the setup file that the failing
    // run must keep.
    ASSERT_EQ(s.setup().status, 0);
    const auto before = s.snapshot();
    s.write("model.json", c.model);
    s.write("channel.2dm", c.mesh);
    if (!c.series.empty()) s.write("q.txt", c.series);
    // Taken after the faulty inputs are in place, so the comparison sees what the failing run did
    // and not what the test itself wrote.
    const auto after = s.snapshot();
    safety::expectFailure(s.setup(), 1, c.reason);
    safety::expectSame(after, s.snapshot(), c.what);
    // Compares with the snapshot from before the swap, which ties the kept file to the successful
    // run.
    EXPECT_EQ(s.read("setup.h5"), before.at("setup.h5")) << c.what;
    // Cases with an empty series text expect no q.txt, so one left by an earlier case has to go.
    // Removing a file that is not there does no harm.
    std::remove((s / "q.txt").c_str());
  }
}

TEST(OutputsKept, TheSetupNeverWritesOverItsOwnInputs) {
  Scenario s;
  s.write("model.json", seriesModel(s.read("model.json")));
  s.write("q.txt", "0 1\n10 2\n");
  // The file gets a name other than the default output so that it can serve below as both restart
  // input and refused output.
  ASSERT_EQ(s.setup({"-o", "earlier_results.h5"}).status, 0);
  // A restart file the setup reads its initial state from.
  nlohmann::json restart = nlohmann::json::parse(s.read("model.json"));
  // The restart file is named without its extension, while the output and the expected message
  // carry ".h5"; the two must still be recognized as one file.
  restart["SETUP"]["DOMAIN"]["VELMARO_2D"]["HYDRAULICS"]["INITIAL"] = {
      {"type", "continue"}, {"file", "earlier_results"}, {"time", 0.0}};
  s.write("restart.json", restart.dump());
  const struct {
    std::string file, output, role;
  } cases[] = {
      {"model.json", "model.json", "command file model.json"},
      {"model.json", "./model.json", "command file model.json"},
      {"model.json", "channel.2dm", "mesh file channel.2dm"},
      {"model.json", "q.txt", "series file q.txt"},
      {"model.json", s / "q.txt", "series file q.txt"},
      {"restart.json", "earlier_results.h5", "restart file earlier_results.h5"},
  };
  // One snapshot serves all cases, because a refused run may not change anything that the next
  // case would have to restore.
  const auto before = s.snapshot();
  // The outputs include a "./" prefix and an absolute path, so comparing names letter by letter
  // would miss them. The message quotes the output as it was typed.
  for (const auto& c : cases) {
    safety::expectFailure(s.run(safety::SETUP, {"-f", c.file, "-o", c.output}), 1,
                          " -> " + c.role + " cannot be equal to output " + c.output + " , in file: src/setup/Setup");
    safety::expectSame(before, s.snapshot(), c.output);
  }
}

TEST(OutputsKept, GraphModeWritesItsThreeFilesOnlyWhenAllAreDrawn) {
  Scenario s;
  ASSERT_EQ(s.setup({"-g"}).status, 0);
  const auto before = s.snapshot();
  // Without these files from the good run, the comparison after the failing run would have nothing
  // to protect.
  ASSERT_TRUE(before.count("SetupContents.pdf") && before.count("QZv3Data.json"));
  // A dot that draws the first graph and fails on the second.
  s.write("dot",
          "#!/bin/sh\n[ \"$1\" = \"-V\" ] && exit 0\n[ -e drawn ] && exit 3\n: > drawn\nexec /usr/bin/dot \"$@\"\n");
  // The script needs its execute bit to be run as dot. It answers -V with success, leaves the file
  // "drawn" at its first drawing and passes that on to the real program; finding "drawn" the next
  // time, it exits with 3.
  std::filesystem::permissions(s / "dot", std::filesystem::perms::owner_all);
  // PATH holds the scenario folder alone, so the script is the dot that is found. It still works
  // there because it uses shell built-ins and absolute paths.
  const auto r = testutil::runProcess({safety::SETUP, "-f", "model.json", "-g"}, s.path(), {"PATH=" + s.path()});
  safety::expectFailure(r, 1, "'dot' could not draw <ModelComponents.pdf> (exit status 3)");
  // The marker and the script were not in the first snapshot and must be gone before the folders
  // are compared.
  std::remove((s / "drawn").c_str());
  std::remove((s / "dot").c_str());
  safety::expectSame(before, s.snapshot(), "files now");
  // Graph files that would replace the command file are refused before anything is written.
  s.write("QZv3Data.json", s.read("model.json"));
  // A new snapshot is needed because the test has just replaced QZv3Data.json by the model.
  const auto kept = s.snapshot();
  safety::expectFailure(s.run(safety::SETUP, {"-f", "QZv3Data.json", "-g"}), 1,
                        " -> command file QZv3Data.json cannot be equal to output QZv3Data.json ");
  safety::expectSame(kept, s.snapshot());
}

// The damaged setup values end with status 2, the refused time step in the command file with
// status 1.
TEST(OutputsKept, TheSimulationChecksEverythingBeforeItTouchesTheResultsFile) {
  struct Case {
    std::string what;
    std::function<void(api::IH5Writer&)> damage;
    std::string simulation;
    int status;
    std::string reason;
  };
  const std::string good = R"({"SIMULATION":{"TIME":{"start":0,"end":2,"out":1},"OUTPUT":["water_depth"]}})";
  const std::vector<Case> cases = {
      {"sign 0",
       [](api::IH5Writer& w) {
         // Column 1 is 0 in all six rows; the message names the first of them, element 0.
         w.writeIntVecVec("CellsAll/EdgeSign", std::vector<std::vector<int>>(6, {1, 0, 1}));
       },
       good, 2,
       "the setup file holds the value 0 at element 0 of the set CellsAll (CellsAll/EdgeSign, column 1), which is not "
       "an "
       "orientation sign (+1 or -1)"},
      {"gravity 0", [](api::IH5Writer& w) { w.writeDoubleScalar("Parameters/Gravity", 0.0); }, good, 2,
       "the setup file holds the value 0 for the parameter Parameters/Gravity, which is not above 0"},
      {"minimum step at the guard", [](api::IH5Writer&) {},
       R"({"SIMULATION":{"TIME":{"start":0,"end":2,"out":1},"TIMESTEP":{"init":0.02,"minimum":1e-12},"OUTPUT":["water_depth"]}})",
       1, "Minimum integration timestep must be larger than <1e-12>"},
  };
  // A fresh scenario for each case, so that the damage to setup.h5 needs no undoing.
  for (const Case& c : cases) {
    Scenario s;
    s.runAll();
    s.write("good_setup.h5", s.read("setup.h5"));
    // The damage comes after the full run, so a results file made from the good setup exists and
    // can be lost. The time step case changes nothing here: its fault is a minimum equal to the
    // limit, which has to be exceeded.
    overwrite(s / "setup.h5", c.damage);
    s.write("simulation.json", c.simulation);
    const auto before = s.snapshot();
    safety::expectFailure(s.simulate(), c.status, c.reason);
    safety::expectSame(before, s.snapshot(), c.what);
  }
}

TEST(OutputsKept, AReRunThatFailsKeepsEveryStoredOutputAndTheRestartState) {
  Scenario s("dambreak");
  s.runAll();
  // The state stored at 20 s gets a discharge that overflows in the first step: the re-run
  // from there ends in safe mode.
  overwrite(s / "results.h5", [](api::IH5Writer& w) {
    // The value 1e200 is finite and can be stored, but its square, 1e400, is beyond the largest
    // double of about 1.8e308.
    w.writeDoubleVecVec("/RESULTS/CellsAll/HydState/0000002",
                        std::vector<std::vector<double>>(1000, {2.0, 1e200, 0.0}));
  });
  // Read after the damage, so the altered state at 20 s counts among the outputs to be kept.
  const auto before = storedOutputs(s / "results.h5");
  // The count makes sure that two empty maps are not compared below.
  ASSERT_EQ(before.size(), 8u);
  s.write("simulation.json", R"({"SIMULATION":{"TIME":{"start":20,"end":60,"out":10},"OUTPUT":["water_depth"]}})");
  safety::expectFailure(s.simulate(), 1, " -> ERROR in kernel_GLOBAL_Update... MASS not conserved");
  // Times and values are compared here, not the bytes of the file; the refusal that follows is
  // held to the stricter comparison of the whole folder.
  EXPECT_EQ(storedOutputs(s / "results.h5"), before);
  // A restart time that was never stored stops the re-run before anything is written.
  s.write("simulation.json", R"({"SIMULATION":{"TIME":{"start":25,"end":60,"out":10},"OUTPUT":["water_depth"]}})");
  const auto files = s.snapshot();
  safety::expectFailure(s.simulate(), 1,
                        " -> impossible to setup proper Re-Run Initial Conditions: the results file <results.h5> holds "
                        "no complete output at the start time 25 [s] (SIMULATION/TIME/start)");
  safety::expectSame(files, s.snapshot());
}

// All three refusals are measured against one snapshot, so a file changed by the first or second
// run would still show at the end.
TEST(OutputsKept, AnArchiveNamingTheCommandFileIsRefused) {
  Scenario s;
  s.runAll();
  const auto before = s.snapshot();
  safety::expectFailure(s.simulate({"-a", "./simulation.json"}), 1,
                        " -> command file simulation.json cannot be equal to archive ./simulation.json ");
  safety::expectFailure(s.exportResults({"-a", "results.json"}), 1,
                        " -> command file results.json cannot be equal to archive results.json ");
  safety::expectFailure(s.simulate({"-o", "./simulation.json"}), 1,
                        " -> command file simulation.json cannot be equal to output ./simulation.json ");
  safety::expectSame(before, s.snapshot());
}

TEST(OutputsKept, AFailedExportLeavesThePreviousPair) {
  Scenario s;
  s.runAll();
  overwrite(s / "results.h5", [](api::IH5Writer& w) {
    // The file holds nodes 0 to 7, so the 8 in the last row is the smallest index out of range.
    // The table keeps its six rows, leaving that index as its one fault.
    w.writeIntVecVec("CellsAll/Topology", {{0, 1, 5}, {0, 5, 4}, {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 8}});
  });
  // Holds the damaged results file together with the export of the good run, which has to survive.
  const auto before = s.snapshot();
  safety::expectFailure(s.exportResults(), 1,
                        " -> cell 5 of <CellsAll/Topology> in file <results.h5> refers to node 8, but the file holds 8 "
                        "nodes, in file: src/results/XdmfFormat");
  safety::expectSame(before, s.snapshot(), "files now");
}

TEST(OutputsKept, TheExportReadsTheResultsFileWhileAViewerHoldsIt) {
  Scenario s;
  s.runAll();
  const std::string results = s.read("results.h5");
  // The full run has already written this file; with it gone, finding it later proves that the
  // export under the lock wrote it.
  std::remove((s / "results.xdmf").c_str());
  // A viewer holds a shared lock, as HDF5 readers do; a writer would need it alone.
  const int fd = ::open((s / "results.h5").c_str(), O_RDONLY);
  // LOCK_NB makes the test fail at once instead of waiting if the lock cannot be had. The lock
  // stays until the descriptor is closed, so both program runs happen under it.
  ASSERT_EQ(::flock(fd, LOCK_SH | LOCK_NB), 0);
  const auto r = s.exportResults();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(s.read("results.xdmf").empty());
  // A new simulation refuses to empty the file the viewer holds (HDF5 locks its files
  // unless told otherwise).
  const auto r2 = testutil::runProcess({safety::SEQ, "-f", "simulation.json", "-r", "setup.h5"}, s.path(),
                                       {"HDF5_USE_FILE_LOCKING=TRUE"});
  // Creating the file needs an exclusive lock, which the shared one blocks. Locking is switched on
  // through the environment so that the outcome does not depend on the settings of the machine.
  safety::expectFailure(r2, 1,
                        " -> Unable to create file results.h5: Resource temporarily unavailable (the file is locked: "
                        "another program has it open)");
  ::close(fd);
  // Equal bytes show that the file was not emptied before the lock was noticed.
  EXPECT_EQ(s.read("results.h5"), results);
}

TEST(OutputsKept, TheXdmfNamesItsFilesRelativeToItsOwnFolder) {
  Scenario s;
  s.runAll();
  std::filesystem::create_directory(s / "view");
  // Run from the parent folder, written into a sub folder.
  const auto r = testutil::runProcess(
      {safety::RESULTS, "-f", "results.json", "-r", "results.h5", "-o", "view/run.xdmf"}, s.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string xdmf = s.read("view/run.xdmf");
  std::set<std::string> files;
  // Matches a name at the start of a line, after blanks, that ends in ".h5" and is followed by a
  // colon. The name may hold no blank, "<" or colon, so the dataset path after the colon stays out
  // of the group.
  const std::regex reference("\\n\\s*([^<\\s:]+\\.h5):");
  for (auto m = std::sregex_iterator(xdmf.begin(), xdmf.end(), reference); m != std::sregex_iterator(); ++m)
    files.insert((*m)[1]);
  // The set folds repeated references into one. Seen from view/, the results file lies one folder
  // up, while the auxiliary file lies beside the xdmf.
  EXPECT_EQ(files, (std::set<std::string>{"../results.h5", "run_aux.h5"}));
  // Beside the results file, the name alone.
  ASSERT_EQ(s.exportResults({"-o", s / "beside.xdmf"}).status, 0);
  // The text is matched from the end of the tag, so a "./" or a folder before the name would fail,
  // although the output was given as an absolute path.
  EXPECT_NE(s.read("beside.xdmf").find(">\n                results.h5:CellsAll/Topology"), std::string::npos);
  EXPECT_NE(s.read("beside.xdmf").find("beside_aux.h5:"), std::string::npos);
}

// A program writes the file the user named: a name whose extension the rules would cut or
// replace is refused, saying why, before anything is written.
TEST(OutputsKept, ProgramsWriteTheFileTheUserNamed) {
  Scenario s;
  s.runAll();
  const auto before = s.snapshot();
  safety::expectFailure(s.simulate({"-o", "results.h5.bak"}), 1,
                        " -> the results file name <results.h5.bak> does not end in '.h5'");
  // Here ".v2" counts as a wrong extension, whereas in run.v2.xdmf below it is part of the name
  // and has to be kept.
  safety::expectFailure(s.exportResults({"-o", "run.v2"}), 1, " -> the output name <run.v2> does not end in '.xdmf'");
  safety::expectSame(before, s.snapshot(), "refused names");
  ASSERT_EQ(s.exportResults({"-o", "run.v2.xdmf"}).status, 0);
  ASSERT_EQ(s.simulate({"-o", "run.v2.h5"}).status, 0);
  const auto after = s.snapshot();
  // The auxiliary file takes its name from the whole stem: run.v2.xdmf gives run.v2_aux.h5, not
  // run_aux.h5.
  for (const char* name : {"run.v2.xdmf", "run.v2_aux.h5", "run.v2.h5"}) EXPECT_EQ(after.count(name), 1u) << name;
  // Goes through the earlier files only, since new ones are expected now; at() throws if one of
  // the earlier files has vanished.
  for (const auto& f : before) EXPECT_EQ(after.at(f.first), f.second) << f.first;
}

// The simulation never writes through a link at its output name into the file the link
// points to: a continued run refuses a link to a file without results, a new run replaces
// the link by its results file.
TEST(OutputsKept, TheSimulationNeverWritesThroughALinkAtItsOutput) {
  Scenario s;
  ASSERT_EQ(s.setup().status, 0);
  const std::string mesh = s.read("channel.2dm");
  // The relative target is resolved from the folder of the link, so res.h5 leads to the mesh
  // beside it.
  std::filesystem::create_symlink("channel.2dm", s / "res.h5");
  const std::string simulation = s.read("simulation.json");
  // A start at 20 s makes this a continued run, which has to open the existing output and so meets
  // the mesh text behind the link.
  s.write("simulation.json", R"({"SIMULATION":{"TIME":{"start":20,"end":60,"out":20},"OUTPUT":["water_depth"]}})");
  safety::expectFailure(s.simulate({"-o", "res.h5"}), 1, " -> Unable to open file res.h5: Not an HDF5 file");
  // is_symlink looks at the link itself and not at its target, so this shows that the refused run
  // left the link in place.
  EXPECT_TRUE(std::filesystem::is_symlink(s / "res.h5"));
  // The original command file starts a new run, which needs nothing from the old output.
  s.write("simulation.json", simulation);
  ASSERT_EQ(s.simulate({"-o", "res.h5"}).status, 0);
  EXPECT_FALSE(std::filesystem::is_symlink(s / "res.h5"));
  // Read once after both runs, this covers the refused run as well as the one that replaced the
  // link.
  EXPECT_EQ(s.read("channel.2dm"), mesh);
  std::unique_ptr<api::IResultReader> results(dataio::Factory::createResultReader(s / "res.h5", "r"));
  // Four complete outputs show that the new run reached its end and that res.h5 is a results file
  // of its own.
  EXPECT_EQ(results->getCompleteTimes({"CellsAll/HydState"}).size(), 4u);
}
