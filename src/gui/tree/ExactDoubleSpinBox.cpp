/*
 * Makes typing, reading and showing a double agree on one notation, the C locale's: validate()
 * judges the text while it is typed, valueFromText() converts it and textFromValue() writes the
 * value back.
 */
#include "gui/tree/ExactDoubleSpinBox.h"

#include <cmath>

#include <QLocale>
#include <QRegularExpression>

namespace gui {

namespace {

// The most decimals the spin box allows: it rounds every value to its decimals.
constexpr int MOST_DECIMALS = 323;

}  // namespace

ExactDoubleSpinBox::ExactDoubleSpinBox(QWidget* parent) : QDoubleSpinBox(parent) { setDecimals(MOST_DECIMALS); }

QString ExactDoubleSpinBox::textFromValue(double value) const {
  return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

double ExactDoubleSpinBox::valueFromText(const QString& text) const {
  bool ok = false;
  const double value = QLocale::c().toDouble(text.trimmed(), &ok);
  // Text that does not convert keeps the current value instead of turning into 0.
  return ok ? value : this->value();
}

QValidator::State ExactDoubleSpinBox::validate(QString& text, int&) const {
  // Matches what may still grow into a number: "1e-" passes here, does not convert and is
  // Intermediate, so typing can go on, while "1x" is Invalid.
  static const QRegularExpression numberPrefix(QStringLiteral("^[+-]?[0-9]*\\.?[0-9]*([eE][+-]?[0-9]*)?$"));
  const QString trimmed = text.trimmed();
  if (!numberPrefix.match(trimmed).hasMatch()) return QValidator::Invalid;
  bool ok = false;
  const double value = QLocale::c().toDouble(trimmed, &ok);
  if (!ok || !std::isfinite(value)) return QValidator::Intermediate;
  return value >= minimum() && value <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

}  // namespace gui
