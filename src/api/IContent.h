#pragma once
#include <cstdint>
#include <string>

#include "api/IProcessingNode.h"
#include "api/ISubstance.h"
#include "api/ModelIDs.h"

namespace api {

class IBase;

// One setup content: a graph node with typed data, linked to the model component it computes.
class IContent : public virtual IProcessingNode, public virtual ISubstance {
 public:
  ~IContent() override = default;

  virtual void updateWithComponent(api::IBase* const& component, const Property& prop) = 0;
  virtual void updateProperties(api::IBase* const& component, const Property& prop) = 0;
  virtual std::string getDescription() = 0;
  virtual api::IBase* getModelComponent() = 0;
  virtual api::IBase* getModelComponentOfParent(const setup::ContentID& id) = 0;
  virtual bool isKernelPlan() = 0;
  virtual std::int32_t checkKernelID() = 0;
  virtual void setToWrite() = 0;
  virtual bool toBeWritten() = 0;
};

}  // namespace api
