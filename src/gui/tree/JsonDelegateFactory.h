#pragma once
#include <memory>

#include <QString>

#include "gui/tree/AbstractJsonEditor.h"
#include "gui/tree/JsonItemType.h"

namespace gui {

// Makes the editor that fits an item type.
class JsonDelegateFactory {
 public:
  // File editors start in `documentDirectory` and store paths inside it relative to it.
  explicit JsonDelegateFactory(QWidget* parent, QString documentDirectory = QString());

  std::unique_ptr<AbstractJsonEditor> createForType(const JsonItemType::Variant& type) const;

 private:
  QWidget* m_parent;
  QString m_documentDirectory;
};

}  // namespace gui
