/*
 * Guards a scenario directory with a QLockFile and lets a callback decide whether a lock held
 * elsewhere is removed. tryLock() works on a new candidate and replaces the held lock only on
 * success, so a failed attempt keeps the current directory locked. Without a requester callback an
 * existing lock is not overridden.
 */
#include "gui/ScenarioDirectoryLock.h"

#include <QSysInfo>

#include <cerrno>
#include <csignal>

namespace gui {

LockHolderState lockHolderState(qint64 pid, const QString& hostname) {
  // kill() treats 0 and negative numbers as process groups, so they must not get that far. An
  // empty host name counts as this computer.
  if (pid <= 0 || (!hostname.isEmpty() && hostname != QSysInfo::machineHostName())) {
    return LockHolderState::Unknown;
  }
  // Signal 0 only asks whether the process exists; EPERM: it does, as another user's.
  if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) {
    return LockHolderState::Running;
  }
  return LockHolderState::Ended;
}

const char* const ScenarioDirectoryLock::LOCK_FILE_NAME = "scenario_directory.lock";

void ScenarioDirectoryLock::setOverrideRequester(OverrideRequester requester) {
  m_overrideRequester = std::move(requester);
}

void ScenarioDirectoryLock::setLockFailedHandler(std::function<void()> handler) {
  m_lockFailedHandler = std::move(handler);
}

bool ScenarioDirectoryLock::tryLock(const QDir& directory) {
  auto candidate = std::make_unique<QLockFile>(directory.absoluteFilePath(LOCK_FILE_NAME));
  // A lock never goes stale by its age: a long simulation keeps its directory.
  candidate->setStaleLockTime(0);
  if (candidate->tryLock(0) || removeAndTryLock(candidate.get())) {
    m_lockFile = std::move(candidate);
    return true;
  }
  return false;
}

bool ScenarioDirectoryLock::removeAndTryLock(QLockFile* lockFile) {
  // Other errors, such as missing write permission, have no holder to ask about.
  if (lockFile->error() != QLockFile::LockFailedError) {
    return false;
  }
  qint64 pid = 0;
  QString hostname;
  QString appname;
  lockFile->getLockInfo(&pid, &hostname, &appname);
  if (!m_overrideRequester || !m_overrideRequester(pid, hostname, appname)) {
    return false;
  }
  // Removal only deletes the file; another process may lock first, so the lock must still be won.
  if (lockFile->removeStaleLockFile() && lockFile->tryLock(0)) {
    return true;
  }
  if (m_lockFailedHandler) {
    m_lockFailedHandler();
  }
  return false;
}

}  // namespace gui
