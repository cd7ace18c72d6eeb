/*
 * Turns a graph written by a derived class into a PDF through the external dot program. The
 * constructor first checks that dot runs; plot then opens the text file, lets createGraph fill it,
 * closes it and runs dot on it. The PDF is drawn under a staged path and takes its final place
 * only through keep, so plot alone does not finish the output.
 */
#include "graph/DotBase.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/Check.h"

extern char** environ;

namespace graph {

const std::map<std::string, std::string> DotBase::colorMap = {
    {"white", "\"#FFFFFF\""},   {"black", "\"#000000\""},       {"orange", "\"#e69f00\""},
    {"skyblue", "\"#56b4e9\""}, {"bluishgreen", "\"#009e73\""}, {"yellow", "\"#f0e442\""},
    {"blue", "\"#0072b2\""},    {"vermillion", "\"#d55e00\""},  {"reddishpurple", "\"#cc79a7\""},
};

const char* const DOTFILE = "graph.dot";

int runProgram(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // posix_spawnp finds the end of the argument list by this null pointer; the others point into
  // argv, which outlives the call.
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A child ended by a signal has no exit status and counts as -1; one that exits with 1 gives 1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

DotBase::DotBase() {
  const int i = runProgram({"dot", "-V"});
  TORREX_CHECK(i == 0, "'dot' is not installed");
}

DotBase::~DotBase() {
  if (dotfile.is_open()) dotfile.close();
}

void DotBase::plot(const std::string& name, const bool& removeDotFile) {
  initDotFile();
  createGraph();
  closeDotFile();
  runDot(name, removeDotFile);
}

void DotBase::initDotFile() {
  dotfile.open(DOTFILE, std::ios::out | std::ios::trunc);
  TORREX_CHECK(this->dotfile.is_open() == true, "Could not open the dot file.");
  dotfile << "digraph contents {\n";
  dotfile << "graph [pad=" << 0.0 << ", ranksep=" << 0.0 << ", nodesep=" << 0.1 << "];\n";
  dotfile << "node [fontname=\"FreeSans\",fontsize=\"16\"];\n";
}

void DotBase::closeDotFile() {
  if (!dotfile.is_open()) return;
  dotfile << "}\n";
  dotfile.close();
  // A graph file that did not reach the disk whole would be drawn in part; it goes.
  if (dotfile.fail()) {
    // Saved first, because std::remove may overwrite errno.
    const int error = errno;
    std::remove(DOTFILE);
    TORREX_FAIL("cannot write the dot file <", DOTFILE, ">: ", std::strerror(error));
  }
}

void DotBase::runDot(const std::string& name, const bool& removeDotFile) {
  m_pdf = std::make_unique<dataio::StagedFile>(name + ".pdf");
  const int status = runProgram({"dot", DOTFILE, "-T", "pdf", "-o", m_pdf->path()});
  // runProgram has waited for dot, so its input can go now; doing it before the check removes it
  // after a failed drawing too.
  if (removeDotFile) std::remove(DOTFILE);
  // A graph that was not drawn must not end in a run reported as successful.
  TORREX_CHECK(status == 0, "'dot' could not draw <", name, ".pdf> (exit status ", status, ")");
}

void DotBase::keep() {
  if (m_pdf) m_pdf->commit();
}

}  // namespace graph
