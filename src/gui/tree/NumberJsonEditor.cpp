/*
 * Edits a JSON number in a double spin box: fromJSON fills it and toJSON reads it back as floating
 * point, so 3 returns as 3.0.
 */
#include "gui/tree/NumberJsonEditor.h"

#include <limits>

#include "gui/tree/ExactDoubleSpinBox.h"

namespace gui {

NumberJsonEditor::NumberJsonEditor(QWidget* parent, std::unique_ptr<QDoubleSpinBox> spinBox)
    : AbstractJsonEditor(parent), m_spinBox(adoptChild(std::move(spinBox))) {
  // Qt's default range of 0 to 99.99 would clamp 250 to 99.99.
  m_spinBox->setMaximum(std::numeric_limits<double>::max());
  m_spinBox->setMinimum(std::numeric_limits<double>::lowest());
}

NumberJsonEditor::NumberJsonEditor(QWidget* parent)
    : NumberJsonEditor(parent, std::make_unique<ExactDoubleSpinBox>()) {}

void NumberJsonEditor::fromJSON(const nlohmann::json& value) const {
  // A value of another type leaves the box unchanged.
  if (value.is_number()) m_spinBox->setValue(value.get<double>());
}

nlohmann::json NumberJsonEditor::toJSON() const {
  // Takes in typed text still pending, which value() could otherwise miss.
  m_spinBox->interpretText();
  return nlohmann::json(m_spinBox->value());
}

void NumberJsonEditor::setMinimum(double minimum) const { m_spinBox->setMinimum(minimum); }
double NumberJsonEditor::minimum() const { return m_spinBox->minimum(); }
void NumberJsonEditor::setMaximum(double maximum) const { m_spinBox->setMaximum(maximum); }
double NumberJsonEditor::maximum() const { return m_spinBox->maximum(); }

}  // namespace gui
