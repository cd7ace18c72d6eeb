#pragma once
#include <memory>

#include <QDoubleSpinBox>

#include "gui/tree/AbstractJsonEditor.h"

namespace gui {

// A floating-point number, kept at full double precision by the default spin box.
class NumberJsonEditor : public AbstractJsonEditor {
  Q_OBJECT

 public:
  NumberJsonEditor(QWidget* parent, std::unique_ptr<QDoubleSpinBox> spinBox);
  explicit NumberJsonEditor(QWidget* parent);

  void fromJSON(const nlohmann::json& value) const override;
  nlohmann::json toJSON() const override;

  void setMinimum(double minimum) const;
  double minimum() const;
  void setMaximum(double maximum) const;
  double maximum() const;

 private:
  QDoubleSpinBox* m_spinBox;
};

}  // namespace gui
