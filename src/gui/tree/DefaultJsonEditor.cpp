/*
 * Shows a JSON value as compact text in a line edit and parses that text when the value is read
 * back.
 */
#include "gui/tree/DefaultJsonEditor.h"

#include "gui/tree/JsonText.h"

namespace gui {

DefaultJsonEditor::DefaultJsonEditor(QWidget* parent, std::unique_ptr<QLineEdit> line)
    : AbstractJsonEditor(parent), m_line(adoptChild(std::move(line))) {}

DefaultJsonEditor::DefaultJsonEditor(QWidget* parent) : DefaultJsonEditor(parent, std::make_unique<QLineEdit>()) {}

void DefaultJsonEditor::fromJSON(const nlohmann::json& value) const {
  m_line->setText(QString::fromStdString(compactJson(value)));
}

nlohmann::json DefaultJsonEditor::toJSON() const {
  try {
    return nlohmann::json::parse(m_line->text().toStdString());
  } catch (const nlohmann::json::exception&) {
    // An empty line fails to parse too, so clearing it yields null.
    return nullptr;
  }
}

}  // namespace gui
