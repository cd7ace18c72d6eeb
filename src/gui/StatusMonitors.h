#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace gui {

// Polls a yes/no condition and reports when the answer changes.
class PeriodicStatusMonitor : public QObject {
  Q_OBJECT
 public:
  enum Status { NOT_CHECKED = 0, TRUE_STATUS = 1, FALSE_STATUS = 2 };
  static const int DEFAULT_REFRESH_MS = 10000;

  PeriodicStatusMonitor(QObject* parent, std::unique_ptr<QTimer> timer);
  explicit PeriodicStatusMonitor(QObject* parent);
  ~PeriodicStatusMonitor() override;

  // Checks at once with a non-empty checker and from then on periodically.
  void setChecker(std::function<bool()> checker);
  void setRefreshInMs(int ms);
  int status() const { return m_status; }

  virtual void reCheck();

 signals:
  void newStatus(bool status);

 private:
  std::function<bool()> m_checker;
  int m_status = NOT_CHECKED;
  std::unique_ptr<QTimer> m_timer;
};

// Watches whether a path exists as a directory or as a file.
class PathValidityMonitor : public QObject {
  Q_OBJECT
 public:
  enum class PathType { Directory = 0, File = 1 };

  PathValidityMonitor(QObject* parent, std::unique_ptr<PeriodicStatusMonitor> monitor);
  explicit PathValidityMonitor(QObject* parent);
  ~PathValidityMonitor() override;

  virtual void setPath(const QString& path, PathType type) const;
  virtual void reCheck() const;
  bool isValid() const;

 signals:
  void validityChanged(bool isValid);

 private:
  std::unique_ptr<PeriodicStatusMonitor> m_monitor;
};

}  // namespace gui
