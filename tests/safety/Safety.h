#pragma once
// Scenario folders for the programs run as a user would: the example scenarios copied into a
// folder of their own (removed with it), runs through child processes, and snapshots of the
// folder to show that a failed run left every earlier output as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/RunProcess.h"

namespace safety {

const std::string SETUP = TORREX_SETUP_PROGRAM;
const std::string SEQ = TORREX_SEQ_PROGRAM;
const std::string RESULTS = TORREX_RESULTS_PROGRAM;
const std::string EXAMPLES = std::string(TORREX_TEST_SOURCE_DIR) + "/examples";

// The line every run that fails ends with, and the one a run must never print.
const std::string KILLED = " -> ... unfortunately TORREX is killed!\n";
const std::string UNHANDLED = "unhandled exception";

// A fresh folder under the system's temporary directory, removed with everything in it when
// the object goes.
class Folder {
 public:
  explicit Folder(const std::string& prefix = "torrex_safety") : m_dir(prefix) {}
  const std::string& path() const { return m_dir.path(); }
  std::string operator/(const std::string& name) const { return path() + "/" + name; }

 private:
  testutil::TempDir m_dir;
};

// A scenario folder holding the files of an example (dambreak or channel).
class Scenario : public Folder {
 public:
  explicit Scenario(const std::string& example = "channel") {
    for (const auto& entry : std::filesystem::directory_iterator(EXAMPLES + "/" + example))
      std::filesystem::copy_file(entry.path(), *this / entry.path().filename().string());
  }
  void write(const std::string& name, const std::string& text) const { testutil::writeFile(*this / name, text); }
  std::string read(const std::string& name) const { return testutil::readFile(*this / name); }

  testutil::ProcessResult run(const std::string& program, std::vector<std::string> args) const {
    args.insert(args.begin(), program);
    return testutil::runProcess(args, path());
  }
  testutil::ProcessResult setup(std::vector<std::string> extra = {}) const {
    extra.insert(extra.begin(), {"-f", "model.json"});
    return run(SETUP, extra);
  }
  testutil::ProcessResult simulate(std::vector<std::string> extra = {}) const {
    extra.insert(extra.begin(), {"-f", "simulation.json", "-r", "setup.h5"});
    return run(SEQ, extra);
  }
  testutil::ProcessResult exportResults(std::vector<std::string> extra = {}) const {
    extra.insert(extra.begin(), {"-f", "results.json", "-r", "results.h5"});
    return run(RESULTS, extra);
  }
  // Setup, simulation and export of the example as it is: every output in place.
  void runAll() const {
    for (const auto& r : {setup(), simulate(), exportResults()}) ASSERT_EQ(r.status, 0) << r.out << r.err;
  }

  // Every file of the folder with its content.
  std::map<std::string, std::string> snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(path()))
      if (entry.is_regular_file()) files[entry.path().filename().string()] = testutil::readFile(entry.path().string());
    return files;
  }
};

// A run that failed as a failure should: the status, its reasons on standard error ending
// with the killed line, no unhandled exception, no success footer.
inline void expectFailure(const testutil::ProcessResult& r, int status, const std::string& reason) {
  EXPECT_EQ(r.status, status) << r.out << r.err;
  EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(UNHANDLED), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("successfully processed all necessary jobs"), std::string::npos);
}

// The names of the snapshot's files, for messages.
inline std::string names(const std::map<std::string, std::string>& files) {
  std::string list;
  for (const auto& f : files) list += " " + f.first;
  return list;
}

// The folder holds the same files with the same contents as before; names the ones that differ.
inline void expectSame(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& now,
                       const std::string& what = "") {
  std::string changed;
  for (const auto& f : before)
    if (!now.count(f.first) || now.at(f.first) != f.second) changed += " " + f.first;
  for (const auto& f : now)
    if (!before.count(f.first)) changed += " +" + f.first;
  EXPECT_TRUE(changed.empty()) << what << ": changed or new:" << changed;
}

}  // namespace safety
