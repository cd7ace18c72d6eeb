#pragma once
#include <memory>

#include <QSpinBox>

#include "gui/tree/AbstractJsonEditor.h"

namespace gui {

// A 32-bit signed integer; numbers beyond that range are shown at the nearest bound.
class IntegerJsonEditor : public AbstractJsonEditor {
  Q_OBJECT

 public:
  IntegerJsonEditor(QWidget* parent, std::unique_ptr<QSpinBox> spinBox);
  explicit IntegerJsonEditor(QWidget* parent);

  void fromJSON(const nlohmann::json& value) const override;
  nlohmann::json toJSON() const override;

  void setMinimum(int minimum) const;
  int minimum() const;
  void setMaximum(int maximum) const;
  int maximum() const;

 private:
  QSpinBox* m_spinBox;
};

}  // namespace gui
