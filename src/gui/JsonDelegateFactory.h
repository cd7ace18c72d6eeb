#pragma once
#include <memory>

#include "gui/AbstractJsonEditor.h"
#include "gui/JsonItemType.h"

namespace gui {

// Makes the editor that fits an item type.
class JsonDelegateFactory {
 public:
  explicit JsonDelegateFactory(QWidget* parent);

  std::unique_ptr<AbstractJsonEditor> createForType(const JsonItemType::Variant& type) const;

 private:
  QWidget* m_parent;
};

}  // namespace gui
