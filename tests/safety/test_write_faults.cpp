// Writes that fail, on a real full disk and on a disk made to fail (fault_shim.c): the results
// file keeps its complete outputs and stays usable, every earlier output keeps its content,
// no temporary file stays behind, and the run ends with status 1 naming the system's reason.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <thread>

#include <nlohmann/json.hpp>

#include "safety/Safety.h"

namespace {

using safety::Scenario;

const std::string SHIM = TORREX_FAULT_SHIM;
const std::string NO_SPACE = "No space left on device";
const std::string IO_ERROR = "Input/output error";

// A small file system of its own (tmpfs) at a folder of the scenario, unmounted with the
// object; mounted() is false where this process may not mount one.
class SmallDisk {
 public:
  SmallDisk(const std::string& dir, const std::string& size) : m_dir(dir) {
    std::filesystem::create_directory(dir);
    m_mounted = mount("tmpfs", dir.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
  }
  ~SmallDisk() {
    if (m_mounted) umount2(m_dir.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return m_mounted; }
  void resize(const std::string& size) const {
    ASSERT_EQ(mount("tmpfs", m_dir.c_str(), "tmpfs", MS_REMOUNT, ("size=" + size).c_str()), 0);
  }
  // Fills the disk up to `free` bytes.
  void leave(long long free) const {
    struct statvfs st;
    ASSERT_EQ(statvfs(m_dir.c_str(), &st), 0);
    const long long available = static_cast<long long>(st.f_bavail) * static_cast<long long>(st.f_frsize);
    ASSERT_GT(available, free);
    testutil::writeFile(m_dir + "/filler", std::string(static_cast<std::size_t>(available - free), 'x'));
  }

 private:
  std::string m_dir;
  bool m_mounted = false;
};

// The environment that makes the shim fail `fault` ("WRITE_AFTER=N", "CLOSE=1", "FSYNC=1")
// on the files whose path holds `path`.
std::vector<std::string> failing(const std::string& path, const std::string& fault) {
  return {"LD_PRELOAD=" + SHIM, "TORREX_FAULT_PATH=" + path, "TORREX_FAULT_" + fault};
}

testutil::ProcessResult run(const Scenario& s, const std::string& program, std::vector<std::string> args,
                            const std::vector<std::string>& env = {}) {
  args.insert(args.begin(), program);
  return testutil::runProcess(args, s.path(), env);
}

// The hidden temporary files of a folder.
std::vector<std::string> temporaries(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name[0] == '.') found.push_back(name);
  }
  return found;
}

// The output times the export of a results file shows, from its XDMF document.
std::vector<std::string> exportedTimes(const Scenario& s, const std::string& results) {
  const auto r = run(s, safety::RESULTS, {"-f", "results.json", "-r", results, "-o", "view.xdmf"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::vector<std::string> times;
  const std::string xdmf = s.read("view.xdmf");
  const std::regex time("<Time TimeType=\"Single\" Name=\"time = ([0-9.]+)\"");
  for (auto m = std::sregex_iterator(xdmf.begin(), xdmf.end(), time); m != std::sregex_iterator(); ++m)
    times.push_back((*m)[1]);
  return times;
}

std::string simulationFrom(double start) {
  return R"({"SIMULATION":{"TIME":{"start":)" + std::to_string(start) +
         R"(,"end":60,"out":10},"OUTPUT":["water_depth","flow_velocity"]}})";
}

// A run whose output write failed: its results file opens, the export shows the complete
// outputs only (a prefix of 0, 10, ..., 60), and a continuation from the last of them runs to
// the end, after which all seven are there.
void expectUsableAfterFailure(
    const Scenario& s, const std::string& results, const testutil::ProcessResult& failed, const std::string& reason,
    const std::function<void()>& mend = [] {}) {
  safety::expectFailure(failed, 1, ": " + reason);
  EXPECT_NE(failed.err.find(" -> cannot write the output at t = "), std::string::npos) << failed.err;
  EXPECT_EQ(failed.status, 1);
  const std::vector<std::string> all = {"0.000000",  "10.000000", "20.000000", "30.000000",
                                        "40.000000", "50.000000", "60.000000"};
  const std::vector<std::string> kept = exportedTimes(s, results);
  ASSERT_FALSE(kept.empty());
  ASSERT_LT(kept.size(), all.size());
  EXPECT_EQ(kept, std::vector<std::string>(all.begin(), all.begin() + static_cast<long>(kept.size())));
  mend();
  s.write("simulation.json", simulationFrom(10.0 * static_cast<double>(kept.size() - 1)));
  const auto continued = run(s, safety::SEQ, {"-f", "simulation.json", "-r", "setup.h5", "-o", results});
  ASSERT_EQ(continued.status, 0) << continued.err;
  EXPECT_EQ(exportedTimes(s, results), all);
}

}  // namespace

// A disk that fills up during the run: the write that finds no room ends the run before it
// begins, the results file holds every output before it, and the run goes on from the last
// once there is room again.
TEST(WriteFaults, AFullDiskEndsTheRunWithTheOutputsBeforeIt) {
  Scenario s("dambreak");
  ASSERT_EQ(s.setup().status, 0);
  s.write("simulation.json", simulationFrom(0.0));
  const SmallDisk disk(s / "disk", "1m");
  if (!disk.mounted()) GTEST_SKIP() << "no file system can be mounted here; WriteFaults.AFailedWrite... covers it";
  // The copies, the first outputs and room for some more, not all.
  disk.leave(260 * 1024);
  const auto r = s.simulate({"-o", "disk/results.h5"});
  expectUsableAfterFailure(s, "disk/results.h5", r, NO_SPACE, [&] { std::remove((s / "disk/filler").c_str()); });
  EXPECT_TRUE(temporaries(s / "disk").empty());
}

// The setup writes its file while it computes: a disk that fills up on the way ends the run
// with the reason alone (no library dump), on one thread and on several, and the earlier
// setup file stays.
TEST(WriteFaults, ASetupOnAFullDiskLeavesTheEarlierSetupFile) {
  Scenario s("dambreak");
  const SmallDisk disk(s / "disk", "1m");
  if (!disk.mounted()) GTEST_SKIP() << "no file system can be mounted here; WriteFaults.AFailedWrite... covers it";
  ASSERT_EQ(s.setup({"-o", "disk/setup.h5"}).status, 0);
  const std::string earlier = s.read("disk/setup.h5");
  disk.leave(static_cast<long long>(earlier.size() / 2));
  for (const char* threads : {"1", "4"}) {
    const auto r = s.setup({"-n", threads, "-o", "disk/setup.h5"});
    safety::expectFailure(r, 1, NO_SPACE);
    EXPECT_EQ(r.err.find("HDF5-DIAG"), std::string::npos) << r.err;
    EXPECT_EQ(s.read("disk/setup.h5"), earlier) << threads << " threads";
    EXPECT_TRUE(temporaries(s / "disk").empty()) << threads << " threads";
  }
}

// A disk that fails in the middle of an output: the same, with the disk's own reason.
TEST(WriteFaults, AFailedWriteEndsTheRunWithTheOutputsBeforeIt) {
  Scenario s("dambreak");
  ASSERT_EQ(s.setup().status, 0);
  s.write("simulation.json", simulationFrom(0.0));
  // After the copies and three outputs, part way into the fourth.
  const auto r =
      run(s, safety::SEQ, {"-f", "simulation.json", "-r", "setup.h5"}, failing("results", "WRITE_AFTER=170000"));
  expectUsableAfterFailure(s, "results.h5", r, IO_ERROR);
}

// A new run writes beside the results of an earlier one, which stay as they were until its
// first step is done: a disk full before then, a first step that fails, a broken disk.
TEST(WriteFaults, ANewRunKeepsTheEarlierResultsUntilItsFirstStepIsDone) {
  Scenario s("dambreak");
  ASSERT_EQ(s.setup().status, 0);
  const SmallDisk disk(s / "disk", "1m");
  if (disk.mounted()) {
    ASSERT_EQ(s.simulate({"-o", "disk/results.h5"}).status, 0);
    const std::string earlier = s.read("disk/results.h5");
    disk.leave(64 * 1024);
    safety::expectFailure(s.simulate({"-o", "disk/results.h5"}), 1, NO_SPACE);
    EXPECT_EQ(s.read("disk/results.h5"), earlier);
    EXPECT_TRUE(temporaries(s / "disk").empty());
  }
  ASSERT_EQ(s.simulate().status, 0);
  const auto before = s.snapshot();
  safety::expectFailure(
      run(s, safety::SEQ, {"-f", "simulation.json", "-r", "setup.h5"}, failing("results", "WRITE_AFTER=20000")), 1,
      IO_ERROR);
  safety::expectSame(before, s.snapshot(), "broken disk");
  // Velocities whose momentum fluxes overflow at once: the first step ends in safe mode.
  std::string model = s.read("model.json");
  const std::string still = "\"region_name\": \"reservoir\", \"u\": 0.0, \"v\": 0.0";
  model.replace(model.find(still), still.size(), "\"region_name\": \"reservoir\", \"u\": 1e200, \"v\": 1e200");
  s.write("model.json", model);
  ASSERT_EQ(s.setup().status, 0);
  const auto beforeStep = s.snapshot();
  safety::expectFailure(s.simulate(), 1, " -> ERROR in kernel_GLOBAL_Update... MASS not conserved");
  safety::expectSame(beforeStep, s.snapshot(), "first step");
}

// A write that fails, and the last writes of a file, which its close or its sync may be the
// first to report as failed, in each program: status 1 with the reason, no crash, the
// earlier file in place and no temporary file left.
TEST(WriteFaults, AFailedWriteCloseOrSyncLeavesTheEarlierFile) {
  Scenario s("dambreak");
  s.runAll();
  ASSERT_EQ(s.setup({"-g"}).status, 0);
  const struct {
    std::string what;
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string message;
  } cases[] = {
      {"setup write", {safety::SETUP, "-f", "model.json"}, failing(".setup.", "WRITE_AFTER=50000"), IO_ERROR},
      {"export write",
       {safety::RESULTS, "-f", "results.json", "-r", "results.h5"},
       failing(".results_aux.", "WRITE_AFTER=5000"),
       IO_ERROR},
      {"setup close",
       {safety::SETUP, "-f", "model.json"},
       failing(".setup.", "CLOSE=1"),
       " -> Unable to close file setup.h5: " + IO_ERROR},
      {"setup sync",
       {safety::SETUP, "-f", "model.json"},
       failing(".setup.", "FSYNC=1"),
       " -> cannot write <setup.h5>: " + IO_ERROR},
      {"export close",
       {safety::RESULTS, "-f", "results.json", "-r", "results.h5"},
       failing(".results_aux.", "CLOSE=1"),
       " -> Unable to close file results_aux.h5: " + IO_ERROR},
      {"export text close",
       {safety::RESULTS, "-f", "results.json", "-r", "results.h5"},
       failing(".results.", "CLOSE=1"),
       " -> cannot write the XDMF file <"},
      {"export sync",
       {safety::RESULTS, "-f", "results.json", "-r", "results.h5"},
       failing(".results.", "FSYNC=1"),
       " -> cannot write <results.xdmf>: " + IO_ERROR},
      {"graph close",
       {safety::SETUP, "-f", "model.json", "-g"},
       failing(".QZv3Data.", "CLOSE=1"),
       " -> cannot write the JSON file <QZv3Data.json>: " + IO_ERROR},
      {"graph dot file",
       {safety::SETUP, "-f", "model.json", "-g"},
       failing("graph.dot", "WRITE_AFTER=100"),
       " -> cannot write the dot file <graph.dot>: " + IO_ERROR},
      {"restored archive",
       {safety::SEQ, "-f", "simulation.json", "-r", "setup.h5", "-a", "model.json"},
       failing(".model.", "CLOSE=1"),
       " -> cannot write the archive to file <model.json>: " + IO_ERROR},
  };
  for (const auto& c : cases) {
    const auto before = s.snapshot();
    const auto r = testutil::runProcess(c.args, s.path(), c.env);
    safety::expectFailure(r, 1, c.message);
    EXPECT_NE(r.err.find(IO_ERROR), std::string::npos) << c.what << r.err;
    safety::expectSame(before, s.snapshot(), c.what);
    EXPECT_TRUE(temporaries(s.path()).empty()) << c.what;
  }
  // The simulation has put its results in place after its first step: a close that fails
  // at the end is reported, and the file keeps every output.
  const auto r = run(s, safety::SEQ, {"-f", "simulation.json", "-r", "setup.h5"}, failing("results", "CLOSE=1"));
  safety::expectFailure(r, 1, " -> cannot write the results to <results.h5>: " + IO_ERROR);
  EXPECT_EQ(exportedTimes(s, "results.h5").size(), 7u);
  EXPECT_TRUE(temporaries(s.path()).empty());
}

// A run killed in the middle of its write leaves its temporary file; the next run of the
// same output removes it, but never the file of a run that is still writing, nor another
// name's.
TEST(WriteFaults, StaleTemporaryFilesOfTheSameOutputAreRemoved) {
  Scenario s;
  ASSERT_EQ(s.setup().status, 0);
  const pid_t pid = fork();
  if (pid == 0) {
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    if (chdir(s.path().c_str()) != 0) _exit(127);
    for (const std::string& e : failing(".setup.", "WRITE_AFTER=2000")) putenv(strdup(e.c_str()));
    putenv(strdup("TORREX_FAULT_HANG=1"));
    execl(safety::SETUP.c_str(), safety::SETUP.c_str(), "-f", "model.json", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Killed while it hangs in its write (it cannot finish and move the file away).
  std::vector<std::string> left;
  for (int i = 0; i < 600 && left.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    left = temporaries(s.path());
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  ASSERT_EQ(left.size(), 1u);
  // A run still writing holds its file; another output's file has another name.
  s.write(".setup.Live42.h5", "in use");
  const int live = open((s / ".setup.Live42.h5").c_str(), O_RDWR);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_start = static_cast<off_t>(1) << 62;
  lock.l_len = 1;
  ASSERT_EQ(fcntl(live, F_OFD_SETLK, &lock), 0);
  s.write(".other.Old123.h5", "another output");
  s.write(".setup.Old12.h5", "another name");
  ASSERT_EQ(s.setup().status, 0);
  std::vector<std::string> now = temporaries(s.path());
  std::sort(now.begin(), now.end());
  EXPECT_EQ(now, (std::vector<std::string>{".other.Old123.h5", ".setup.Live42.h5", ".setup.Old12.h5"}));
  close(live);
}
