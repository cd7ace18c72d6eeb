/*
 * Words the editor's messages and passes them to a replaceable message box function, with the box
 * parent that is set at the time of the call. The three configuration messages only inform, with
 * Ok as their single button. The deletion question is the one call whose answer is used.
 */
#include "gui/JSONEditMessenger.h"

#include "jsv/Exceptions.h"

namespace gui {

JSONEditMessenger::JSONEditMessenger(QObject* parent, MessageBoxFunction messageBox)
    : QObject(parent), m_messageBox(std::move(messageBox)) {}

JSONEditMessenger::JSONEditMessenger(QObject* parent) : JSONEditMessenger(parent, displayMessageBox) {}

void JSONEditMessenger::showUnparseableConfigurationFile(FileType type, const QString& error) const {
  const QString name = fileTypeName(type);
  QString informative = tr("A default ") + name + tr(" will be loaded.");
  if (!error.isEmpty()) {
    informative = tr("Error: %1.").arg(error) + "\n" + informative + " " +
                  tr("The file is not overwritten unless you agree to it when saving.");
  }
  m_messageBox(m_boxParent, QMessageBox::Warning, tr("Parsing the ") + name + tr(" file failed."), informative,
               QMessageBox::Ok, QMessageBox::Ok);
}

void JSONEditMessenger::showInvalidConfigurationFile(FileType type) const {
  const QString name = fileTypeName(type);
  const QString base = QString::fromStdString(baseItemName(type));
  m_messageBox(
      m_boxParent, QMessageBox::Warning,
      tr("Importing the ") + name + tr(" file failed because the ") + "\"" + base + "\"" + tr(" object is missing."),
      tr("A default ") + name + tr(" will be loaded."), QMessageBox::Ok, QMessageBox::Ok);
}

void JSONEditMessenger::showTooDeeplyNestedConfigurationFile(FileType type) const {
  const QString name = fileTypeName(type);
  // arg() applies to the last text piece alone, before the pieces are joined, so the file type's
  // name is never searched for placeholders.
  m_messageBox(m_boxParent, QMessageBox::Warning,
               tr("Parsing the ") + name +
                   tr(" file failed because its arrays and objects are nested deeper than %1 levels.")
                       .arg(jsv::MAX_NESTING_DEPTH),
               tr("A default ") + name + tr(" will be loaded."), QMessageBox::Ok, QMessageBox::Ok);
}

// Any answer other than Ok counts as a refusal.
bool JSONEditMessenger::requestRecursiveDeletePermission() const {
  // A whole block goes: Return must not do it.
  return m_messageBox(m_boxParent, QMessageBox::Warning, tr("Deleting this item will also delete its child items."),
                      tr("Do you want to proceed?"), QMessageBox::Ok | QMessageBox::Cancel,
                      QMessageBox::Cancel) == QMessageBox::Ok;
}

}  // namespace gui
