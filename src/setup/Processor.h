#pragma once
#include <map>
#include <vector>

#include "api/ICommandFileReader.h"
#include "api/IProcessor.h"
#include "api/ModelIDs.h"
#include "setup/ProcessFunctions.h"

namespace setup {

// Calls each content's function at the current level, keeps the run's validity flag, and
// at the writing level writes contents or collects kernel plans.
class Processor : public api::IProcessor {
 public:
  Processor(api::ICommandFileReader* const& reader, const std::vector<model::KernelID>& kernels);
  ~Processor() override;

  void setProcessingLevel(const ProcessingLevel& level) override;
  ProcessingLevel getProcessingLevel() override;
  void resetValidator() override;
  bool isValid() override;
  void go(api::IContent* const& content, api::IH5Writer* const& writer) override;
  void writeKernelExecution(api::IH5Writer* const& writer) override;

 private:
  api::ICommandFileReader* reader;
  ProcessingLevel level;
  std::map<model::KernelID, std::vector<double>> kernelExecution;
  bool valid;
  std::map<ContentID, ProcessFunction> processMap;
};

}  // namespace setup
