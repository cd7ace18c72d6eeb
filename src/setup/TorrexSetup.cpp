#include "setup/TorrexSetup.h"

#include <memory>
#include <vector>

#include "api/IGraph.h"
#include "dataio/H5FileNameDefinitions.h"
#include "frame/Check.h"
#include "graph/Graph.h"
#include "model/Factory.h"
#include "setup/Setup.h"

namespace {

// Only the two processing levels are accepted; the usage still shows the type word "int".
class ProcessingLevelConstraint : public TCLAP::Constraint<int> {
 public:
  std::string description() const override { return "0 (validate) or 1 (validate and write)"; }
  std::string shortID() const override { return "int"; }
  bool check(const int& value) const override { return value == 0 || value == 1; }
};

ProcessingLevelConstraint levelConstraint;

// The graph files would replace a command file of the same name.
void refuseCommandFileAsGraphOutput(const std::string& commandFile) {
  for (const std::string& output : graph::Graph::outputFiles())
    TORREX_CHECK(!dataio::H5FileNameDefinitions::sameFile(commandFile, output), "command file ", commandFile,
                 " cannot be equal to output ", output, " ");
}

}  // namespace

TorrexSetup::TorrexSetup() : TorrexMain("setup") {}

TorrexSetup::~TorrexSetup() {
  delete m_process;
  delete m_graph;
  delete m_output;
}

void TorrexSetup::addArguments() {
  m_process = new TCLAP::ValueArg<int>("p", "process", "level of processing", false, 1, &levelConstraint);
  add(m_process);
  m_graph = new TCLAP::SwitchArg("g", "graph", "plot the tree as graph", false);
  add(m_graph);
  m_output = new TCLAP::ValueArg<std::string>(
      "o", "output", "name of .h5 file for storing results (must contain ending .h5)", false, "setup.h5", "string");
  add(m_output);
}

bool TorrexSetup::checkForValidation() {
  if (!m_graph->getValue()) return true;
  // Same file-name rule as the model's choice of its form.
  const std::vector<std::string> pieces = model::Factory::fileNamePieces(getJsonFile());
  return pieces.size() == 2 && pieces[1] == "json";
}

void TorrexSetup::executionContent() {
  // The setup reads its command file itself; there is no archive for it to restore.
  TORREX_CHECK(getArchive().empty(), "the setup program has no option --archive (given: <", getArchive(),
               ">): it restores the command text archived in a setup or results file and belongs to the simulation "
               "and results programs");
  if (m_graph->getValue()) refuseCommandFileAsGraphOutput(getJsonFile());
  // Owned here, so that a failure unwinds it: its half-written files go with it.
  const std::unique_ptr<api::ISetup> setup(setup::Setup::getInstance(getJsonFile(), getLogLevel()));
  setup->setParallel(getNthreads());
  if (m_graph->getValue()) {
    const std::unique_ptr<api::IGraph> graph(graph::Graph::getInstance(setup->getModel(), setup->getContents(false)));
    graph->invoke();
  } else {
    setup->runSetupProcess(static_cast<setup::ProcessingLevel>(m_process->getValue()), m_output->getValue());
  }
}
