#include "gui/JSONEditMessenger.h"

#include "jsv/Exceptions.h"

namespace gui {

JSONEditMessenger::JSONEditMessenger(QObject* parent, MessageBoxFunction messageBox)
    : QObject(parent), messageBox_(std::move(messageBox))
{
}

JSONEditMessenger::JSONEditMessenger(QObject* parent) : JSONEditMessenger(parent, displayMessageBox) {}

void JSONEditMessenger::showUnparseableConfigurationFile(FileType type) const
{
    const QString name = fileTypeName(type);
    messageBox_(boxParent_, QMessageBox::Warning, tr("Parsing the ") + name + tr(" file failed."),
                tr("A default ") + name + tr(" will be loaded."), QMessageBox::Ok, QMessageBox::Ok);
}

void JSONEditMessenger::showInvalidConfigurationFile(FileType type) const
{
    const QString name = fileTypeName(type);
    const QString base = QString::fromStdString(baseItemName(type));
    messageBox_(boxParent_, QMessageBox::Warning,
                tr("Importing the ") + name + tr(" file failed because the ") + "\"" + base + "\"" +
                    tr(" object is missing."),
                tr("A default ") + name + tr(" will be loaded."), QMessageBox::Ok, QMessageBox::Ok);
}

void JSONEditMessenger::showTooDeeplyNestedConfigurationFile(FileType type) const
{
    const QString name = fileTypeName(type);
    messageBox_(boxParent_, QMessageBox::Warning,
                tr("Parsing the ") + name +
                    tr(" file failed because its arrays and objects are nested deeper than %1 levels.")
                        .arg(jsv::MAX_NESTING_DEPTH),
                tr("A default ") + name + tr(" will be loaded."), QMessageBox::Ok, QMessageBox::Ok);
}

bool JSONEditMessenger::requestRecursiveDeletePermission() const
{
    return messageBox_(boxParent_, QMessageBox::Warning, tr("Deleting this item will also delete its child items."),
                       tr("Do you want to proceed?"), QMessageBox::Ok | QMessageBox::Cancel,
                       QMessageBox::Ok) == QMessageBox::Ok;
}

}  // namespace gui
