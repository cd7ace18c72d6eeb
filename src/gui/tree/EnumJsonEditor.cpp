/*
 * Offers a JSON string as a choice in a combo box: addOption() fills the list first, fromJSON()
 * then selects and toJSON() returns the selected text.
 */
#include "gui/tree/EnumJsonEditor.h"

namespace gui {

EnumJsonEditor::EnumJsonEditor(QWidget* parent, std::unique_ptr<QComboBox> comboBox)
    : AbstractJsonEditor(parent), m_comboBox(adoptChild(std::move(comboBox))) {
  // Keeps typed text that is no option out of the value.
  m_comboBox->setEditable(false);
}

EnumJsonEditor::EnumJsonEditor(QWidget* parent) : EnumJsonEditor(parent, std::make_unique<QComboBox>()) {}

void EnumJsonEditor::fromJSON(const nlohmann::json& value) const {
  // Selects the option of exactly this text; any other value keeps the selection.
  if (value.is_string()) m_comboBox->setCurrentText(QString::fromStdString(value.get<std::string>()));
}

// With no options the current text is empty and the result is an empty string, not null.
nlohmann::json EnumJsonEditor::toJSON() const { return m_comboBox->currentText().toStdString(); }

void EnumJsonEditor::addOption(const std::string& option) const { m_comboBox->addItem(QString::fromStdString(option)); }

std::vector<std::string> EnumJsonEditor::options() const {
  std::vector<std::string> texts;
  for (int i = 0; i < m_comboBox->count(); ++i) texts.push_back(m_comboBox->itemText(i).toStdString());
  return texts;
}

}  // namespace gui
