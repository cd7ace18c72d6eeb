#include "gui/ProcessController.h"

#include <QFileInfo>

namespace gui {

ProcessController::ProcessController(QObject* parent, std::unique_ptr<QProcess> process)
    : QObject(parent), process_(std::move(process))
{
    // QString(QByteArray) stops at the first NUL byte, as the progress reader expects.
    connect(process_.get(), &QProcess::readyReadStandardOutput, this,
            [this]() { emit newStdOutText(QString(process_->readAllStandardOutput())); });
    connect(process_.get(), &QProcess::readyReadStandardError, this,
            [this]() { emit newStdErrText(QString(process_->readAllStandardError())); });
    connect(process_.get(), QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this](int exitCode, QProcess::ExitStatus status) {
                if (status != QProcess::NormalExit) {
                    finishRun(false, tr("The program %1 crashed.").arg(QFileInfo(process_->program()).fileName()));
                } else if (exitCode != 0) {
                    finishRun(false, tr("The program %1 ended with exit status %2.")
                                         .arg(QFileInfo(process_->program()).fileName())
                                         .arg(exitCode));
                } else {
                    finishRun(true, QString());
                }
            });
    connect(process_.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        const QString name = QFileInfo(process_->program()).fileName();
        if (error == QProcess::FailedToStart) {
            finishRun(false, tr("The program %1 could not be started: %2").arg(name, process_->errorString()));
        } else if (error == QProcess::Crashed) {
            finishRun(false, tr("The program %1 crashed.").arg(name));
        } else {
            finishRun(false, tr("The program %1 failed: %2").arg(name, process_->errorString()));
        }
    });
    connect(process_.get(), &QProcess::started, this, [this]() { running_ = true; });
}

ProcessController::ProcessController(QObject* parent) : ProcessController(parent, std::make_unique<QProcess>()) {}

ProcessController::~ProcessController()
{
    // A child still running when the window closes would outlive its console: end it.
    if (process_->state() != QProcess::NotRunning) {
        process_->disconnect(this);
        process_->kill();
        process_->waitForFinished();
    }
}

void ProcessController::start(const QString& program, const QStringList& arguments)
{
    if (running_) {
        return;
    }
    running_ = true;
    aborted_ = false;
    emit processStarted();
    // Program and arguments as a vector: no shell ever sees a path.
    process_->start(program, arguments, QIODevice::ReadWrite);
}

void ProcessController::abort()
{
    aborted_ = running_;
    process_->kill();
}

void ProcessController::setWorkingDirectory(const QString& directory) const { process_->setWorkingDirectory(directory); }

void ProcessController::finishRun(bool success, const QString& reason)
{
    if (!running_) {
        return;
    }
    running_ = false;
    if (!success) {
        const QString why = aborted_ ? tr("The program %1 was aborted.").arg(QFileInfo(process_->program()).fileName())
                                     : reason;
        emit newStdErrText(QString("\n -> ") + why + "\n");
    }
    emit processStopped(success);
}

}  // namespace gui
