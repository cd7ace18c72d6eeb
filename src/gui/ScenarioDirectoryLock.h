#pragma once

#include <QDir>
#include <QLockFile>
#include <QString>

#include <functional>
#include <memory>

namespace gui {

// Whether the process that holds a lock file still runs; only a holder on this
// computer can be checked.
enum class LockHolderState { Running, Ended, Unknown };
LockHolderState lockHolderState(qint64 pid, const QString& hostname);

// Holds the lock file "scenario_directory.lock" of the current scenario directory, so
// that two front ends never work in one directory. The user is reached only through
// the two callbacks: whether another holder's lock may be removed, and that it failed.
class ScenarioDirectoryLock {
 public:
  using OverrideRequester = std::function<bool(qint64 pid, const QString& hostname, const QString& appname)>;

  void setOverrideRequester(OverrideRequester requester);
  void setLockFailedHandler(std::function<void()> handler);

  // True when the directory is now locked by this object; the earlier lock is
  // released only after the new one is held.
  bool tryLock(const QDir& directory);
  bool removeAndTryLock(QLockFile* lockFile);

  static const char* const LOCK_FILE_NAME;

 private:
  std::unique_ptr<QLockFile> m_lockFile;
  OverrideRequester m_overrideRequester;
  std::function<void()> m_lockFailedHandler;
};

}  // namespace gui
