#include "gui/ScenarioDirectoryMessenger.h"

namespace gui {

ScenarioDirectoryMessenger::ScenarioDirectoryMessenger(QObject* parent, FolderFunction folderFunction,
                                                       MessageBoxFunction messageBox)
    : QObject(parent), folderFunction_(std::move(folderFunction)), messageBox_(std::move(messageBox))
{
}

ScenarioDirectoryMessenger::ScenarioDirectoryMessenger(QObject* parent)
    : ScenarioDirectoryMessenger(parent, showFolderDialog, displayMessageBox)
{
}

bool ScenarioDirectoryMessenger::mayDirectoryBeChanged()
{
    return messageBox_(boxParent_, QMessageBox::Question,
                       tr("All unsaved changes will be discarded if a different scenario directory is selected."),
                       tr("Do you want to proceed?"), QMessageBox::Ok | QMessageBox::Cancel,
                       QMessageBox::Ok) == QMessageBox::Ok;
}

QString ScenarioDirectoryMessenger::selectDirectory()
{
    return folderFunction_(boxParent_, tr("Select scenario directory"));
}

bool ScenarioDirectoryMessenger::mayExistingLockBeDeleted(qint64 pid, const QString& /*hostname*/,
                                                          const QString& appname)
{
    const QString text = tr("The chosen scenario directory has been locked by the application") + " '" + appname + "'.";
    const QString informative = tr("The process ID of the locking application was") + " " + QString::number(pid) +
                                ". Do you want to proceed?";
    return messageBox_(boxParent_, QMessageBox::Question, text, informative, QMessageBox::Ok | QMessageBox::Cancel,
                       QMessageBox::Ok) == QMessageBox::Ok;
}

void ScenarioDirectoryMessenger::showInvalidDirectoryError()
{
    messageBox_(boxParent_, QMessageBox::Critical, tr("Locking the scenario directory failed."),
                tr("Please choose a different directory."), QMessageBox::Ok, QMessageBox::Ok);
}

void ScenarioDirectoryMessenger::showSaveConfigurationFailed(FileType type) const
{
    messageBox_(boxParent_, QMessageBox::Critical, tr("Saving the ") + fileTypeName(type) + tr(" file failed."),
                tr("The file or the directory might be write protected."), QMessageBox::Ok, QMessageBox::Ok);
}

void ScenarioDirectoryMessenger::showSaveWithoutDirectory(FileType type) const
{
    messageBox_(boxParent_, QMessageBox::Critical, tr("Saving the ") + fileTypeName(type) + tr(" file failed."),
                tr("Please choose a scenario directory first."), QMessageBox::Ok, QMessageBox::Ok);
}

void ScenarioDirectoryMessenger::showSaveAllWithoutDirectory() const
{
    messageBox_(boxParent_, QMessageBox::Critical, tr("Saving the command files failed."),
                tr("Please choose a scenario directory first."), QMessageBox::Ok, QMessageBox::Ok);
}

}  // namespace gui
