#pragma once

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
  // What to do with a command file that changed on disk since the window read it.
  enum class ChangedFileChoice { Overwrite, Reload, Keep };

  ScenarioDirectoryMessenger(QObject* parent, FolderFunction folderFunction, MessageBoxFunction messageBox);
  explicit ScenarioDirectoryMessenger(QObject* parent);

  void setBoxParent(QWidget* parent) { m_boxParent = parent; }
  QWidget* boxParent() const { return m_boxParent; }

  virtual bool mayDirectoryBeChanged();
  virtual QString selectDirectory();
  virtual bool mayExistingLockBeDeleted(qint64 pid, const QString& hostname, const QString& appname);
  virtual void showInvalidDirectoryError();
  // `reason` is the system's own, e.g. "No space left on device".
  virtual void showSaveConfigurationFailed(FileType type, const QString& path, const QString& reason) const;
  // A command file cannot be saved before a scenario directory is chosen.
  virtual void showSaveWithoutDirectory(FileType type) const;
  // The same for the tool bar's save, which saves all three.
  virtual void showSaveAllWithoutDirectory() const;
  virtual bool mayWindowBeClosed() const;
  // The directory of a running program stays locked until the program ends.
  virtual void showDirectoryBusy() const;
  // Whether a command file that could not be read when it was loaded may be replaced.
  virtual bool mayUnreadFileBeOverwritten(FileType type, const QString& path, const QString& error) const;
  virtual ChangedFileChoice askAboutChangedFile(FileType type, const QString& path) const;

 private:
  QWidget* m_boxParent = nullptr;
  FolderFunction m_folderFunction;
  MessageBoxFunction m_messageBox;
};

}  // namespace gui
