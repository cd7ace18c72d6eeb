#pragma once
// Runs of the simulation programs on one setup file, as the time-to-solution benchmarks
// make them: the OpenMP program of each precision on a list of thread counts, each run's
// steps, wall time and cell-steps per second beside the load average of the machine when
// it started, optionally the share of every loop in the run, and whether all runs of one
// precision (and the reference programs' run, where given) wrote bitwise the same results.
//
// Options every such benchmark takes (parseRunOption):
//   --end T  --threads 1,2,4,8  --precisions double,single  --bin DIR  --setup PROGRAM
//   --reference DIR  --work DIR  --busy N  --env VAR=VALUE  --loops yes|no
//
// --bin: the directory of the simulation programs (default: this build's); --reference:
// the directory of another build's simulation programs, run once per setup and precision on
// one thread and compared bitwise with the runs of --bin (the check of a change that must
// not alter results); --work: a folder that keeps the meshes, scenario files and results (by
// default a temporary one, removed at the end); --busy: N processes that spin on the CPU
// during every simulation run, as other users' programs do on a shared machine; --env: a
// variable set for the simulation runs (e.g. OMP_WAIT_POLICY=active to compare threads that
// spin until the next loop with the programs' default); --loops: whether every run is
// followed by the loops' figures from the program's timing table. Each table names how the
// program's waiting threads waited, as the program reports it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/RunProcess.h"

namespace benchruns {

namespace fs = std::filesystem;

struct RunOptions {
  double end = 20.0;
  std::vector<int> threads = {1, 2, 4, 8};
  std::vector<std::string> precisions = {"double", "single"};
  std::string bin;
  std::string setup;
  std::string reference;
  std::string work;
  int busy = 0;
  std::vector<std::string> env;
  bool loops = false;
};

inline std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream s(text);
  for (std::string p; std::getline(s, p, ',');)
    if (!p.empty()) parts.push_back(p);
  return parts;
}

[[noreturn]] inline void usage(const char* program, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", program, why.c_str());
  std::exit(1);
}

// Takes option a with its value v where it is one of the common options; false otherwise.
inline bool parseRunOption(RunOptions& o, const char* program, const std::string& a, const std::string& v) {
  if (a == "--end") {
    o.end = std::atof(v.c_str());
  } else if (a == "--threads") {
    o.threads.clear();
    for (const auto& t : split(v)) o.threads.push_back(std::max(1, std::atoi(t.c_str())));
  } else if (a == "--precisions") {
    o.precisions = split(v);
  } else if (a == "--bin") {
    o.bin = v;
  } else if (a == "--setup") {
    o.setup = v;
  } else if (a == "--reference") {
    o.reference = v;
  } else if (a == "--work") {
    o.work = v;
  } else if (a == "--busy") {
    o.busy = std::max(0, std::atoi(v.c_str()));
  } else if (a == "--env") {
    if (v.find('=') == std::string::npos) usage(program, "--env takes VAR=VALUE");
    o.env.push_back(v);
  } else if (a == "--loops") {
    if (v != "yes" && v != "no") usage(program, "--loops takes yes or no");
    o.loops = v == "yes";
  } else {
    return false;
  }
  return true;
}

// Processes that keep one core each busy while they live, as other programs on a shared
// machine do; stopped when the object goes.
class BusyCores {
 public:
  explicit BusyCores(int count) {
    for (int i = 0; i < count; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        for (volatile unsigned long spin = 0;; spin = spin + 1) {
        }
      }
      if (pid > 0) m_children.push_back(pid);
    }
  }
  ~BusyCores() {
    for (const pid_t pid : m_children) kill(pid, SIGKILL);
    for (const pid_t pid : m_children) waitpid(pid, nullptr, 0);
  }
  BusyCores(const BusyCores&) = delete;
  BusyCores& operator=(const BusyCores&) = delete;

 private:
  std::vector<pid_t> m_children;
};

inline double loadAverage() {
  double load[3] = {-1.0, -1.0, -1.0};
  return getloadavg(load, 3) < 1 ? -1.0 : load[0];
}

inline void writeText(const fs::path& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
}

inline void printHeader(const RunOptions& o) {
  std::printf("%d cores; programs in %s\n", static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)), o.bin.c_str());
  if (o.busy > 0) std::printf("%d processes keep a core each busy during every simulation run\n", o.busy);
  for (const auto& e : o.env) std::printf("simulation runs with %s\n", e.c_str());
}

// The number after `key` on the first line that holds it, or -1.
inline double numberAfter(const std::string& text, const std::string& key) {
  const auto at = text.find(key);
  return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at + key.size());
}

// A row of the program's timing table: " ->   calls  total [s]  mean [us]  colours  loop".
struct LoopTime {
  std::string name;
  long calls = 0;
  double seconds = 0.0;
};
inline std::vector<LoopTime> loopTimes(const std::string& text) {
  std::vector<LoopTime> rows;
  std::istringstream s(text);
  for (std::string line; std::getline(s, line);) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    if (f.size() == 6 && f[0] == "->" && f[1] != "calls")
      rows.push_back({f[5], std::atol(f[1].c_str()), std::atof(f[2].c_str())});
  }
  return rows;
}

struct Run {
  bool ok = false;
  long steps = 0;
  double seconds = 0.0;  // the time loop's wall time to the end time
  double load = 0.0;
  std::string results;
  std::string waiting;  // the program's line on how its waiting threads wait
  std::vector<LoopTime> loops;
};

