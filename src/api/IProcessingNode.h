/*
 * Lets code that walks the content graph handle a node through its links, its two counters and its
 * readiness test, without knowing the concrete class.
 */
#pragma once
#include <map>
#include <string>

#include "api/ContentID.h"

namespace api {

// A forward declaration is enough, because contents appear here only as pointers.
class IContent;

// A node of the setup content graph: its parents, children and readiness counters.
class IProcessingNode {
 public:
  virtual ~IProcessingNode() = default;

  virtual setup::ContentID getID() = 0;
  virtual std::string getName() = 0;
  virtual void print(const bool& withParents, const bool& withChildren) = 0;
  // The map is keyed by content id, so a parent can appear only once.
  virtual void setParents(const std::map<setup::ContentID, api::IContent*>& parents) = 0;
  virtual std::map<setup::ContentID, api::IContent*> getParents() = 0;
  virtual api::IContent* getParent(const setup::ContentID& id) = 0;
  virtual void addChild(const setup::ContentID& id, api::IContent* const& child) = 0;
  virtual void decreaseDependency() = 0;
  virtual void decreaseRequired() = 0;
  virtual void setProcessed(const setup::ProcessingLevel& level) = 0;
  virtual bool readyToProcess() = 0;
};

}  // namespace api
