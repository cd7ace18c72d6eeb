/*
 * Shows progress, source file, target file and a single button that starts or aborts a run. The
 * display depends on three stored values: the run state, whether the command file has errors, and
 * how the last run ended. The show methods change these values and then call updateDisplay(),
 * which derives button and bar from all three afresh, so the order in which the values arrive does
 * not affect the final look. Clicks are only reported as signals; the state changes when the owner
 * calls back.
 */
#include "gui/ExecutionStatusView.h"

#include "gui/tree/SharedWidgets.h"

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
      m_buttonText(tr("Run")),
      m_progressBar(progressBar.get()),
      m_sourceFileLabel(sourceFileLabel.get()),
      m_targetFileLabel(targetFileLabel.get()),
      m_button(button.get()) {
  setFrameShape(QFrame::StyledPanel);
  auto layout = std::make_unique<QHBoxLayout>();
  m_progressBar->setRange(PROGRESS_MIN, PROGRESS_MAX);
  m_progressBar->setValue(PROGRESS_MIN);
  m_progressBar->setEnabled(false);
  layout->addWidget(progressBar.release());
  layout->addWidget(new StyledPanelLine);
  m_sourceFileLabel->setEnabled(false);
  layout->addWidget(sourceFileLabel.release());
  layout->addWidget(new StyledPanelLine);
  m_targetFileLabel->setEnabled(false);
  layout->addWidget(targetFileLabel.release());
  layout->addWidget(new StyledPanelLine);
  layout->addWidget(button.release());
  setLayout(layout.release());
  // The state is read at the time of the click. Blocked would also take the stop branch, but the
  // button is disabled then and emits no clicks.
  connect(m_button, &QPushButton::clicked, this, [this]() {
    if (m_state == RunState::NotRunning) {
      emit startClicked();
    } else {
      emit stopClicked();
    }
  });
  // Needs the member pointers and the caption, and gives the button its first text, tooltip and
  // enabled state.
  updateDisplay();
}

ExecutionStatusView::ExecutionStatusView(QWidget* parent)
    : ExecutionStatusView(parent, std::make_unique<QProgressBar>(), std::make_unique<QLabel>(),
                          std::make_unique<QLabel>(), std::make_unique<QPushButton>()) {}

void ExecutionStatusView::updateDisplay() const {
  m_button->setText(m_state == RunState::Running ? tr("Abort") : m_buttonText);
  // Errors in the command file prevent a start but never an abort: a running program can be
  // stopped whatever m_jsonErrors says.
  m_button->setEnabled(m_state == RunState::Running || (m_state == RunState::NotRunning && !m_jsonErrors));
  // A disabled button shows its tooltip too: it says why it cannot be pressed.
  switch (m_state) {
    case RunState::Running:
      m_button->setToolTip(tr("Stops the running program."));
      break;
    case RunState::Blocked:
      m_button->setToolTip(tr("Another program is running: wait until it ends, or abort it on its page."));
      break;
    case RunState::NotRunning:
      m_button->setToolTip(m_jsonErrors ? tr("The command file has errors: correct the items marked in the "
                                             "Validation column first (F8 jumps to the next one).")
                                        : tr("Saves the command file and starts the program."));
      break;
  }
  // A failed run is not left grey at its last value: the bar says how the run ended.
  const bool failed = m_state != RunState::Running && m_outcome != Outcome::None;
  m_progressBar->setEnabled(m_state == RunState::Running || failed);
  // Qt replaces %p with the percentage. With the range 0 to 100 it equals the value, so an abort
  // at 40 reads "Aborted at 40%".
  m_progressBar->setFormat(!failed                         ? QStringLiteral("%p%")
                           : m_outcome == Outcome::Aborted ? tr("Aborted at %p%")
                                                           : tr("Failed at %p%"));
  // Starts from a default palette each time, so the red of an earlier failure disappears as soon
  // as the run no longer counts as failed.
  QPalette palette;
  if (failed) {
    palette.setColor(QPalette::Highlight, FAILED_COLOUR);
  }
  m_progressBar->setPalette(palette);
}

void ExecutionStatusView::showState(RunState state) {
  if (state != m_state) {
    m_state = state;
    updateDisplay();
  }
}

void ExecutionStatusView::showRunningStatus() {
  // A new run forgets how the last one ended. This comes before showState(), which redraws at
  // once; a repeated call during a run changes nothing.
  if (m_state != RunState::Running) {
    m_outcome = Outcome::None;
  }
  showState(RunState::Running);
}

void ExecutionStatusView::showBlockedStatus() { showState(RunState::Blocked); }
void ExecutionStatusView::showNotRunningStatus() { showState(RunState::NotRunning); }

void ExecutionStatusView::showStatusPercentage(int percent) {
  // QProgressBar ignores values outside its range, so without the clamp 130 would leave the bar
  // where it was instead of filling it to 100.
  m_progressBar->setValue(std::clamp(percent, PROGRESS_MIN, PROGRESS_MAX));
}

// Leaves the run state alone; the owner reports the end of the run through showNotRunningStatus(),
// before or after this call.
void ExecutionStatusView::showFailedStatus(bool aborted) {
  m_outcome = aborted ? Outcome::Aborted : Outcome::Failed;
  updateDisplay();
}

void ExecutionStatusView::showProgressCleared() {
  m_outcome = Outcome::None;
  m_progressBar->setValue(PROGRESS_MIN);
  updateDisplay();
}

// The flag is also stored during a run and takes effect on the button once the state is
// NotRunning.
void ExecutionStatusView::showJsonErrorStatus(bool hasErrors) {
  if (hasErrors != m_jsonErrors) {
    m_jsonErrors = hasErrors;
    updateDisplay();
  }
}

void ExecutionStatusView::setButtonText(QString text) {
  m_buttonText = std::move(text);
  updateDisplay();
}

// Reads the button itself, so during a run this is "Abort" and not the text given to
// setButtonText().
QString ExecutionStatusView::buttonText() const { return m_button->text(); }
void ExecutionStatusView::setFromFile(const QString& text) { m_sourceFileLabel->setText(text); }
QString ExecutionStatusView::fromFile() const { return m_sourceFileLabel->text(); }
void ExecutionStatusView::setToFile(const QString& text) { m_targetFileLabel->setText(text); }
QString ExecutionStatusView::toFile() const { return m_targetFileLabel->text(); }

}  // namespace gui
