/*
 * Takes a content from creation to output. One built without a property stays untyped until a
 * model component supplies its path as name, plus type and size. updateWithComponent links the
 * component and marks the content for writing; updateProperties alone does neither.
 */
#include "setup/Content.h"

#include "api/IBase.h"
#include "frame/Check.h"
#include "setup/ContentTables.h"

namespace setup {

Content::Content(const ContentID& contentId, const std::string& text)
    : ProcessingNode(contentId, ""), Substance(), description(text) {}

Content::Content(const ContentID& contentId, const Property& prop, const std::string& text)
    : ProcessingNode(contentId, prop.name),
      Substance(prop.type, static_cast<unsigned int>(prop.size)),
      description(text) {}

Content::~Content() = default;

void Content::setProcessed(const ProcessingLevel& level) {
  ProcessingNode::setProcessed(level);
  setLocked();
}

void Content::updateWithComponent(api::IBase* const& component, const Property& prop) {
  modelComponent = component;
  updateProperties(component, prop);
  setToWrite();
}

void Content::updateProperties(api::IBase* const& component, const Property& prop) {
  name = component->getH5Path();
  // A content that already has a type keeps it and its size, and skips the kernel lookup below;
  // only the name is replaced.
  if (getType() != DataType::NODATA) return;
  TORREX_CHECK(prop.type != DataType::NODATA, "trying to assign NODATA type to a content");
  TORREX_CHECK(prop.size != 0, "trying to initialize data with zero-size");
  setTypeAndSize(prop.type, static_cast<unsigned int>(prop.size));
  if (checkKernelID() >= 0) kernelPlan = true;
}

std::string Content::getDescription() { return description; }

api::IBase* Content::getModelComponent() { return modelComponent; }

// Null while that parent has not been linked through updateWithComponent.
api::IBase* Content::getModelComponentOfParent(const ContentID& parentId) {
  return getParent(parentId)->getModelComponent();
}

bool Content::isKernelPlan() { return kernelPlan; }

// Searches by value because the table is keyed by kernel: the first match in key order wins, and
// -1 means no kernel computes this content.
std::int32_t Content::checkKernelID() {
  for (auto& row : Kernel2Content)
    if (row.second == id) return static_cast<std::int32_t>(row.first);
  return -1;
}

void Content::setToWrite() { toWrite = true; }

bool Content::toBeWritten() { return toWrite; }

}  // namespace setup
