#pragma once

#include "gui/Types.h"

#include <QMessageBox>
#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace gui {

// The key of a command file's single top-level item ("SETUP", ...); empty for other values.
std::string baseItemName(FileType type);

// Whether the document is an object whose base item holds an object: a document the
// editor can show as it is.
bool holdsBaseItem(const nlohmann::json& document, FileType type);

// The command file's name in user messages ("setup configuration", ...).
QString fileTypeName(FileType type);

// Runs a modal message box and returns the value of the button pressed.
int displayMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& informativeText,
                      QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton);

// Asks for an existing directory; the empty string when the user cancels.
QString showFolderDialog(QWidget* parent, const QString& caption);

// The signatures through which the messengers reach the two dialogs, so that tests
// and other front ends can answer without opening a window.
using MessageBoxFunction =
    std::function<int(QWidget* parent, QMessageBox::Icon icon, QString text, QString informativeText,
                      QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)>;
using FolderFunction = std::function<QString(QWidget* parent, const QString& caption)>;

}  // namespace gui
