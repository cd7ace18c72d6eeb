#pragma once
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "api/IGraph.h"
#include "dataio/StagedFile.h"

namespace graph {

// Base of the Graphviz writers: the temporary "graph.dot", its header and closing brace,
// the colour table, and the run of the external `dot` program.
class DotBase : public api::IDot {
 public:
  DotBase();
  ~DotBase() override;

  void plot(const std::string& name, const bool& removeDotFile) override;
  void initDotFile();
  void closeDotFile();
  void runDot(const std::string& name, const bool& removeDotFile);
  void keep() override;

  // Colour name to value; each value carries its own double quotes.
  static const std::map<std::string, std::string> colorMap;

 protected:
  std::ofstream dotfile;

 private:
  std::unique_ptr<dataio::StagedFile> m_pdf;
};

// Runs a program found on the search path with the given arguments, without a shell, and
// returns its exit status (-1 when it cannot be started or does not exit normally).
int runProgram(const std::vector<std::string>& argv);

}  // namespace graph
