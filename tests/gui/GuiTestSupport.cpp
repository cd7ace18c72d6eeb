/*
 * Builds a complete main window for the tests and drives it through its own widgets, with scripted
 * dialogs and substituted programs. The window's parts get callbacks into the DialogRecorder and a
 * process controller that logs each start, so a test queues answers, clicks and then reads what
 * was recorded. Pages, buttons and texts are looked up in the widget tree at each call. The
 * callbacks and the controller keep plain pointers to the recorder and the list of starts, so both
 * must outlive the window.
 */
#include "GuiTestSupport.h"

#include "gui/EditView.h"
#include "gui/JSONEditWidget.h"
#include "gui/ScenarioDirectoryWidget.h"
#include "gui/TypeSelectorWidget.h"
#include "gui/tree/ResultsItemModel.h"
#include "gui/tree/SetupItemModel.h"
#include "gui/tree/SimulationItemModel.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTextBrowser>

namespace guitest {

QString readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void writeFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  // QVERIFY returns from this function only; the caller carries on after a failure and the test is
  // marked as failed.
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(content);
}

using namespace gui;

QString fakeProgram() { return TORREX_FAKE_PROGRAM; }

MessageBoxFunction DialogRecorder::messageBox() {
  // Captures the recorder by pointer, so it must not be moved or destroyed while a dialog function
  // is in use.
  return [this](QWidget* parent, QMessageBox::Icon icon, QString text, QString informativeText,
                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
    // Recorded before the answer is chosen, so boxes that fall back to their default button are
    // listed too.
    boxes.push_back({parent, icon, text, informativeText, buttons, defaultButton});
    if (answers.empty()) {
      return static_cast<int>(defaultButton);
    }
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  };
}

FolderFunction DialogRecorder::folderDialog() {
  return [this](QWidget*, const QString&) {
    // An empty path is what a cancelled folder dialog returns.
    if (folders.empty()) {
      return QString();
    }
    const QString folder = folders.front();
    folders.pop_front();
    return folder;
  };
}

RecordingProcessController::RecordingProcessController(std::vector<ProgramStart>* starts)
    : ProcessController(nullptr), substitute(fakeProgram()), m_starts(starts) {}

void RecordingProcessController::start(const QString& program, const QStringList& arguments) {
  // Logs the program that was asked for, not the one that runs in its place.
  m_starts->push_back({program, arguments});
  // Looked up by bare file name, so the folder the front end found the program in does not matter.
  const auto real = realPrograms.find(QFileInfo(program).fileName());
  ProcessController::start(real != realPrograms.end() ? real->second : substitute, arguments);
}

std::unique_ptr<JSONEditWidget> makeEditor(DialogRecorder& dialogs, std::unique_ptr<SimulationHardwareModel> hardware) {
  return std::make_unique<JSONEditWidget>(
      nullptr, std::make_unique<WelcomeScreen>(nullptr), std::make_unique<SetupEditView>(nullptr),
      std::make_unique<SetupItemModel>(nullptr), std::make_unique<SimulationEditView>(nullptr),
      std::make_unique<SimulationItemModel>(nullptr), std::make_unique<ResultsEditView>(nullptr),
      std::make_unique<ResultsItemModel>(nullptr), std::make_unique<StackedEditView>(nullptr),
      std::make_unique<SimulationHardwareView>(nullptr), std::move(hardware),
      std::make_unique<JSONEditMessenger>(nullptr, dialogs.messageBox()));
}

namespace {

// Each call makes a separate monitor with its own period, since every path that is watched takes
// ownership of one.
std::unique_ptr<PathValidityMonitor> monitor(int periodMs) {
  auto periodic = std::make_unique<PeriodicStatusMonitor>(nullptr);
  periodic->setRefreshInMs(periodMs);
  return std::make_unique<PathValidityMonitor>(nullptr, std::move(periodic));
}

}  // namespace

