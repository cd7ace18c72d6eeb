#pragma once
// Runs a program with an argument vector (never through a shell) and captures its
// standard output, standard error and exit status.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/TempDir.h"

namespace testutil {

struct ProcessResult {
  int status = -1;  // exit status, or -1 when the process did not exit normally
  std::string out;
  std::string err;
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// cwd: working directory of the child (empty: inherit). stdinText goes to its stdin.
inline ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& cwd = "",
                                const std::vector<std::string>& extraEnv = {}) {
  char outName[] = "/tmp/torrex_out_XXXXXX";
  char errName[] = "/tmp/torrex_err_XXXXXX";
  const int outFd = mkstemp(outName);
  const int errFd = mkstemp(errName);
  ProcessResult r;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(outFd, 1);
    dup2(errFd, 2);
    const int nullFd = open("/dev/null", O_RDONLY);
    dup2(nullFd, 0);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    for (const auto& e : extraEnv) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  close(outFd);
  close(errFd);
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  r.out = readFile(outName);
  r.err = readFile(errName);
  std::remove(outName);
  std::remove(errName);
  return r;
}

}  // namespace testutil
