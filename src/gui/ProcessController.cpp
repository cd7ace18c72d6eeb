/*
 * Wraps one QProcess and reports each run through signals: started, output text, stopped.
 * m_running ties them together: start() sets it and finishRun() clears it, so of several end
 * reports for one run only the first counts. That matters because QProcess reports a crash through
 * both errorOccurred and finished. A failed run sends its reason as error text before
 * processStopped.
 */
#include "gui/ProcessController.h"

#include <QFileInfo>

namespace gui {

ProcessController::ProcessController(QObject* parent, std::unique_ptr<QProcess> process)
    : QObject(parent), m_process(std::move(process)) {
  // QString(QByteArray) stops at the first NUL byte, as the progress reader expects.
  connect(m_process.get(), &QProcess::readyReadStandardOutput, this,
          [this]() { emit newStdOutText(QString(m_process->readAllStandardOutput())); });
  connect(m_process.get(), &QProcess::readyReadStandardError, this,
          [this]() { emit newStdErrText(QString(m_process->readAllStandardError())); });
  connect(m_process.get(), QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
          [this](int exitCode, QProcess::ExitStatus status) {
            // The exit status comes first because the exit code means something only after a
            // normal exit.
            if (status != QProcess::NormalExit) {
              finishRun(false, tr("The program %1 crashed.").arg(QFileInfo(m_process->program()).fileName()));
            } else if (exitCode != 0) {
              finishRun(false, tr("The program %1 ended with exit status %2.")
                                   .arg(QFileInfo(m_process->program()).fileName())
                                   .arg(exitCode));
            } else {
              finishRun(true, QString());
            }
          });
  connect(m_process.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    const QString name = QFileInfo(m_process->program()).fileName();
    // QProcess emits no finished signal for a program that did not start, so the run has to be
    // ended here.
    if (error == QProcess::FailedToStart) {
      finishRun(false, tr("The program %1 could not be started: %2").arg(name, m_process->errorString()));
    } else if (error == QProcess::Crashed) {
      finishRun(false, tr("The program %1 crashed.").arg(name));
    } else {
      finishRun(false, tr("The program %1 failed: %2").arg(name, m_process->errorString()));
    }
  });
  connect(m_process.get(), &QProcess::started, this, [this]() { m_running = true; });
}

ProcessController::ProcessController(QObject* parent) : ProcessController(parent, std::make_unique<QProcess>()) {}

ProcessController::~ProcessController() {
  // A child still running when the window closes would outlive its console: end it.
  if (m_process->state() != QProcess::NotRunning) {
    // Disconnected first, so that the end caused by kill() no longer reaches finishRun() while
    // this object is being destroyed.
    m_process->disconnect(this);
    m_process->kill();
    m_process->waitForFinished();
  }
}

void ProcessController::start(const QString& program, const QStringList& arguments) {
  if (m_running) {
    return;
  }
  // Set before QProcess::start(), which may report a failed start at once; finishRun() would
  // ignore that report if the flag were still false.
  m_running = true;
  m_aborted = false;
  emit processStarted();
  // Program and arguments as a vector: no shell ever sees a path.
  m_process->start(program, arguments, QIODevice::ReadWrite);
}

void ProcessController::abort() {
  // Noted before kill(), so that the end report names the abort instead of a crash.
  m_aborted = m_running;
  m_process->kill();
}

void ProcessController::setWorkingDirectory(const QString& directory) const {
  m_process->setWorkingDirectory(directory);
}

void ProcessController::finishRun(bool success, const QString& reason) {
  if (!m_running) {
    return;
  }
  // Cleared before the signals go out, so that a slot calling start() is not turned away by its
  // guard.
  m_running = false;
  if (!success) {
    // The abort matters only for a failed run: a program that ends with status 0 before the kill
    // takes effect still counts as successful.
    const QString why =
        m_aborted ? tr("The program %1 was aborted.").arg(QFileInfo(m_process->program()).fileName()) : reason;
    emit newStdErrText(QString("\n -> ") + why + "\n");
  }
  emit processStopped(success);
}

}  // namespace gui
