#pragma once
#include <QDoubleSpinBox>

namespace gui {

// A double spin box that keeps what is typed: every finite double in its shortest
// round-trip text, scientific notation accepted (1e-12), a dot as decimal mark.
// Values below the smallest normal double keep as many digits as 323 decimals hold.
class ExactDoubleSpinBox : public QDoubleSpinBox {
  Q_OBJECT

 public:
  explicit ExactDoubleSpinBox(QWidget* parent = nullptr);

  QString textFromValue(double value) const override;
  double valueFromText(const QString& text) const override;
  QValidator::State validate(QString& text, int& position) const override;
};

}  // namespace gui
