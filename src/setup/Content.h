#pragma once
#include <cstdint>
#include <string>

#include "api/IContent.h"
#include "setup/ProcessingNode.h"
#include "setup/Substance.h"

namespace setup {

// One setup content: graph node, typed data, description and linked model component.
class Content : public ProcessingNode, public Substance, public api::IContent {
 public:
  // A model-linked content: no name and no data type until a component gives them.
  Content(const ContentID& id, const std::string& description);
  // A temporary content: named, typed and sized by its property.
  Content(const ContentID& id, const Property& prop, const std::string& description);
  ~Content() override;

  void setProcessed(const ProcessingLevel& level) override;

  void updateWithComponent(api::IBase* const& component, const Property& prop) override;
  void updateProperties(api::IBase* const& component, const Property& prop) override;
  std::string getDescription() override;
  api::IBase* getModelComponent() override;
  api::IBase* getModelComponentOfParent(const ContentID& id) override;
  bool isKernelPlan() override;
  std::int32_t checkKernelID() override;
  void setToWrite() override;
  bool toBeWritten() override;

 private:
  std::string description;
  api::IBase* modelComponent = nullptr;
  bool kernelPlan = false;
  bool toWrite = false;
};

}  // namespace setup
