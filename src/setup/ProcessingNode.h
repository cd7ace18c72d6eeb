#pragma once
#include <map>
#include <string>
#include <vector>

#include "api/IProcessingNode.h"

namespace setup {

// Graph node of a content: parents, children, and the counters that decide readiness.
// The relict list holds the parents that the process function has not asked for yet.
class ProcessingNode : public virtual api::IProcessingNode {
 public:
  ProcessingNode(const ContentID& id, const std::string& name);
  ~ProcessingNode() override = default;

  ContentID getID() override;
  std::string getName() override;
  void print(const bool& withParents, const bool& withChildren) override;
  void setParents(const std::map<ContentID, api::IContent*>& parents) override;
  std::map<ContentID, api::IContent*> getParents() override;
  api::IContent* getParent(const ContentID& id) override;
  void addChild(const ContentID& id, api::IContent* const& child) override;
  void decreaseDependency() override;
  void decreaseRequired() override;
  void setProcessed(const ProcessingLevel& level) override;
  bool readyToProcess() override;

 protected:
  std::string name;
  ContentID id;
  std::map<ContentID, api::IContent*> parents;
  std::vector<ContentID> relicts;
  std::map<ContentID, api::IContent*> children;
  int dependencyCounter = 0;
  int requiredCounter = 0;
};

}  // namespace setup
