#pragma once
#include <functional>
#include <memory>

#include <QLineEdit>

#include "gui/tree/AbstractJsonEditor.h"

namespace gui {

// A file path as text, with a button that fills it from a file chooser.
class FileJsonEditor : public AbstractJsonEditor {
  Q_OBJECT

 public:
  // Opens at `start` (a directory, or a file to select) and gives the chosen file; the
  // empty string when the user cancels.
  using FileChooser = std::function<QString(const QString& start)>;

  FileJsonEditor(QWidget* parent, std::unique_ptr<QLineEdit> line, FileChooser fileChooser);
  // Chooses with the platform's open-file dialog.
  explicit FileJsonEditor(QWidget* parent);

  void fromJSON(const nlohmann::json& value) const override;
  nlohmann::json toJSON() const override;

  // The scenario directory: the chooser starts there, relative paths are read from
  // there, and a file chosen inside it is stored relative to it, so that the scenario
  // keeps working when its folder is moved or shared.
  void setBaseDirectory(const QString& directory);

 private:
  QString startPath() const;
  QString storedPath(const QString& chosen) const;

  QLineEdit* m_line;
  FileChooser m_fileChooser;
  QString m_baseDirectory;
};

}  // namespace gui
