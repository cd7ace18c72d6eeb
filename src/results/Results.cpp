#include "results/Results.h"

#include <iostream>
#include <memory>

#include "api/ICommandFileReader.h"
#include "api/IModel.h"
#include "api/IResultReader.h"
#include "dataio/Archive.h"
#include "dataio/Factory.h"
#include "frame/BaseException.h"
#include "model/Factory.h"
#include "results/Factory.h"
#include "results/XdmfFormat.h"

namespace results {

const std::string Results::Root = "RESULTS";
const std::map<std::string, Results::ValidFormats> Results::String2Format = {{"xdmf", XDMF}};
Results* Results::instance = nullptr;

Results* Results::getInstance(const std::string& commandFile, const std::string& resultsFile) {
  if (instance == nullptr) instance = new Results(commandFile, resultsFile);
  return instance;
}

Results::Results(const std::string& commandFile, const std::string& resultsFile) {
  m_model = model::Factory::createModel(resultsFile);
  m_commandFile = dataio::Factory::createCommandFileReader(commandFile);
  // Read-only: an export must work on a file it may not write and beside a viewer that holds it.
  m_reader = dataio::Factory::createResultReader(resultsFile, "r");
  // The outputs the simulation stored are those its archived command file asked for.
  const std::unique_ptr<api::ICommandFileReader> simulation(
      dataio::Factory::createCommandFileReader(dataio::Archive::getSimulation(m_reader)));
  const std::vector<std::string> outputs = simulation->getOptionalStringList("SIMULATION/OUTPUT", {});
  m_model->addOutputs(outputs);
}

Results::~Results() {
  delete m_model;
  delete m_reader;
  delete m_commandFile;
  for (api::IFormat* format : m_formats) delete format;
  // A later getInstance must not hand out the deleted object.
  if (instance == this) instance = nullptr;
}

void Results::printHash(const std::string& file) {
  std::cout << " -> restoring the model and simulation configuration to file <" << file << ">" << std::endl;
  dataio::Archive::restore(m_reader, file);
}

std::string Results::baseNameOf(const std::string& outputName) {
  const std::size_t slash = outputName.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::string& extension = XdmfFormat::XDMF_EXTENSION;
  // A name without extension gets ".xdmf"; a name with it is written as it is.
  if (outputName.find('.', nameStart) == std::string::npos) return outputName;
  if (outputName.size() - nameStart >= extension.size() &&
      outputName.compare(outputName.size() - extension.size(), extension.size(), extension) == 0)
    return outputName.substr(0, outputName.size() - extension.size());
  // Any other extension would have to be cut or replaced, and the export would write files
  // the user did not name.
  std::cerr << " -> the output name <" << outputName << "> does not end in '" << extension
            << "': the export writes <name>" << extension << " and <name>" << XdmfFormat::AUX_SUFFIX
            << ", so give a name that ends in '" << extension << "' or one without extension" << std::endl;
  throw BaseException();
}

std::vector<std::string> Results::outputFiles(const std::string& outputName) {
  const std::string base = baseNameOf(outputName);
  return {base + XdmfFormat::XDMF_EXTENSION, base + XdmfFormat::AUX_SUFFIX};
}

void Results::runPostProcess(const int& logLevel, const std::string& outputName) {
  bool found = true;
  const int n = m_commandFile->getArrayLength(Root + "/EXPORT", found);
  const std::string baseName = baseNameOf(outputName);
  if (!found || n == 0) {
    std::cerr << " -> "
              << "no outputs defined" << std::endl;
    throw BaseException();
  }
  for (int i = 0; i < n; ++i) {
    addFormat(m_commandFile->getStringFromArray(Root + "/EXPORT", i, "format", found), baseName);
  }
  for (api::IFormat* format : m_formats) format->process(logLevel);
}

void Results::addFormat(const std::string& format, const std::string& baseName) {
  const auto entry = String2Format.find(format);
  if (entry == String2Format.end()) {
    std::cerr << " -> "
              << "output format <" << format << "> not valid" << std::endl;
    throw BaseException();
  }
  switch (entry->second) {
    case XDMF:
      m_formats.push_back(Factory::createXDMF(m_reader, m_model, baseName));
      break;
  }
}

}  // namespace results
