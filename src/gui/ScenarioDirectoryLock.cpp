#include "gui/ScenarioDirectoryLock.h"

namespace gui {

const char* const ScenarioDirectoryLock::LOCK_FILE_NAME = "scenario_directory.lock";

void ScenarioDirectoryLock::setOverrideRequester(OverrideRequester requester)
{
    overrideRequester_ = std::move(requester);
}

void ScenarioDirectoryLock::setLockFailedHandler(std::function<void()> handler)
{
    lockFailedHandler_ = std::move(handler);
}

bool ScenarioDirectoryLock::tryLock(const QDir& directory)
{
    auto candidate = std::make_unique<QLockFile>(directory.absoluteFilePath(LOCK_FILE_NAME));
    // A lock never goes stale by its age: a long simulation keeps its directory.
    candidate->setStaleLockTime(0);
    if (candidate->tryLock(0) || removeAndTryLock(candidate.get())) {
        lockFile_ = std::move(candidate);
        return true;
    }
    return false;
}

bool ScenarioDirectoryLock::removeAndTryLock(QLockFile* lockFile)
{
    if (lockFile->error() != QLockFile::LockFailedError) {
        return false;
    }
    qint64 pid = 0;
    QString hostname;
    QString appname;
    lockFile->getLockInfo(&pid, &hostname, &appname);
    if (!overrideRequester_ || !overrideRequester_(pid, hostname, appname)) {
        return false;
    }
    if (lockFile->removeStaleLockFile() && lockFile->tryLock(0)) {
        return true;
    }
    if (lockFailedHandler_) {
        lockFailedHandler_();
    }
    return false;
}

}  // namespace gui
