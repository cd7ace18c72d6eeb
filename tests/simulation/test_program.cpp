// The simulation programs end to end: builds, options, run-file check, archive restore,
// results file layout. The GPU builds run here on the emulated device (emulated/<name>);
// the real GPU builds, where nvcc made them, are run up to the point where they need a
// device, which these machines lack.
#include <gtest/gtest.h>
#include <omp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "api/IH5Reader.h"
#include "common/RunProcess.h"
#include "dataio/Factory.h"
#include "simulation/SetupFile.h"

namespace {

// The name may carry a subdirectory, as in emulated/QZv3_Velmaro_cuda.
std::string program(const std::string& name) { return std::string(TORREX_BIN_DIR) + "/" + name; }

// A directory of its own with a small run file and a command file. Programs are started inside it,
// so the relative names in their arguments and their default output land there.
struct Scenario {
  testutil::TempDir dir;
  // The time text is pasted into the command file as it is, so it must be a complete JSON object.
  // With start and end both 0 a run still writes one output, number 0000000.
  Scenario(const std::string& time = R"({"start":0,"end":0,"out":0})") {
    simtest::SetupFile file;
    file.realRows["CellsAll/HydState"] = {{1.0, 0.0, 0.0}};
    file.write(dir + "/setup.h5", dir);
    testutil::writeFile(dir + "/simulation.json",
                        R"({"SIMULATION":{"TIME":)" + time + R"(,"OUTPUT":["water_depth"]}})");
  }
  // The arguments are taken by value because the program's path is put in front of them; the
  // caller's list stays usable for another run.
  testutil::ProcessResult run(const std::string& exe, std::vector<std::string> args) const {
    args.insert(args.begin(), program(exe));
    return testutil::runProcess(args, dir);
  }
  // No -o is given, so results go to the default results.h5, which is where the tests look for
  // them.
  std::vector<std::string> basic() const { return {"-f", "simulation.json", "-r", "setup.h5"}; }
};

struct BuildCase {
  std::string exe;
  std::string word;
  std::string floatType;  // element type of real outputs as h5dump shows it
};

// The two sequential builds must stay ahead of the others: the last test keeps their results as
// the reference that each later build of the same precision is compared with.
const std::vector<BuildCase> BUILDS = {
    {"QZv3_Velmaro_seq", "sequential", "H5T_IEEE_F64LE"},
    {"QZv3_Velmaro_seq_single", "sequential", "H5T_IEEE_F32LE"},
    {"QZv3_Velmaro_omp", "OpenMP", "H5T_IEEE_F64LE"},
    {"QZv3_Velmaro_omp_single", "OpenMP", "H5T_IEEE_F32LE"},
    {"emulated/QZv3_Velmaro_cuda", "cuda", "H5T_IEEE_F64LE"},
    {"emulated/QZv3_Velmaro_cuda_single", "cuda", "H5T_IEEE_F32LE"},
    {"emulated/QZv3_Velmaro_cudaC", "cuda-sequential", "H5T_IEEE_F64LE"},
    {"emulated/QZv3_Velmaro_cudaC_single", "cuda-sequential", "H5T_IEEE_F32LE"},
    {"emulated/QZv3_Velmaro_cudaO", "cuda-OpenMP", "H5T_IEEE_F64LE"},
    {"emulated/QZv3_Velmaro_cudaO_single", "cuda-OpenMP", "H5T_IEEE_F32LE"},
};

// The programs are compiled without fused multiply-adds, so that elements computed in lanes
// and one at a time round alike; a compiler may still fuse an add beside a subtract of
// products into one instruction in code compiled for processors that have it. No build's
// machine code may hold one.
TEST(SimulationProgram, MachineCodeHoldsNoFusedMultiplyAdd) {
  if (testutil::runProcess({"objdump", "--version"}).status != 0) GTEST_SKIP() << "objdump is not installed";
  for (const auto& b : BUILDS) {
    const auto code = testutil::runProcess({"objdump", "-d", "--no-show-raw-insn", program(b.exe)});
    ASSERT_EQ(code.status, 0) << b.exe << ": " << code.err;
    // objdump puts a tab before the mnemonic, so the leading tab ties the match to the start of an
    // instruction name. The endings that give operand order and width are left off, so one prefix
    // covers all of them, vfmadd213sd as well as vfmadd231ps.
    for (const char* fused : {"\tvfmadd", "\tvfmsub", "\tvfnmadd", "\tvfnmsub"}) {
      const auto at = code.out.find(fused);
      EXPECT_EQ(at, std::string::npos) << b.exe << ": " << code.out.substr(at == std::string::npos ? 0 : at, 60);
    }
  }
}

TEST(SimulationProgram, BuildsPrintTheirWordAndWriteTheirRealType) {
  for (const auto& b : BUILDS) {
    Scenario s;
    auto args = s.basic();
    args.insert(args.end(), {"--progress"});
    const auto r = s.run(b.exe, args);
    ASSERT_EQ(r.status, 0) << b.exe << r.out << r.err;
    // rfind with position 0 can only match at the very start, so this demands that the banner is
    // the first thing printed, with nothing ahead of it.
    EXPECT_EQ(r.out.rfind("TORREX v3.0.1\nVelmaro " + b.word + " binary\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(" -> Progress: 100/100, dt = 0.02 [s], RTS = 0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" -> simulation finished! (cpu-time = "), std::string::npos);
    EXPECT_NE(r.out.find(" TORREX successfully processed all necessary jobs!"), std::string::npos);
    // With -H h5dump prints the type and shape without the data, so the element type is read from
    // the file itself and not from what the program says.
    const auto dump =
        testutil::runProcess({"h5dump", "-H", "-d", "/RESULTS/CellsAll/HydState/0000000", "results.h5"}, s.dir);
    EXPECT_NE(dump.out.find(b.floatType), std::string::npos) << b.exe << dump.out;
  }
}

TEST(SimulationProgram, ThreadLines) {
  // The upper limit for the OpenMP builds. The expected count is the smaller of the request and
  // this one: where it is 8, -n 64 must report 8 threads.
  const int maxThreads = omp_get_max_threads();
  struct ThreadCase {
    std::string exe, threads, line;
    bool printed;
  };
  // Builds without OpenMP print their line only when more than one thread is asked for, so -n 1
  // expects its absence. The OpenMP builds, cudaO among them, report their count even for one
  // thread.
  const std::vector<ThreadCase> cases = {
      {"QZv3_Velmaro_seq", "1", " -> no parallel run!\n", false},
      {"QZv3_Velmaro_seq", "2", " -> no parallel run!\n", true},
      {"QZv3_Velmaro_seq_single", "4", " -> no parallel run!\n", true},
      {"QZv3_Velmaro_omp", "1", " -> running on 1 threads\n", true},
      {"QZv3_Velmaro_omp_single", "1", " -> running on 1 threads\n", true},
      {"QZv3_Velmaro_omp", "64", " -> running on " + std::to_string(std::min(64, maxThreads)) + " threads\n", true},
      {"emulated/QZv3_Velmaro_cuda", "2", " -> no parallel run!\n", true},
      {"emulated/QZv3_Velmaro_cudaC_single", "2", " -> no parallel run!\n", true},
      {"emulated/QZv3_Velmaro_cudaC", "1", " -> no parallel run!\n", false},
      {"emulated/QZv3_Velmaro_cudaO", "1", " -> running on 1 threads\n", true},
      {"emulated/QZv3_Velmaro_cudaO_single", "64",
       " -> running on " + std::to_string(std::min(64, maxThreads)) + " threads\n", true},
  };
  Scenario s;
  for (const auto& c : cases) {
    auto args = s.basic();
    args.insert(args.end(), {"-n", c.threads});
    const auto r = s.run(c.exe, args);
    EXPECT_EQ(r.status, 0) << r.err;
    // Comparing found with expected lets one check serve both the lines that must appear and those
    // that must not.
    EXPECT_EQ(r.out.find(c.line) != std::string::npos, c.printed) << c.exe << " -n " << c.threads << "\n" << r.out;
  }
}

// The OpenMP builds set a passive wait only if neither OMP_WAIT_POLICY nor GOMP_SPINCOUNT is
// given; either one is left alone and reported as the user's. libgomp reads these variables while
// it loads, so a value set by the running program counts only from a new start, which is what the
// banner check at the end of the loop allows for.
TEST(SimulationProgram, WaitingThreadsSleepUnlessTheUserChoseHowTheyWait) {
  // The test's own environment must not choose for the cases.
  for (const char* name : {"OMP_WAIT_POLICY", "GOMP_SPINCOUNT", "TORREX_THREAD_WAIT_DEFAULT"}) unsetenv(name);
  struct WaitCase {
    std::string exe;
    std::vector<std::string> environment;
    std::string line;  // empty: the program prints no waiting line
  };
  const std::string line = " -> waiting threads: ";
  const std::vector<WaitCase> cases = {
      {"QZv3_Velmaro_omp", {}, line + "OMP_WAIT_POLICY=passive (the program's default)\n"},
      {"emulated/QZv3_Velmaro_cudaO_single", {}, line + "OMP_WAIT_POLICY=passive (the program's default)\n"},
      {"QZv3_Velmaro_omp_single", {"OMP_WAIT_POLICY=active"}, line + "OMP_WAIT_POLICY=active (set by the user)\n"},
      {"QZv3_Velmaro_omp", {"GOMP_SPINCOUNT=1000"}, line + "GOMP_SPINCOUNT=1000 (set by the user)\n"},
      {"QZv3_Velmaro_seq", {}, ""},
  };
  Scenario s;
  for (const auto& c : cases) {
    auto args = s.basic();
    // Started through runProcess directly, since Scenario::run has no way to hand over extra
    // environment variables.
    args.insert(args.begin(), program(c.exe));
    // Two threads, so that an OpenMP build has one that can wait.
    args.insert(args.end(), {"-n", "2"});
    const auto r = testutil::runProcess(args, s.dir, c.environment);
    EXPECT_EQ(r.status, 0) << c.exe << r.err;
    // An empty text is found in every output, so the case without a line has to look for the
    // common beginning of the line instead.
    if (c.line.empty())
      EXPECT_EQ(r.out.find(line), std::string::npos) << c.exe << "\n" << r.out;
    else
      EXPECT_NE(r.out.find(c.line), std::string::npos) << c.exe << "\n" << r.out;
    // A second start prints its banner once: the first start printed nothing.
    EXPECT_EQ(r.out.find("TORREX v3.0.1", 1), std::string::npos) << c.exe << "\n" << r.out;
  }
}

// Refusal goes by the file that a path leads to and not by its spelling: a leading ./ and an
// absolute path are both recognised. Each refusal has to come before the output is opened, or the
// run file would already be changed.
TEST(SimulationProgram, OutputThatWouldOverwriteTheRunFileIsRefused) {
  Scenario s;
  const std::string before = testutil::readFile(s.dir + "/setup.h5");
  // The message repeats both names as they were typed. The expected text stops before the line
  // number, so edits to the program's source do not break it.
  const auto equal = [](const std::string& run, const std::string& out) {
    return " -> runfile " + run + " cannot be equal to output " + out + " , in file: src/main_simulation on line ";
  };
  const std::vector<std::vector<std::string>> cases = {
      {"setup.h5", "setup.h5", equal("setup.h5", "setup.h5")},
      {"./setup.h5", "setup.h5", equal("./setup.h5", "setup.h5")},
      // Never cut to the run file's name: refused for its name.
      {"setup.h5", "setup.h5.bak", " -> the results file name <setup.h5.bak> does not end in '.h5'"},
      {"setup.h5", s.dir + "/setup.h5", equal("setup.h5", s.dir + "/setup.h5")}};
  for (const auto& c : cases) {
    const auto r = s.run("QZv3_Velmaro_seq", {"-f", "simulation.json", "-r", c[0], "-o", c[1]});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c[2]), std::string::npos) << r.err;
    EXPECT_EQ(testutil::readFile(s.dir + "/setup.h5"), before) << "the run file is untouched";
  }
  // The same run file must still work after the refused runs, this time without -o.
  const auto r = s.run("QZv3_Velmaro_seq", s.basic());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(testutil::readFile(s.dir + "/results.h5").empty()) << "default output results.h5";
}

