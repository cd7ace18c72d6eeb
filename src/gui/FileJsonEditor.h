#pragma once
#include <functional>
#include <memory>

#include <QLineEdit>

#include "gui/AbstractJsonEditor.h"

namespace gui {

// A file path as text, with a button that fills it from a file chooser.
class FileJsonEditor : public AbstractJsonEditor {
  Q_OBJECT

 public:
  FileJsonEditor(QWidget* parent, std::unique_ptr<QLineEdit> line, std::function<QString()> fileChooser);
  // Chooses with the platform's open-file dialog.
  explicit FileJsonEditor(QWidget* parent);

  void fromJSON(const nlohmann::json& value) const override;
  nlohmann::json toJSON() const override;

 private:
  QLineEdit* m_line;
  std::function<QString()> m_fileChooser;
};

}  // namespace gui
