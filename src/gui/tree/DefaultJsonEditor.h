#pragma once
#include <memory>

#include <QLineEdit>

#include "gui/tree/AbstractJsonEditor.h"

namespace gui {

// Any value as raw JSON text; text that is no JSON becomes null.
class DefaultJsonEditor : public AbstractJsonEditor {
  Q_OBJECT

 public:
  DefaultJsonEditor(QWidget* parent, std::unique_ptr<QLineEdit> line);
  explicit DefaultJsonEditor(QWidget* parent);

  void fromJSON(const nlohmann::json& value) const override;
  nlohmann::json toJSON() const override;

 private:
  QLineEdit* m_line;
};

}  // namespace gui
