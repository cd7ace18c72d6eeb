#include "gui/StatusMonitors.h"

#include <QFileInfo>

namespace gui {

PeriodicStatusMonitor::PeriodicStatusMonitor(QObject* parent, std::unique_ptr<QTimer> timer)
    : QObject(parent), timer_(std::move(timer))
{
    timer_->setInterval(DEFAULT_REFRESH_MS);
    connect(timer_.get(), &QTimer::timeout, this, [this]() { reCheck(); });
}

PeriodicStatusMonitor::PeriodicStatusMonitor(QObject* parent)
    : PeriodicStatusMonitor(parent, std::make_unique<QTimer>())
{
}

PeriodicStatusMonitor::~PeriodicStatusMonitor() = default;

void PeriodicStatusMonitor::setChecker(std::function<bool()> checker)
{
    timer_->stop();
    checker_ = std::move(checker);
    if (checker_) {
        reCheck();
        timer_->start();
    }
}

void PeriodicStatusMonitor::setRefreshInMs(int ms) { timer_->setInterval(ms); }

void PeriodicStatusMonitor::reCheck()
{
    if (!checker_) {
        return;
    }
    const bool answer = checker_();
    const int newStatusValue = answer ? TRUE_STATUS : FALSE_STATUS;
    if (newStatusValue != status_) {
        status_ = newStatusValue;
        emit newStatus(answer);
    }
}

PathValidityMonitor::PathValidityMonitor(QObject* parent, std::unique_ptr<PeriodicStatusMonitor> monitor)
    : QObject(parent), monitor_(std::move(monitor))
{
    connect(monitor_.get(), &PeriodicStatusMonitor::newStatus, this, &PathValidityMonitor::validityChanged);
}

PathValidityMonitor::PathValidityMonitor(QObject* parent)
    : PathValidityMonitor(parent, std::make_unique<PeriodicStatusMonitor>(nullptr))
{
}

PathValidityMonitor::~PathValidityMonitor() = default;

void PathValidityMonitor::setPath(const QString& path, PathType type) const
{
    monitor_->setChecker([path, type]() {
        const QFileInfo info(path);
        return info.exists() && (type == PathType::Directory ? info.isDir() : info.isFile());
    });
}

void PathValidityMonitor::reCheck() const { monitor_->reCheck(); }

bool PathValidityMonitor::isValid() const { return monitor_->status() == PeriodicStatusMonitor::TRUE_STATUS; }

}  // namespace gui
