/*
 * Chooses the editor widget for a schema type by visiting the type variant, with one overload per
 * alternative. createForType() hands EditorForType the parent and the document directory; each
 * overload builds its editor under that parent, and the file and enum editors also get their
 * directory or options before they are returned.
 */
#include "gui/tree/JsonDelegateFactory.h"

#include "gui/tree/DefaultJsonEditor.h"
#include "gui/tree/EnumJsonEditor.h"
#include "gui/tree/FileJsonEditor.h"
#include "gui/tree/IntegerJsonEditor.h"
#include "gui/tree/NumberJsonEditor.h"
#include "gui/tree/StringJsonEditor.h"

namespace gui {

namespace {

struct EditorForType {
  QWidget* parent;
  // Refers to the factory's member, so the visitor must not outlive the factory; it is used only
  // within one visit() call.
  const QString& documentDirectory;

  std::unique_ptr<AbstractJsonEditor> operator()(const JsonItemType::Unknown&) const {
    return std::make_unique<DefaultJsonEditor>(parent);
  }
  std::unique_ptr<AbstractJsonEditor> operator()(const JsonItemType::String&) const {
    return std::make_unique<StringJsonEditor>(parent);
  }
  std::unique_ptr<AbstractJsonEditor> operator()(const JsonItemType::File&) const {
    auto editor = std::make_unique<FileJsonEditor>(parent);
    editor->setBaseDirectory(documentDirectory);
    return editor;
  }
  std::unique_ptr<AbstractJsonEditor> operator()(const JsonItemType::Enum& type) const {
    auto editor = std::make_unique<EnumJsonEditor>(parent);
    for (const std::string& option : type.options) editor->addOption(option);
    return editor;
  }
  std::unique_ptr<AbstractJsonEditor> operator()(const JsonItemType::Numeric<JsonItemType::IntegerTag>&) const {
    return std::make_unique<IntegerJsonEditor>(parent);
  }
  std::unique_ptr<AbstractJsonEditor> operator()(const JsonItemType::Numeric<JsonItemType::NumberTag>&) const {
    return std::make_unique<NumberJsonEditor>(parent);
  }
};

}  // namespace

JsonDelegateFactory::JsonDelegateFactory(QWidget* parent, QString documentDirectory)
    : m_parent(parent), m_documentDirectory(std::move(documentDirectory)) {}

std::unique_ptr<AbstractJsonEditor> JsonDelegateFactory::createForType(const JsonItemType::Variant& type) const {
  // A variant without a value would make visit() throw, so it gets the raw JSON editor like an
  // unknown type.
  if (type.valueless_by_exception()) return std::make_unique<DefaultJsonEditor>(m_parent);
  return absl::visit(EditorForType{m_parent, m_documentDirectory}, type);
}

}  // namespace gui
