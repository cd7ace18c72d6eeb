/*
 * Maps each command file type to its JSON key and its display name, checks a document for that
 * key, and wraps the two standard dialogs. The functions keep no state, and both dialogs block
 * their caller until the user answers.
 */
#include "gui/DialogFunctions.h"

#include <QCoreApplication>
#include <QFileDialog>

namespace gui {

std::string baseItemName(FileType type) {
  switch (type) {
    case FileType::Setup:
      return "SETUP";
    case FileType::Simulation:
      return "SIMULATION";
    case FileType::Results:
      return "RESULTS";
  }
  return {};
}

// For Setup, {"SETUP": {}} passes, while {"SETUP": []}, {"SIMULATION": {}} and a bare array fail.
// Further keys beside the base item are not looked at.
bool holdsBaseItem(const nlohmann::json& document, FileType type) {
  if (!document.is_object()) {
    return false;
  }
  const auto base = document.find(baseItemName(type));
  return base != document.end() && base->is_object();
}

QString fileTypeName(FileType type) {
  switch (type) {
    case FileType::Setup:
      // A free function has no tr() of its own, so the translation context is named explicitly.
      return QCoreApplication::translate("gui::fileTypeName", "setup configuration");
    case FileType::Simulation:
      return QCoreApplication::translate("gui::fileTypeName", "simulation configuration");
    case FileType::Results:
      return QCoreApplication::translate("gui::fileTypeName", "results configuration");
  }
  return QString("");
}

int displayMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& informativeText,
                      QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
  QMessageBox box(parent);
  box.setIcon(icon);
  box.setText(text);
  box.setInformativeText(informativeText);
  box.setStandardButtons(buttons);
  box.setDefaultButton(defaultButton);
  return box.exec();
}

QString showFolderDialog(QWidget* parent, const QString& caption) {
  // The empty start directory makes the dialog open in the current working directory.
  return QFileDialog::getExistingDirectory(parent, caption, QString(), QFileDialog::ShowDirsOnly);
}

}  // namespace gui
