#pragma once
// Runs the results program on a scenario directory and reads back what it wrote.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/RunProcess.h"

namespace exportrun {

inline bool exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

inline std::string exportsJson(int entries) {
  std::string list;
  for (int i = 0; i < entries; ++i) list += std::string(i ? "," : "") + R"({"format":"xdmf"})";
  return R"({"RESULTS":{"EXPORT":[)" + list + "]}}";
}

// Runs the program in `dir` with results.json (written from `commandText`) and results.h5.
inline testutil::ProcessResult run(const std::string& dir, const std::string& commandText,
                                   const std::vector<std::string>& extra = {}) {
  testutil::writeFile(dir + "/results.json", commandText);
  std::vector<std::string> argv = {TORREX_RESULTS_PROGRAM, "--file", "results.json", "--results", "results.h5"};
  argv.insert(argv.end(), extra.begin(), extra.end());
  return testutil::runProcess(argv, dir);
}

}  // namespace exportrun
