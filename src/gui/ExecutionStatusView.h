#pragma once

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QString>

#include <memory>

namespace gui {

enum class RunState { NotRunning, Running, Blocked };

// Progress bar, the files a program reads and writes, and its start/abort button.
// The class name is selected by the main window's style sheet: keep it.
class ExecutionStatusView : public QFrame {
  Q_OBJECT
 public:
  ExecutionStatusView(QWidget* parent, std::unique_ptr<QProgressBar> progressBar,
                      std::unique_ptr<QLabel> sourceFileLabel, std::unique_ptr<QLabel> targetFileLabel,
                      std::unique_ptr<QPushButton> button);
  explicit ExecutionStatusView(QWidget* parent);

  virtual void showRunningStatus();
  virtual void showBlockedStatus();
  virtual void showNotRunningStatus();
  virtual void showStatusPercentage(int percent);
  virtual void showJsonErrorStatus(bool hasErrors);
  // The last run did not end well: the bar keeps its value and says so until the next
  // start. An aborted run says it was aborted.
  virtual void showFailedStatus(bool aborted);
  // Back to the state of a new page: progress 0, no failure shown.
  virtual void showProgressCleared();

  void setButtonText(QString text);
  QString buttonText() const;
  void setFromFile(const QString& text);
  QString fromFile() const;
  void setToFile(const QString& text);
  QString toFile() const;

 signals:
  void startClicked();
  void stopClicked();

 private:
  void updateDisplay() const;
  void showState(RunState state);

  QString m_buttonText;
  QProgressBar* m_progressBar;
  QLabel* m_sourceFileLabel;
  QLabel* m_targetFileLabel;
  QPushButton* m_button;
  RunState m_state = RunState::NotRunning;
  bool m_jsonErrors = false;
  enum class Outcome { None, Failed, Aborted };
  Outcome m_outcome = Outcome::None;
};

}  // namespace gui
