#pragma once

// What the front end's tests share: dialogs that answer from a script and record what
// they were asked, a process controller that records each start and runs the fake
// program in its place, and a main window built from such parts.

#include "gui/DialogFunctions.h"
#include "gui/JSONEditWidget.h"
#include "gui/MainWindow.h"
#include "gui/ProcessController.h"

#include <QByteArray>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace guitest {

// A file's text as UTF-8, empty when it cannot be read.
QString readAll(const QString& path);
// Writes content to path; a file that cannot be opened fails the running test.
void writeFile(const QString& path, const QByteArray& content);

struct MessageBoxCall {
  QWidget* parent;
  QMessageBox::Icon icon;
  QString text;
  QString informativeText;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton;
};

// Answers message boxes and folder dialogs from queues: a box without a queued answer
// gets its default button, a folder dialog without one is cancelled.
class DialogRecorder {
 public:
  gui::MessageBoxFunction messageBox();
  gui::FolderFunction folderDialog();

  std::vector<MessageBoxCall> boxes;
  std::deque<int> answers;
  std::deque<QString> folders;
};

struct ProgramStart {
  QString program;
  QStringList arguments;
};

// Records every start, then runs the fake program (or a missing one) with the same
// arguments.
class RecordingProcessController : public gui::ProcessController {
 public:
  explicit RecordingProcessController(std::vector<ProgramStart>* starts);
  void start(const QString& program, const QStringList& arguments) override;

  // The program run in place of the one asked for: the fake, or (when the file name
  // of the program asked for is found here) a real program.
  QString substitute;
  std::map<QString, QString> realPrograms;

 private:
  std::vector<ProgramStart>* m_starts;
};

// A main window whose dialogs, programs and monitor period the test controls.
class TestWindow {
 public:
  explicit TestWindow(int monitorPeriodMs = 10000);

  gui::MainWindow& window() { return *m_window; }
  void chooseDirectory(const QString& directory);
  void clickSave();
  gui::EditView* page(gui::ViewType type);
  QPushButton* startButton(gui::ViewType type);
  QProgressBar* progressBar(gui::ViewType type);
  QString consoleText(gui::ViewType type);
  QString errorText(gui::ViewType type);
  QPushButton* selectorButton(gui::ViewType type);
  int shownPage();
  QString shownDirectory();
  // Waits until no program runs (the start button of the page reads its own text).
  bool waitForStop(gui::ViewType type, int timeoutMs = 20000);

  DialogRecorder dialogs;
  std::vector<ProgramStart> starts;
  RecordingProcessController* controller = nullptr;

 private:
  std::unique_ptr<gui::MainWindow> m_window;
};

QString fakeProgram();

// The editor area with its standard pages and models, its boxes answered by dialogs.
std::unique_ptr<gui::JSONEditWidget> makeEditor(
    DialogRecorder& dialogs,
    std::unique_ptr<gui::SimulationHardwareModel> hardware = std::make_unique<gui::SimulationHardwareModel>());

}  // namespace guitest
