#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "api/ICommandFileReader.h"
#include "api/IContent.h"
#include "api/IH5Writer.h"
#include "api/IModel.h"
#include "api/IProcessor.h"
#include "api/ISetup.h"
#include "api/ModelIDs.h"
#include "dataio/StagedFile.h"

namespace setup {

// The setup program's singleton: builds the content graph of the model and runs it at the
// validation level and, for a valid command file, once more at the writing level.
class Setup : public api::ISetup {
 public:
  static Setup* getInstance(const std::string& commandFile, const int& logLevel);

  Setup(const std::string& commandFile, const int& logLevel);
  ~Setup() override;

  void setParallel(const int& threads) override;
  void runSetupProcess(const ProcessingLevel& level, const std::string& outputFile) override;
  api::IModel* getModel() override;
  std::map<ContentID, api::IContent*> getContents(bool check) override;

 private:
  void runValidation();
  void runWriting(const std::string& outputFile);
  // Ends the run before anything is written when the output would replace one of the inputs.
  void refuseInputsAsOutput(const std::string& outputFile);
  void generateContent(bool check);
  template <typename ID>
  void appendModelContent(const std::vector<ID>& ids, const std::map<ID, ContentID>& component2Content,
                          const std::map<ID, Property>& props, bool requireContent);
  void appendContent(const ContentID& id);
  void appendRelaxedDependencies();
  void checkConsistency();
  void addProperties(api::IContent*& content);
  template <typename ID>
  bool checkModelComponent(api::IContent*& content, const std::map<ID, ContentID>& component2Content,
                           const std::map<ID, Property>& props);
  // Runs the graph at the processor's level; returns the name of the content whose function
  // found a fault in the input, empty when none did.
  std::string processContent();

  static Setup* instance;

  int logLevel;
  int nThreads = 1;
  std::string commandFile;
  api::ICommandFileReader* reader = nullptr;
  api::IProcessor* processor = nullptr;
  api::IModel* model = nullptr;
  api::IH5Writer* writer = nullptr;
  std::unique_ptr<dataio::StagedFile> staged;
  std::vector<api::IContent*> contentList;
  std::map<ContentID, api::IContent*> contentMap;
};

// Processes the contents in passes of ascending id, each content once it is ready, and
// empties the map. A pass that finds nothing ready (a dependency cycle) ends the run.
void processInPasses(std::map<ContentID, api::IContent*>& contents,
                     const std::function<void(const ContentID&, api::IContent*)>& process);

}  // namespace setup
