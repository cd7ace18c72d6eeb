#include <memory>
#include <string>

#include <tclap/CmdLine.h>

#include "dataio/H5FileNameDefinitions.h"
#include "frame/BuildWord.h"
#include "frame/Check.h"
#include "frame/TorrexMain.h"
#include "jsv/EmbeddedSchemas.h"
#include "simulation/Vandrel.h"

using dataio::H5FileNameDefinitions;

// The simulation program: its options, the run-file check and the run of the domain.
class TorrexSimulation : public TorrexMain {
 public:
  TorrexSimulation() : TorrexMain("simulation") {}
  ~TorrexSimulation() override {
    delete m_runfile;
    delete m_progress;
    delete m_debug;
    delete m_output;
  }

  void setSchema(const char* schema) { m_schema = schema; }

  void addArguments() override {
    m_runfile = new TCLAP::ValueArg<std::string>("r", "runfile", "h5 file with model definition", true, "", "string");
    m_progress = new TCLAP::SwitchArg("p", "progress", "print simulation progress", false);
    m_debug = new TCLAP::SwitchArg("d", "debug", "print IDs showing numerical issues", false);
    m_output = new TCLAP::ValueArg<std::string>(
        "o", "output", "name of .h5 file for storing results (must contain ending .h5)", false, "results.h5", "string");
    add(m_runfile);
    add(m_progress);
    add(m_debug);
    add(m_output);
  }

  bool checkForValidation() override { return true; }

  void executionContent() override {
    const std::string runFile = m_runfile->getValue();
    const std::string output = m_output->getValue();
    TORREX_CHECK(!H5FileNameDefinitions::sameFile(runFile, output), "runfile ", runFile, " cannot be equal to output ",
                 output, " ");
    // The restored text replaces the file's content: written over the run file, it would
    // destroy the very file it is read from.
    TORREX_CHECK(getArchive().empty() || !H5FileNameDefinitions::sameFile(runFile, getArchive()), "runfile ", runFile,
                 " cannot be equal to archive ", getArchive(), " ");
    TORREX_CHECK(!H5FileNameDefinitions::sameFile(getJsonFile(), output), "command file ", getJsonFile(),
                 " cannot be equal to output ", output, " ");
    TORREX_CHECK(getArchive().empty() || !H5FileNameDefinitions::sameFile(getJsonFile(), getArchive()), "command file ",
                 getJsonFile(), " cannot be equal to archive ", getArchive(), " ");
    // The results go to the file named, never to another: a name the rules would change is
    // refused before anything is read.
    if (getArchive().empty()) H5FileNameDefinitions::getResultFileName(output);
    // Owned here, so that a failure unwinds it and OP2 and the files are closed in order.
    const std::unique_ptr<simulation::Vandrel> domain(simulation::Vandrel::getInstance(getJsonFile(), runFile));
    if (!getArchive().empty()) {
      domain->printHash(getArchive());
    } else {
      domain->setParallel(getNthreads());
      // A GPU build opens its device before any file is written.
      const std::string device = op2::Backend::open();
      TORREX_CHECK(
          device.empty(), "the ", torrexBuildWord,
          " build runs its loops on an NVIDIA GPU with the CUDA driver, but no CUDA device can be opened: ", device);
      domain->init(getLogLevel(), m_progress->getValue(), m_debug->getValue(), output);
      domain->run();
    }
  }

 private:
  TCLAP::ValueArg<std::string>* m_runfile = nullptr;
  TCLAP::SwitchArg* m_progress = nullptr;
  TCLAP::SwitchArg* m_debug = nullptr;
  TCLAP::ValueArg<std::string>* m_output = nullptr;
};

int main(int argc, char** argv) {
  simulation::startThreads(argv);
  TorrexSimulation program;
  program.setSchema(simulationSchema);
  program.parseCmdLine(argc, argv);
  return program.go();
}
