#pragma once
#include "api/ContentID.h"
#include "api/IContent.h"
#include "api/IH5Writer.h"

namespace api {

// Runs one content at a time at the current level and collects the kernel plans.
class IProcessor {
 public:
  virtual ~IProcessor() = default;

  virtual void setProcessingLevel(const setup::ProcessingLevel& level) = 0;
  virtual setup::ProcessingLevel getProcessingLevel() = 0;
  virtual void resetValidator() = 0;
  virtual bool isValid() = 0;
  virtual void go(api::IContent* const& content, api::IH5Writer* const& writer) = 0;
  virtual void writeKernelExecution(api::IH5Writer* const& writer) = 0;
};

}  // namespace api
