#pragma once
#include <vector>

#include "api/ContentID.h"
#include "api/ICommandFileReader.h"
#include "api/IContent.h"
#include "api/IProcessor.h"
#include "api/ModelIDs.h"

namespace setup {

// Makes the processor and the contents; the caller owns what it gets.
class Factory {
 public:
  static api::IProcessor* createProcessor(api::ICommandFileReader* reader, const std::vector<model::KernelID>& kernels);
  static api::IContent* createContent(const ContentID& id);
};

}  // namespace setup
