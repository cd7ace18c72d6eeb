/*
 * Edits a JSON number as an int in a spin box: fromJSON() brings each number form into the int
 * range before it sets the value, and toJSON() reads the value back as an integer. Values that are
 * no numbers leave the spin box unchanged.
 */
#include "gui/tree/IntegerJsonEditor.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace gui {

namespace {

constexpr int INT_LOWEST = std::numeric_limits<int>::min();
constexpr int INT_HIGHEST = std::numeric_limits<int>::max();

// Saturates like every integer the system reads beyond the int range.
int saturated(std::int64_t value) {
  if (value < INT_LOWEST) return INT_LOWEST;
  if (value > INT_HIGHEST) return INT_HIGHEST;
  return static_cast<int>(value);
}

}  // namespace

IntegerJsonEditor::IntegerJsonEditor(QWidget* parent, std::unique_ptr<QSpinBox> spinBox)
    : AbstractJsonEditor(parent), m_spinBox(adoptChild(std::move(spinBox))) {
  m_spinBox->setMaximum(INT_HIGHEST);
  m_spinBox->setMinimum(INT_LOWEST);
}

IntegerJsonEditor::IntegerJsonEditor(QWidget* parent) : IntegerJsonEditor(parent, std::make_unique<QSpinBox>()) {}

void IntegerJsonEditor::fromJSON(const nlohmann::json& value) const {
  // Tested first, because an unsigned number also counts as an integer: 2^63 read as a signed
  // 64-bit value could turn negative and end at the lowest bound instead of the highest.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    m_spinBox->setValue(number > static_cast<std::uint64_t>(INT_HIGHEST) ? INT_HIGHEST : static_cast<int>(number));
  } else if (value.is_number_integer()) {
    m_spinBox->setValue(saturated(value.get<std::int64_t>()));
  } else if (value.is_number_float()) {
    const double number = std::trunc(value.get<double>());
    if (std::isnan(number)) return;
    // Compared before the cast, which is undefined for a double outside the int range. Within it
    // the fraction is dropped: 2.9 gives 2 and -2.9 gives -2.
    m_spinBox->setValue(number <= INT_LOWEST ? INT_LOWEST
                                             : (number >= INT_HIGHEST ? INT_HIGHEST : static_cast<int>(number)));
  }
}

nlohmann::json IntegerJsonEditor::toJSON() const {
  // Takes in text still being typed, which value() alone might miss.
  m_spinBox->interpretText();
  return m_spinBox->value();
}

void IntegerJsonEditor::setMinimum(int minimum) const { m_spinBox->setMinimum(minimum); }
int IntegerJsonEditor::minimum() const { return m_spinBox->minimum(); }
void IntegerJsonEditor::setMaximum(int maximum) const { m_spinBox->setMaximum(maximum); }
int IntegerJsonEditor::maximum() const { return m_spinBox->maximum(); }

}  // namespace gui
