#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace gui {

// One child program at a time: start, kill, and its output and end as signals.
// Only an exit with status 0 counts as success; a program that could not be started,
// crashed, was killed or ended with another status is reported as failed, with a line
// saying why on the error channel.
class ProcessController : public QObject {
  Q_OBJECT
 public:
  ProcessController(QObject* parent, std::unique_ptr<QProcess> process);
  explicit ProcessController(QObject* parent);
  ~ProcessController() override;

  virtual void start(const QString& program, const QStringList& arguments);
  virtual void abort();
  virtual void setWorkingDirectory(const QString& directory) const;
  // Whether the last run was ended by abort().
  bool aborted() const { return m_aborted; }

 signals:
  void processStarted() const;
  void processStopped(bool success) const;
  void newStdOutText(const QString& text);
  void newStdErrText(const QString& text);

 private:
  void finishRun(bool success, const QString& reason);

  std::unique_ptr<QProcess> m_process;
  bool m_running = false;
  bool m_aborted = false;
};

}  // namespace gui
