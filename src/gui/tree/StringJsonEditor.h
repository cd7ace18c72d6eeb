#pragma once
#include <memory>

#include <QLineEdit>

#include "gui/tree/AbstractJsonEditor.h"

namespace gui {

// A string value as plain text.
class StringJsonEditor : public AbstractJsonEditor {
  Q_OBJECT

 public:
  StringJsonEditor(QWidget* parent, std::unique_ptr<QLineEdit> line);
  explicit StringJsonEditor(QWidget* parent);

  void fromJSON(const nlohmann::json& value) const override;
  nlohmann::json toJSON() const override;

  // The conversions of every editor that shows a string in a line.
  static void showString(QLineEdit* line, const nlohmann::json& value);
  static nlohmann::json stringOf(const QLineEdit* line);

 private:
  QLineEdit* m_line;
};

}  // namespace gui
