#pragma once
#include <map>
#include <string>
#include <vector>

#include "api/IFormat.h"
#include "api/IResults.h"

namespace api {
class IResultReader;
class ICommandFileReader;
class IModel;
}  // namespace api

namespace results {

// The results program's singleton: rebuilds the model of a results file, learns the outputs
// the simulation stored and runs one export format per entry of the command file.
class Results : public api::IResults {
 public:
  enum ValidFormats { XDMF = 0 };

  static const std::string Root;
  static const std::map<std::string, ValidFormats> String2Format;

  // Creates the singleton on the first call; later calls return it whatever their arguments.
  static Results* getInstance(const std::string& commandFile, const std::string& resultsFile);

  ~Results() override;
  Results(const Results&) = delete;
  Results& operator=(const Results&) = delete;

  void printHash(const std::string& file) override;
  void runPostProcess(const int& logLevel, const std::string& outputName) override;
  void addFormat(const std::string& format, const std::string& baseName);

  // The output name without the extension ".xdmf" of its file name: "dir.d/run.xdmf" gives
  // "dir.d/run", "run" gives "run"; a file name with another extension ("run.v2") is refused.
  static std::string baseNameOf(const std::string& outputName);
  // The files an export to the output name writes: "<base>.xdmf" and "<base>_aux.h5".
  static std::vector<std::string> outputFiles(const std::string& outputName);

 private:
  Results(const std::string& commandFile, const std::string& resultsFile);

  static Results* instance;

  api::IResultReader* m_reader = nullptr;
  api::ICommandFileReader* m_commandFile = nullptr;
  api::IModel* m_model = nullptr;
  std::vector<api::IFormat*> m_formats;
};

}  // namespace results
