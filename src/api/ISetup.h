#pragma once
#include <map>
#include <string>

#include "api/ContentID.h"
#include "api/IContent.h"

namespace api {

class IModel;

// The setup program's singleton: content graph, passes and setup file.
class ISetup {
 public:
  virtual ~ISetup() = default;

  virtual void setParallel(const int& threads) = 0;
  virtual void runSetupProcess(const setup::ProcessingLevel& level, const std::string& outputFile) = 0;
  virtual api::IModel* getModel() = 0;
  virtual std::map<setup::ContentID, api::IContent*> getContents(bool check) = 0;
};

}  // namespace api