inline Run simulate(const RunOptions& o, const std::string& program, const fs::path& dir, int threads,
                    const std::string& name) {
  Run r;
  r.load = loadAverage();
  r.results = (dir / (name + ".h5")).string();
  const BusyCores busy(o.busy);
  const auto p = testutil::runProcess({program, "-f", (dir / "simulation.json").string(), "-r",
                                       (dir / "setup.h5").string(), "-o", r.results, "-n", std::to_string(threads)},
                                      "", o.env);
  if (p.status != 0) {
    std::fprintf(stderr, " -> %s failed with status %d:\n%s%s\n", program.c_str(), p.status, p.out.c_str(),
                 p.err.c_str());
    return r;
  }
  r.seconds = numberAfter(p.out, "cpu-time = ");
  r.loops = loopTimes(p.out);
  for (const LoopTime& l : r.loops)
    if (l.name == "Update") r.steps = l.calls;
  const std::string waiting = " -> waiting threads: ";
  const auto at = p.out.find(waiting);
  if (at != std::string::npos)
    r.waiting = p.out.substr(at + waiting.size(), p.out.find('\n', at) - at - waiting.size());
  r.ok = r.seconds > 0.0 && r.steps > 0;
  return r;
}

// Bitwise equality of the results of two runs: h5diff without tolerance reports nothing.
inline bool identical(const std::string& a, const std::string& b) {
  return testutil::runProcess({"h5diff", "-q", a, b, "/RESULTS", "/RESULTS"}).status == 0;
}

inline std::string programName(const std::string& precision) {
  return precision == "single" ? "QZv3_Velmaro_omp_single" : "QZv3_Velmaro_omp";
}

// Runs the setup program on `model.json` in dir (the scenario files beside it); the number
// of cells it reports, or -1 after printing why it failed.
inline double runSetup(const RunOptions& o, const fs::path& dir) {
  const auto s = testutil::runProcess({o.setup, "-f", "model.json", "-o", "setup.h5", "-n", "8"}, dir.string());
  if (s.status != 0) {
    std::fprintf(stderr, " -> setup failed (status %d):\n%s%s\n", s.status, s.out.c_str(), s.err.c_str());
    return -1.0;
  }
  return numberAfter(s.out, "Number of cells: ");
}

inline void printRun(const char* precision, const std::string& threads, const Run& r, double cells, bool same) {
  std::printf("%10s %8s %8ld %12.2f %16.2f %8.2f %10s\n", precision, threads.c_str(), r.steps, r.seconds,
              cells * static_cast<double>(r.steps) / r.seconds / 1e6, r.load, same ? "same" : "DIFFERENT");
}

// Every loop of a run that took time, the costliest first: its calls, its time per call,
// its cost per cell and step (its time over the run's steps and the cells), its cell-steps
// per second (the cells times the steps over its own time) and its share of the time loop.
inline void printLoops(const Run& r, double cells) {
  std::vector<LoopTime> loops = r.loops;
  std::sort(loops.begin(), loops.end(), [](const LoopTime& a, const LoopTime& b) { return a.seconds > b.seconds; });
  double listed = 0.0;
  for (const LoopTime& l : loops) {
    if (l.calls == 0 || l.seconds <= 0.0) continue;
    listed += l.seconds;
    const double cellSteps = cells * static_cast<double>(r.steps);
    std::printf("%30s %8ld %12.3f %12.2f %16.2f %7.1f %%\n", l.name.c_str(), l.calls, l.seconds / l.calls * 1e3,
                l.seconds / cellSteps * 1e9, cellSteps / l.seconds / 1e6, 100.0 * l.seconds / r.seconds);
  }
  std::printf("%30s %8s %12s %12.2f %16s %7.1f %%\n", "(outside the loops)", "", "",
              (r.seconds - listed) / (cells * static_cast<double>(r.steps)) * 1e9, "",
              100.0 * (r.seconds - listed) / r.seconds);
}

// The runs of every precision and thread count on the setup file in dir (and the reference
// programs' run, where given), a table row each: whether every run of a precision wrote the
// same results, or that a run failed.
enum class Outcome { Failed, Different, Same };
inline Outcome runTable(const RunOptions& o, const fs::path& dir, double cells) {
  std::printf("%10s %8s %8s %12s %16s %8s %10s\n", "precision", "threads", "steps", "time [s]", "M cell-steps/s",
              "load", "bitwise");
  if (o.loops)
    std::printf("%30s %8s %12s %12s %16s %9s\n", "loop", "calls", "ms/call", "ns/cell-step", "M cell-steps/s", "share");
  bool allSame = true;
  for (const std::string& precision : o.precisions) {
    std::string first, waiting;
    for (int threads : o.threads) {
      const std::string name = precision + "_" + std::to_string(threads);
      const Run r = simulate(o, o.bin + "/" + programName(precision), dir, threads, name);
      if (!r.ok) return Outcome::Failed;
      if (r.waiting != waiting) std::printf("  waiting threads: %s\n", r.waiting.c_str());
      waiting = r.waiting;
      if (first.empty()) first = r.results;
      const bool same = identical(first, r.results);
      allSame = allSame && same;
      printRun(precision.c_str(), std::to_string(threads), r, cells, same);
      if (o.loops) printLoops(r, cells);
      std::fflush(stdout);
    }
    if (!o.reference.empty()) {
      const Run r = simulate(o, o.reference + "/" + programName(precision), dir, 1, precision + "_reference");
      if (!r.ok) return Outcome::Failed;
      const bool same = identical(first, r.results);
      allSame = allSame && same;
      printRun(precision.c_str(), "ref 1", r, cells, same);
      std::fflush(stdout);
    }
  }
  return allSame ? Outcome::Same : Outcome::Different;
}

}  // namespace benchruns
