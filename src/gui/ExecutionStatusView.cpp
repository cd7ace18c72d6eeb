#include "gui/ExecutionStatusView.h"

#include "gui/SharedWidgets.h"

#include <QPalette>

#include <algorithm>

namespace gui {

namespace {
const int PROGRESS_MIN = 0;
const int PROGRESS_MAX = 100;
// The colour of a bar whose run failed.
const QColor FAILED_COLOUR(200, 40, 40);
}  // namespace

ExecutionStatusView::ExecutionStatusView(QWidget* parent, std::unique_ptr<QProgressBar> progressBar,
                                         std::unique_ptr<QLabel> sourceFileLabel,
                                         std::unique_ptr<QLabel> targetFileLabel, std::unique_ptr<QPushButton> button)
    : QFrame(parent),
      buttonText_(tr("Run")),
      progressBar_(progressBar.get()),
      sourceFileLabel_(sourceFileLabel.get()),
      targetFileLabel_(targetFileLabel.get()),
      button_(button.get())
{
    setFrameShape(QFrame::StyledPanel);
    auto layout = std::make_unique<QHBoxLayout>();
    progressBar_->setRange(PROGRESS_MIN, PROGRESS_MAX);
    progressBar_->setValue(PROGRESS_MIN);
    progressBar_->setEnabled(false);
    layout->addWidget(progressBar.release());
    layout->addWidget(new StyledPanelLine);
    sourceFileLabel_->setEnabled(false);
    layout->addWidget(sourceFileLabel.release());
    layout->addWidget(new StyledPanelLine);
    targetFileLabel_->setEnabled(false);
    layout->addWidget(targetFileLabel.release());
    layout->addWidget(new StyledPanelLine);
    layout->addWidget(button.release());
    setLayout(layout.release());
    connect(button_, &QPushButton::clicked, this, [this]() {
        if (state_ == RunState::NotRunning) {
            emit startClicked();
        } else {
            emit stopClicked();
        }
    });
    updateDisplay();
}

ExecutionStatusView::ExecutionStatusView(QWidget* parent)
    : ExecutionStatusView(parent, std::make_unique<QProgressBar>(), std::make_unique<QLabel>(),
                          std::make_unique<QLabel>(), std::make_unique<QPushButton>())
{
}

void ExecutionStatusView::updateDisplay() const
{
    button_->setText(state_ == RunState::Running ? tr("Abort") : buttonText_);
    button_->setEnabled(state_ == RunState::Running || (state_ == RunState::NotRunning && !jsonErrors_));
    // A disabled button shows its tooltip too: it says why it cannot be pressed.
    switch (state_) {
    case RunState::Running: button_->setToolTip(tr("Stops the running program.")); break;
    case RunState::Blocked:
        button_->setToolTip(tr("Another program is running: wait until it ends, or abort it on its page."));
        break;
    case RunState::NotRunning:
        button_->setToolTip(jsonErrors_ ? tr("The command file has errors: correct the items marked in the "
                                             "Validation column first (F8 jumps to the next one).")
                                        : tr("Saves the command file and starts the program."));
        break;
    }
    // A failed run is not left grey at its last value: the bar says how the run ended.
    const bool failed = state_ != RunState::Running && outcome_ != Outcome::None;
    progressBar_->setEnabled(state_ == RunState::Running || failed);
    progressBar_->setFormat(!failed                        ? QStringLiteral("%p%")
                            : outcome_ == Outcome::Aborted ? tr("Aborted at %p%")
                                                           : tr("Failed at %p%"));
    QPalette palette;
    if (failed) {
        palette.setColor(QPalette::Highlight, FAILED_COLOUR);
    }
    progressBar_->setPalette(palette);
}

void ExecutionStatusView::showState(RunState state)
{
    if (state != state_) {
        state_ = state;
        updateDisplay();
    }
}

void ExecutionStatusView::showRunningStatus()
{
    if (state_ != RunState::Running) {
        outcome_ = Outcome::None;
    }
    showState(RunState::Running);
}

void ExecutionStatusView::showBlockedStatus() { showState(RunState::Blocked); }
void ExecutionStatusView::showNotRunningStatus() { showState(RunState::NotRunning); }

void ExecutionStatusView::showStatusPercentage(int percent)
{
    progressBar_->setValue(std::clamp(percent, PROGRESS_MIN, PROGRESS_MAX));
}

void ExecutionStatusView::showFailedStatus(bool aborted)
{
    outcome_ = aborted ? Outcome::Aborted : Outcome::Failed;
    updateDisplay();
}

void ExecutionStatusView::showProgressCleared()
{
    outcome_ = Outcome::None;
    progressBar_->setValue(PROGRESS_MIN);
    updateDisplay();
}

void ExecutionStatusView::showJsonErrorStatus(bool hasErrors)
{
    if (hasErrors != jsonErrors_) {
        jsonErrors_ = hasErrors;
        updateDisplay();
    }
}

void ExecutionStatusView::setButtonText(QString text)
{
    buttonText_ = std::move(text);
    updateDisplay();
}

QString ExecutionStatusView::buttonText() const { return button_->text(); }
void ExecutionStatusView::setFromFile(const QString& text) { sourceFileLabel_->setText(text); }
QString ExecutionStatusView::fromFile() const { return sourceFileLabel_->text(); }
void ExecutionStatusView::setToFile(const QString& text) { targetFileLabel_->setText(text); }
QString ExecutionStatusView::toFile() const { return targetFileLabel_->text(); }

}  // namespace gui
