/*
 * Polls a yes/no question on a timer and turns the answers into change signals; path validity is
 * one such question. A checker is asked at once when it is set, then at each timeout, and
 * newStatus goes out only if the answer differs from the stored status. That status outlives a
 * change of checker, so moving from one valid path to another emits nothing.
 */
#include "gui/StatusMonitors.h"

#include <QFileInfo>

namespace gui {

PeriodicStatusMonitor::PeriodicStatusMonitor(QObject* parent, std::unique_ptr<QTimer> timer)
    : QObject(parent), m_timer(std::move(timer)) {
  m_timer->setInterval(DEFAULT_REFRESH_MS);
  connect(m_timer.get(), &QTimer::timeout, this, [this]() { reCheck(); });
}

PeriodicStatusMonitor::PeriodicStatusMonitor(QObject* parent)
    : PeriodicStatusMonitor(parent, std::make_unique<QTimer>()) {}

PeriodicStatusMonitor::~PeriodicStatusMonitor() = default;

void PeriodicStatusMonitor::setChecker(std::function<bool()> checker) {
  // An empty checker leaves the timer stopped and the last status in place.
  m_timer->stop();
  m_checker = std::move(checker);
  if (m_checker) {
    reCheck();
    m_timer->start();
  }
}

void PeriodicStatusMonitor::setRefreshInMs(int ms) { m_timer->setInterval(ms); }

void PeriodicStatusMonitor::reCheck() {
  if (!m_checker) {
    return;
  }
  const bool answer = m_checker();
  const int newStatusValue = answer ? TRUE_STATUS : FALSE_STATUS;
  if (newStatusValue != m_status) {
    // Stored before the signal, so a slot that asks status() or isValid() already gets the new
    // answer.
    m_status = newStatusValue;
    emit newStatus(answer);
  }
}

PathValidityMonitor::PathValidityMonitor(QObject* parent, std::unique_ptr<PeriodicStatusMonitor> monitor)
    : QObject(parent), m_monitor(std::move(monitor)) {
  connect(m_monitor.get(), &PeriodicStatusMonitor::newStatus, this, &PathValidityMonitor::validityChanged);
}

PathValidityMonitor::PathValidityMonitor(QObject* parent)
    : PathValidityMonitor(parent, std::make_unique<PeriodicStatusMonitor>(nullptr)) {}

PathValidityMonitor::~PathValidityMonitor() = default;

void PathValidityMonitor::setPath(const QString& path, PathType type) const {
  // The path and type are captured by value because the checker runs on later timeouts, after
  // setPath has returned.
  m_monitor->setChecker([path, type]() {
    const QFileInfo info(path);
    return info.exists() && (type == PathType::Directory ? info.isDir() : info.isFile());
  });
}

void PathValidityMonitor::reCheck() const { m_monitor->reCheck(); }

bool PathValidityMonitor::isValid() const { return m_monitor->status() == PeriodicStatusMonitor::TRUE_STATUS; }

}  // namespace gui