TEST(SimulationProgram, ArchiveThatWouldOverwriteTheRunFileIsRefused) {
  Scenario s;
  // A hard link is a second name for the same file, and no clean-up of the path can show that. The
  // archive linked.h5 is refused only if the program compares the files themselves, for example by
  // device and inode.
  ASSERT_EQ(::link((s.dir + "/setup.h5").c_str(), (s.dir + "/linked.h5").c_str()), 0);
  const std::string before = testutil::readFile(s.dir + "/setup.h5");
  for (const std::string& archive :
       std::vector<std::string>{"setup.h5", "./setup.h5", s.dir + "/setup.h5", "linked.h5"}) {
    auto args = s.basic();
    args.insert(args.end(), {"-a", archive});
    const auto r = s.run("QZv3_Velmaro_seq", args);
    EXPECT_EQ(r.status, 1) << archive;
    EXPECT_NE(r.err.find(" -> runfile setup.h5 cannot be equal to archive " + archive + " , in file: "),
              std::string::npos)
        << r.err;
    EXPECT_EQ(testutil::readFile(s.dir + "/setup.h5"), before) << archive << ": the run file is untouched";
  }
}

TEST(SimulationProgram, ArchiveRestoresTheModelAndSimulatesNothing) {
  Scenario s;
  auto args = s.basic();
  args.insert(args.end(), {"-a", "restored.json"});
  const auto r = s.run("QZv3_Velmaro_seq", args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(" -> restoring the model configuration to file restored.json\n"), std::string::npos);
  // The restored text must match the model byte for byte; a reformatted JSON with the same meaning
  // would fail.
  EXPECT_EQ(testutil::readFile(s.dir + "/restored.json"), simtest::HYDRAULIC_MODEL);
  EXPECT_TRUE(testutil::readFile(s.dir + "/results.h5").empty()) << "no results file";
}

