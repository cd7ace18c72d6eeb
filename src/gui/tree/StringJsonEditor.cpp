/*
 * Copies text between a JSON string and a line edit, converting between UTF-8 and QString on the
 * way.
 */
#include "gui/tree/StringJsonEditor.h"

namespace gui {

StringJsonEditor::StringJsonEditor(QWidget* parent, std::unique_ptr<QLineEdit> line)
    : AbstractJsonEditor(parent), m_line(adoptChild(std::move(line))) {}

StringJsonEditor::StringJsonEditor(QWidget* parent) : StringJsonEditor(parent, std::make_unique<QLineEdit>()) {}

void StringJsonEditor::fromJSON(const nlohmann::json& value) const { showString(m_line, value); }

nlohmann::json StringJsonEditor::toJSON() const { return stringOf(m_line); }

void StringJsonEditor::showString(QLineEdit* line, const nlohmann::json& value) {
  // Any other JSON type leaves the present text of the line as it is.
  if (value.is_string()) line->setText(QString::fromStdString(value.get<std::string>()));
}

// An empty line yields an empty JSON string, not null.
nlohmann::json StringJsonEditor::stringOf(const QLineEdit* line) { return line->text().toStdString(); }

}  // namespace gui