TestWindow::TestWindow(int monitorPeriodMs) {
  auto recording = std::make_unique<RecordingProcessController>(&starts);
  // Taken before the move below, which leaves recording null; the window's process controller then
  // owns the object.
  controller = recording.get();
  auto scenario = std::make_unique<ScenarioDirectoryWidget>(
      nullptr, std::make_unique<ScenarioDirectoryToolbar>(nullptr),
      std::make_unique<ScenarioDirectoryMessenger>(nullptr, dialogs.folderDialog(), dialogs.messageBox()),
      std::make_unique<FilePathGeneratorModel>(nullptr), std::make_unique<ScenarioDirectoryLock>(),
      monitor(monitorPeriodMs), monitor(monitorPeriodMs), monitor(monitorPeriodMs),
      std::make_unique<TorrexProcessesController>(nullptr, std::move(recording)), std::make_unique<JsonPersistor>());
  auto editor = makeEditor(dialogs);
  m_window = std::make_unique<MainWindow>(nullptr, std::make_unique<LogoToolbarWidget>(nullptr), std::move(scenario),
                                          std::make_unique<TypeSelectorWidget>(nullptr), std::move(editor));
}

void TestWindow::chooseDirectory(const QString& directory) {
  // The folder has to be queued before the click, because the click opens the dialog at once and
  // an empty queue would cancel it.
  dialogs.folders.push_back(directory);
  m_window->findChild<LoadScenarioButton*>()->click();
}

void TestWindow::clickSave() { m_window->findChild<SaveScenarioButton*>()->click(); }

EditView* TestWindow::page(ViewType type) {
  switch (type) {
    case ViewType::Setup:
      return m_window->findChild<SetupEditView*>();
    case ViewType::Simulation:
      return m_window->findChild<SimulationEditView*>();
    case ViewType::Results:
      return m_window->findChild<ResultsEditView*>();
    // The welcome page is no EditView and gives null. The helpers that look inside a page use the
    // result unchecked, so they must be called with Setup, Simulation or Results.
    case ViewType::Welcome:
      break;
  }
  return nullptr;
}

QPushButton* TestWindow::startButton(ViewType type) {
  return page(type)->findChild<ExecutionStatusView*>()->findChild<QPushButton*>();
}

QProgressBar* TestWindow::progressBar(ViewType type) { return page(type)->findChild<QProgressBar*>(); }

namespace {
// Finds the pane by its title; without a match the result is an empty text, just as for an empty
// pane.
QString paneText(EditView* page, const QString& title) {
  for (auto* pane : page->findChildren<TitledTextBrowser*>()) {
    if (pane->title() == title) {
      return pane->findChild<QTextBrowser*>()->toPlainText();
    }
  }
  return QString();
}
}  // namespace

QString TestWindow::consoleText(ViewType type) { return paneText(page(type), "Console Output"); }
QString TestWindow::errorText(ViewType type) { return paneText(page(type), "Error Output"); }

QPushButton* TestWindow::selectorButton(ViewType type) {
  // Indexed by the value of ViewType, so the order must follow that enumeration.
  static const char* const texts[] = {"TORREX", "Setup", "Simulation", "Results"};
  for (auto* button : m_window->findChildren<TypeSelectorButton*>()) {
    if (button->text() == texts[static_cast<int>(type)]) {
      return button;
    }
  }
  return nullptr;
}

int TestWindow::shownPage() {
  return m_window->findChild<StackedEditView*>()->findChild<QStackedWidget*>()->currentIndex();
}

QString TestWindow::shownDirectory() {
  return m_window->findChild<ScenarioPathView*>()->findChild<QLineEdit*>()->text();
}

bool TestWindow::waitForStop(ViewType type, int timeoutMs) {
  // qWaitFor keeps the event loop running, which the process signals need to arrive. It returns
  // false on a timeout, and true at once if the button does not read "Abort" yet, so the program
  // has to be started first.
  return QTest::qWaitFor([&]() { return startButton(type)->text() != "Abort"; }, timeoutMs);
}

}  // namespace guitest