TEST(SimulationProgram, ResultsFileLayout) {
  Scenario s(R"({"start":0,"end":0,"out":0})");
  ASSERT_EQ(s.run("QZv3_Velmaro_seq", s.basic()).status, 0);
  const auto dump = testutil::runProcess({"h5dump", "-n", "results.h5"}, s.dir);
  // The results file carries the mesh, the parameters and both configurations beside the outputs
  // under /RESULTS.
  for (const char* path : {"/CellsAll/Topology", "/NodesAll/Coordnts", "/CellsAll/BottomEl", "/CellsAll/set",
                           "/Parameters/MinWaterDepth", "/.config/model", "/.config/simulation",
                           "/RESULTS/CellsAll/HydState/0000000", "/RESULTS/CellsAll/FloodVar/0000000"})
    EXPECT_NE(dump.out.find(std::string(" ") + path + "\n"), std::string::npos) << path << "\n" << dump.out;
  const auto attribute =
      testutil::runProcess({"h5dump", "-a", "/RESULTS/CellsAll/HydState/0000000/t", "results.h5"}, s.dir);
  EXPECT_NE(attribute.out.find("H5T_IEEE_F64LE"), std::string::npos) << attribute.out;
}

// The two command files differ only in OUTPUT, so the first failure can be put down to its
// absence. Neither has a TIMESTEP.
TEST(SimulationProgram, CommandFileValidation) {
  Scenario s;
  testutil::writeFile(s.dir + "/simulation.json", R"({"SIMULATION":{"TIME":{"start":0,"end":0,"out":0}}})");
  auto r = s.run("QZv3_Velmaro_seq", s.basic());
  EXPECT_EQ(r.status, 1) << "OUTPUT is required";
  testutil::writeFile(s.dir + "/simulation.json",
                      R"({"SIMULATION":{"TIME":{"start":0,"end":0,"out":0},"OUTPUT":["water_depth"]}})");
  r = s.run("QZv3_Velmaro_seq", s.basic());
  EXPECT_EQ(r.status, 0) << "TIMESTEP is optional\n" << r.out << r.err;
}

