#include "setup/TorrexSetup.h"

#include <memory>
#include <vector>

#include "api/IGraph.h"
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
  m_output = new TCLAP::ValueArg<std::string>("o", "output",
                                               "name of .h5 file for storing results (must contain ending .h5)", false,
                                               "setup.h5", "string");
  add(m_output);
}

bool TorrexSetup::checkForValidation() {
  if (!m_graph->getValue()) return true;
  // Same file-name rule as the model's choice of its form.
  const std::vector<std::string> pieces = model::Factory::fileNamePieces(getJsonFile());
  return pieces.size() == 2 && pieces[1] == "json";
}

void TorrexSetup::executionContent() {
  const std::unique_ptr<api::ISetup> setup(setup::Setup::getInstance(getJsonFile(), getLogLevel()));
  setup->setParallel(getNthreads());
  if (m_graph->getValue()) {
    const std::unique_ptr<api::IGraph> graph(graph::Graph::getInstance(setup->getModel(), setup->getContents(false)));
    graph->invoke();
  } else {
    setup->runSetupProcess(static_cast<setup::ProcessingLevel>(m_process->getValue()), m_output->getValue());
  }
}
