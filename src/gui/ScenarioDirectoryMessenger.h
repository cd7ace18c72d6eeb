#ifndef TORREX_GUI_SCENARIODIRECTORYMESSENGER_H
#define TORREX_GUI_SCENARIODIRECTORYMESSENGER_H

#include "gui/DialogFunctions.h"
#include "gui/Types.h"

#include <QObject>
#include <QString>

class QWidget;

namespace gui {

// Every dialog of the scenario directory: what it says, and the user's answer as a bool.
class ScenarioDirectoryMessenger : public QObject {
    Q_OBJECT
public:
    ScenarioDirectoryMessenger(QObject* parent, FolderFunction folderFunction, MessageBoxFunction messageBox);
    explicit ScenarioDirectoryMessenger(QObject* parent);

    void setBoxParent(QWidget* parent) { boxParent_ = parent; }
    QWidget* boxParent() const { return boxParent_; }

    virtual bool mayDirectoryBeChanged();
    virtual QString selectDirectory();
    virtual bool mayExistingLockBeDeleted(qint64 pid, const QString& hostname, const QString& appname);
    virtual void showInvalidDirectoryError();
    virtual void showSaveConfigurationFailed(FileType type) const;
    // A command file cannot be saved before a scenario directory is chosen.
    virtual void showSaveWithoutDirectory(FileType type) const;
    // The same for the tool bar's save, which saves all three.
    virtual void showSaveAllWithoutDirectory() const;

private:
    QWidget* boxParent_ = nullptr;
    FolderFunction folderFunction_;
    MessageBoxFunction messageBox_;
};

}  // namespace gui

#endif