#ifdef TORREX_HAVE_CUDA
// Without a GPU a GPU build does all that needs none (help, version, validation, archive
// restore, thread line) and then stops with status 1, naming the build and the CUDA error,
// before any results file exists: an earlier one stays as it was.
TEST(SimulationProgram, GpuBuildsWithoutADeviceStopBeforeAnyResultsFile) {
  struct GpuCase {
    std::string exe, word, threadLine;
  };
  // Asking for no more than the machine offers makes the count in the OpenMP thread line known
  // beforehand: 3, or 2 where only 2 are available.
  const int threads = std::min(3, omp_get_max_threads());
  const std::vector<GpuCase> cases = {
      {"QZv3_Velmaro_cuda", "cuda", " -> no parallel run!\n"},
      {"QZv3_Velmaro_cuda_single", "cuda", " -> no parallel run!\n"},
      {"QZv3_Velmaro_cudaC", "cuda-sequential", " -> no parallel run!\n"},
      {"QZv3_Velmaro_cudaC_single", "cuda-sequential", " -> no parallel run!\n"},
      {"QZv3_Velmaro_cudaO", "cuda-OpenMP", " -> running on " + std::to_string(threads) + " threads\n"},
      {"QZv3_Velmaro_cudaO_single", "cuda-OpenMP", " -> running on " + std::to_string(threads) + " threads\n"},
  };
  for (const auto& c : cases) {
    // Adds the build's name to every failure reported in this pass of the loop.
    SCOPED_TRACE(c.exe);
    Scenario s;
    EXPECT_EQ(s.run(c.exe, {"--version"}).status, 0);
    const auto help = s.run(c.exe, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("This is the 'simulation' binary of the TORREX framework."), std::string::npos) << help.out;
    auto args = s.basic();
    args.insert(args.end(), {"-a", "restored.json"});
    const auto restored = s.run(c.exe, args);
    EXPECT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(testutil::readFile(s.dir + "/restored.json"), simtest::HYDRAULIC_MODEL);
    testutil::writeFile(s.dir + "/invalid.json", R"({"SIMULATION":{"TIME":{"start":0,"end":0,"out":0}}})");
    const auto invalid = s.run(c.exe, {"-f", "invalid.json", "-r", "setup.h5"});
    EXPECT_EQ(invalid.status, 1);
    // An invalid command file must be reported before the device is tried; otherwise the CUDA
    // message would hide the user's mistake.
    EXPECT_EQ(invalid.err.find("CUDA"), std::string::npos) << "validation comes first\n" << invalid.err;
    // Plain text stands in for earlier results. If the program created or truncated results.h5
    // before opening the device, the comparison at the end of the loop would show it.
    testutil::writeFile(s.dir + "/results.h5", "an earlier output");
    // Starts again from the basic arguments to drop -a, which would end the run before it needs a
    // device.
    args = s.basic();
    args.insert(args.end(), {"-n", std::to_string(threads)});
    const auto r = s.run(c.exe, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.rfind("TORREX v3.0.1\nVelmaro " + c.word + " binary\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(c.threadLine), std::string::npos) << r.out;
    // The expected text ends at the first letters of the CUDA error name, because the rest depends
    // on why the machine has no usable device.
    EXPECT_NE(r.err.find(" -> the " + c.word +
                         " build runs its loops on an NVIDIA GPU with the CUDA driver, but no CUDA device can be "
                         "opened: cuda"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(testutil::readFile(s.dir + "/results.h5"), "an earlier output");
  }
}
#endif

// The example channel through the setup program and every build: outputs exactly at 0, 5
// and 10 s, each with its time, and the same bits in every build of one precision.
TEST(SimulationProgram, OutputsAtEveryOutputTimeOfASetupProgramFile) {
  const testutil::TempDir dir;
  const std::string example = std::string(TORREX_TEST_SOURCE_DIR) + "/examples/channel/";
  // Both files are copied side by side into the temporary directory, so the source tree is only
  // read.
  for (const char* name : {"model.json", "channel.2dm"})
    testutil::writeFile(dir + "/" + name, testutil::readFile(example + name));
  testutil::writeFile(dir + "/simulation.json",
                      R"({"SIMULATION":{"TIME":{"start":0,"end":10,"out":5},"OUTPUT":["water_depth"]}})");
  // The setup program runs once and all builds read the same setup.h5, so a difference in the
  // results can come only from the build.
  const auto setup = testutil::runProcess({program("QZv3_Velmaro_setup"), "-f", "model.json"}, dir);
  ASSERT_EQ(setup.status, 0) << setup.err;
  for (const auto& b : BUILDS) {
    const auto r = testutil::runProcess({program(b.exe), "-f", "simulation.json", "-r", "setup.h5"}, dir);
    ASSERT_EQ(r.status, 0) << b.exe << r.out << r.err;
    std::unique_ptr<api::IH5Reader> results(dataio::Factory::createH5Reader(dir + "/results.h5"));
    std::vector<double> times;
    for (int i = 0; i < results->getNumberObjs("/RESULTS/CellsAll/HydState"); ++i) {
      char path[64];
      // Outputs are numbered with seven digits from 0, so the second one is
      // /RESULTS/CellsAll/HydState/0000001. That is 34 characters, well within the buffer.
      std::snprintf(path, sizeof path, "/RESULTS/CellsAll/HydState/%07i", i);
      times.push_back(results->readAttributeDouble(path, "t"));
    }
    // Compared without a tolerance: steps must be cut to end on 5 and 10 themselves, and a step
    // that ended just beside them would fail in the single builds too.
    EXPECT_EQ(times, (std::vector<double>{0.0, 5.0, 10.0})) << b.exe;
    const std::string sequential = b.floatType == "H5T_IEEE_F64LE" ? "seq.h5" : "seq_single.h5";
    // Each build writes results.h5, so the sequential file is moved aside under its precision's
    // name before the next build replaces it.
    if (b.exe == "QZv3_Velmaro_seq" || b.exe == "QZv3_Velmaro_seq_single") {
      ASSERT_EQ(std::rename((dir + "/results.h5").c_str(), (dir + "/" + sequential).c_str()), 0);
    } else {
      // Without a tolerance option h5diff accepts no numeric difference, and it exits with 0 only
      // if it finds none. Just /RESULTS is compared; the rest of the file is not part of this
      // check.
      const auto diff = testutil::runProcess({"h5diff", "results.h5", sequential, "/RESULTS", "/RESULTS"}, dir);
      EXPECT_EQ(diff.status, 0) << b.exe << " differs from the sequential build\n" << diff.out;
    }
  }
}

}  // namespace
