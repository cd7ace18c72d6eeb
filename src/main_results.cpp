// The results program: turns a results file into files for visualisation.
#include <memory>
#include <string>

#include "dataio/H5FileNameDefinitions.h"
#include "frame/Check.h"
#include "frame/TorrexMain.h"
#include "results/Results.h"

#include "jsv/EmbeddedSchemas.h"

// Two modes share one command line: with an archive name the program calls printHash, without one
// it post-processes the results into output files.
class TorrexResults : public TorrexMain {
 public:
  TorrexResults() : TorrexMain("results") {}
  // The options are owned here. They are still null if addArguments never ran, and deleting null
  // does nothing.
  ~TorrexResults() override {
    delete m_results;
    delete m_output;
  }

  // The results file is required; the output name falls back to results.xdmf.
  void addArguments() override {
    m_results = new TCLAP::ValueArg<std::string>("r", "results", "h5 file with simulation results", true, "", "string");
    m_output = new TCLAP::ValueArg<std::string>("o", "output", "name of file for storing results", false,
                                                "results.xdmf", "string");
    add(m_results);
    add(m_output);
  }

  bool checkForValidation() override { return true; }

  // The file name checks come first, so a clash stops the run before the results object is
  // created.
  void executionContent() override {
    using dataio::H5FileNameDefinitions;
    const std::string resultsFile = m_results->getValue();
    // The restored text replaces the file's content: written over the results file, it would
    // destroy the very file it is read from.
    TORREX_CHECK(getArchive().empty() || !H5FileNameDefinitions::sameFile(resultsFile, getArchive()), "results file ",
                 resultsFile, " cannot be equal to archive ", getArchive(), " ");
    TORREX_CHECK(getArchive().empty() || !H5FileNameDefinitions::sameFile(getJsonFile(), getArchive()), "command file ",
                 getJsonFile(), " cannot be equal to archive ", getArchive(), " ");
    // With an archive name no post-processing runs, so the output names matter only without one.
    if (getArchive().empty()) {
      // One output name can stand for several files, so the inputs are compared with each name in
      // the list.
      for (const std::string& output : results::Results::outputFiles(m_output->getValue())) {
        TORREX_CHECK(!H5FileNameDefinitions::sameFile(resultsFile, output), "results file ", resultsFile,
                     " cannot be equal to output ", output, " ");
        TORREX_CHECK(!H5FileNameDefinitions::sameFile(getJsonFile(), output), "command file ", getJsonFile(),
                     " cannot be equal to output ", output, " ");
      }
    }
    // Owned here, so that a failure unwinds it and its unfinished files go with it.
    const std::unique_ptr<results::Results> singleton(results::Results::getInstance(getJsonFile(), resultsFile));
    if (!getArchive().empty()) {
      singleton->printHash(getArchive());
    } else {
      singleton->runPostProcess(getLogLevel(), m_output->getValue());
    }
  }

  void setSchema(const char* schema) { m_schema = schema; }

 private:
  // Null until addArguments creates them, so executionContent must run after it and after parsing.
  TCLAP::ValueArg<std::string>* m_results = nullptr;
  TCLAP::ValueArg<std::string>* m_output = nullptr;
};

// The schema and the parsed command line must be in place before go, whose result becomes the exit
// code.
int main(int argc, char** argv) {
  TorrexResults program;
  program.setSchema(resultsSchema);
  program.parseCmdLine(argc, argv);
  return program.go();
}
