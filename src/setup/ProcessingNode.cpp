/*
 * Counts down the links of a dependency graph so that a content becomes ready once its parents are
 * done. setParents() sets the countdown to the number of parents, and each parent's setProcessed()
 * takes one off. The other way round, addChild() raises a count that the children's setProcessed()
 * lowers. The links must therefore be complete before processing starts, and setProcessed() must
 * run once per content.
 */
#include "setup/ProcessingNode.h"

#include <algorithm>
#include <iostream>

#include "api/IContent.h"
#include "frame/Check.h"

namespace setup {

ProcessingNode::ProcessingNode(const ContentID& contentId, const std::string& contentName)
    : name(contentName), id(contentId) {}

ContentID ProcessingNode::getID() { return id; }

std::string ProcessingNode::getName() { return name; }

void ProcessingNode::print(const bool& withParents, const bool& withChildren) {
  std::cout << " -> content <" << idNumber(id) << "> - '" << name << "'" << std::endl;
  std::cout << " ->   " << parents.size() << " parents:" << std::endl;
  if (withParents)
    for (auto& p : parents)
      std::cout << " ->     <" << idNumber(p.first) << "> - '" << p.second->getName() << "'" << std::endl;
  std::cout << " ->   " << children.size() << " children:" << std::endl;
  if (withChildren)
    for (auto& c : children)
      std::cout << " ->     <" << idNumber(c.first) << "> - '" << c.second->getName() << "'" << std::endl;
}

// Replaces the whole parent set and restarts the countdown and the relicts from it, so a caller
// that adds parents has to pass the old ones too.
void ProcessingNode::setParents(const std::map<ContentID, api::IContent*>& newParents) {
  parents = newParents;
  dependencyCounter = static_cast<int>(parents.size());
  relicts.clear();
  for (auto& p : parents) relicts.push_back(p.first);
}

std::map<ContentID, api::IContent*> ProcessingNode::getParents() { return parents; }

api::IContent* ProcessingNode::getParent(const ContentID& parentId) {
  auto it = parents.find(parentId);
  TORREX_CHECK(it != parents.end(), "content <", idNumber(parentId), "> is not a parent of content <", name, ">.");
  // Asking for a parent is what clears it from the relicts; asking twice removes nothing more.
  relicts.erase(std::remove(relicts.begin(), relicts.end(), parentId), relicts.end());
  return it->second;
}

void ProcessingNode::addChild(const ContentID& childId, api::IContent* const& child) {
  children[childId] = child;
  ++requiredCounter;
}

void ProcessingNode::decreaseDependency() { --dependencyCounter; }

void ProcessingNode::decreaseRequired() { --requiredCounter; }

void ProcessingNode::setProcessed(const ProcessingLevel& level) {
  // A child with two parents starts at 2 and reaches 0, ready, when the second of them gets here.
  for (auto& c : children) c.second->decreaseDependency();
  for (auto& p : parents) p.second->decreaseRequired();
  if (level == ProcessingLevel::WRITING && !relicts.empty()) {
    std::cout << " -> WARNING: Content <" << name << "> has dependency relicts:" << std::endl;
    for (ContentID r : relicts) std::cout << " -> WARNING: <" << parents.at(r)->getName() << ">" << std::endl;
  }
}

bool ProcessingNode::readyToProcess() { return dependencyCounter == 0; }

}  // namespace setup
