/*
 * Words the questions and messages about the scenario directory and reduces each answer to a bool
 * or a choice. Everything is shown through the two functions given to the constructor, so they can
 * be replaced without touching the texts. A question is answered with yes only by its agreeing
 * button; any other result counts as no. The last argument of each box is its default button:
 * Cancel where a lock, a file's content or the edits at closing are at stake.
 */
#include "gui/ScenarioDirectoryMessenger.h"

#include "gui/ScenarioDirectoryLock.h"

#include <QDir>

namespace gui {

ScenarioDirectoryMessenger::ScenarioDirectoryMessenger(QObject* parent, FolderFunction folderFunction,
                                                       MessageBoxFunction messageBox)
    : QObject(parent), m_folderFunction(std::move(folderFunction)), m_messageBox(std::move(messageBox)) {}

// Uses the real dialogs; the other constructor accepts substitutes with the same signatures.
ScenarioDirectoryMessenger::ScenarioDirectoryMessenger(QObject* parent)
    : ScenarioDirectoryMessenger(parent, showFolderDialog, displayMessageBox) {}

// Here Ok is the default button, unlike in mayWindowBeClosed(), which asks about the same loss but
// defaults to Cancel.
bool ScenarioDirectoryMessenger::mayDirectoryBeChanged() {
  return m_messageBox(m_boxParent, QMessageBox::Question,
                      tr("All unsaved changes will be discarded if a different scenario directory is selected."),
                      tr("Do you want to proceed?"), QMessageBox::Ok | QMessageBox::Cancel,
                      QMessageBox::Ok) == QMessageBox::Ok;
}

// Hands on the folder function's answer as it is; whether the directory can be used or locked is
// not checked here.
QString ScenarioDirectoryMessenger::selectDirectory() {
  return m_folderFunction(m_boxParent, tr("Select scenario directory"));
}

// The parameters match ScenarioDirectoryLock::OverrideRequester, so this question can serve as
// that callback.
bool ScenarioDirectoryMessenger::mayExistingLockBeDeleted(qint64 pid, const QString& hostname, const QString& appname) {
  const QString text = tr("The chosen scenario directory has been locked by the application") + " '" + appname + "'.";
  QString holder = tr("The process ID of the locking application was") + " " + QString::number(pid);
  // Each case completes the sentence begun above, with its own punctuation: process 4711 that has
  // ended gives "... was 4711; it is no longer running." A state added to the enum needs a case
  // here, or the sentence breaks off after the number.
  switch (lockHolderState(pid, hostname)) {
    case LockHolderState::Running:
      holder += tr(", and it is still running: two windows would then work in this directory.");
      break;
    case LockHolderState::Ended:
      holder += tr("; it is no longer running.");
      break;
    case LockHolderState::Unknown:
      holder += tr(" on the computer '%1', where this window cannot tell whether it still runs.").arg(hostname);
      break;
  }
  // Taking over a live window's directory is the exception: Return must not do it.
  return m_messageBox(m_boxParent, QMessageBox::Question, text, holder + " " + tr("Do you want to proceed?"),
                      QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Ok;
}

void ScenarioDirectoryMessenger::showInvalidDirectoryError() {
  m_messageBox(m_boxParent, QMessageBox::Critical, tr("Locking the scenario directory failed."),
               tr("Please choose a different directory."), QMessageBox::Ok, QMessageBox::Ok);
}

void ScenarioDirectoryMessenger::showSaveConfigurationFailed(FileType type, const QString& path,
                                                             const QString& reason) const {
  // arg() with two strings fills both places in one pass, so a path that itself contains %2 stays
  // as it is; chained calls would replace it. The text adds the full stop after the reason.
  m_messageBox(m_boxParent, QMessageBox::Critical, tr("Saving the ") + fileTypeName(type) + tr(" file failed."),
               tr("%1 could not be written: %2.").arg(QDir::toNativeSeparators(path), reason), QMessageBox::Ok,
               QMessageBox::Ok);
}

// Has the same headline as a failed write, but there is no path or system reason to name yet.
void ScenarioDirectoryMessenger::showSaveWithoutDirectory(FileType type) const {
  m_messageBox(m_boxParent, QMessageBox::Critical, tr("Saving the ") + fileTypeName(type) + tr(" file failed."),
               tr("Please choose a scenario directory first."), QMessageBox::Ok, QMessageBox::Ok);
}

void ScenarioDirectoryMessenger::showSaveAllWithoutDirectory() const {
  m_messageBox(m_boxParent, QMessageBox::Critical, tr("Saving the command files failed."),
               tr("Please choose a scenario directory first."), QMessageBox::Ok, QMessageBox::Ok);
}

bool ScenarioDirectoryMessenger::mayWindowBeClosed() const {
  return m_messageBox(m_boxParent, QMessageBox::Question,
                      tr("All unsaved changes will be discarded if the window is closed."),
                      tr("Do you want to proceed?"), QMessageBox::Ok | QMessageBox::Cancel,
                      QMessageBox::Cancel) == QMessageBox::Ok;
}

// Only informs: there is no answer to return, so the caller has to refuse the change itself.
void ScenarioDirectoryMessenger::showDirectoryBusy() const {
  m_messageBox(m_boxParent, QMessageBox::Warning,
               tr("The scenario directory cannot be changed while a program started from it runs."),
               tr("Choose another directory when the program has ended, or abort it first."), QMessageBox::Ok,
               QMessageBox::Ok);
}

bool ScenarioDirectoryMessenger::mayUnreadFileBeOverwritten(FileType type, const QString& path,
                                                            const QString& error) const {
  // The same name goes into both texts, the one naming the unread file and the one naming what
  // would replace it.
  const QString name = fileTypeName(type);
  // The agreeing button is Save here, not Ok, so the comparison has to match the buttons offered.
  return m_messageBox(m_boxParent, QMessageBox::Warning,
                      tr("The %1 file %2 could not be read when it was loaded (%3).")
                          .arg(name, QDir::toNativeSeparators(path), error),
                      tr("Saving replaces its content with the %1 shown in the window. Do you want to "
                         "overwrite the file?")
                          .arg(name),
                      QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Save;
}

ScenarioDirectoryMessenger::ChangedFileChoice ScenarioDirectoryMessenger::askAboutChangedFile(
    FileType type, const QString& path) const {
  const int answer = m_messageBox(
      m_boxParent, QMessageBox::Warning,
      tr("The %1 file %2 was changed on disk after the window read it.")
          .arg(fileTypeName(type), QDir::toNativeSeparators(path)),
      tr("Save writes the window's configuration over the file. Discard drops the window's edits of it and "
         "loads the file's new content. Cancel keeps both as they are."),
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Cancel);
  // Only an explicit Save or Discard changes anything. Cancel and any other result end in Keep,
  // which loses neither the file's content nor the window's edits.
  switch (answer) {
    case QMessageBox::Save:
      return ChangedFileChoice::Overwrite;
    case QMessageBox::Discard:
      return ChangedFileChoice::Reload;
    default:
      return ChangedFileChoice::Keep;
  }
}

}  // namespace gui
