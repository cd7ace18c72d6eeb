// Journeys through the real main window: dialogs answer from a script, child programs
// are the fake program, and the scenario directories are temporary.
#include "GuiTestSupport.h"
#include "TreeTestSupport.h"

#include "gui/JSONEditWidget.h"
#include "gui/ScenarioDirectoryLock.h"
#include "gui/SimulationHardwareView.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <sys/mount.h>
#include <sys/resource.h>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>

using namespace gui;
using guitest::readAll;
using guitest::TestWindow;
using guitest::writeFile;

namespace {

// A file that can't be opened gives the marker "<missing>" instead of an empty array, so a
// comparison can tell a vanished file from an empty one.
QByteArray readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The expected messages are built from the error number, so the tests do not depend on how the
// system words or translates its errors.
QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A small file system mounted over a directory while the object lives; none where the
// test may not mount one.
class SmallFileSystem {
 public:
  // Returns null when the mount is refused, for example without the needed privilege, so the
  // caller must check the result before it relies on the size limit. Whatever the directory held
  // before is hidden while the mount lasts.
  static std::unique_ptr<SmallFileSystem> mount(const QString& directory, const char* options) {
    const QByteArray path = QFile::encodeName(directory);
    if (::mount("tmpfs", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options) != 0) {
      return nullptr;
    }
    // std::make_unique can't reach the private constructor, hence the plain new. An object exists
    // only after a successful mount, so the destructor has something to unmount.
    return std::unique_ptr<SmallFileSystem>(new SmallFileSystem(path));
  }
  // MNT_DETACH takes the mount out of the directory tree at once, even if a file on it is still
  // open; a plain unmount would fail as busy and leave the mount behind.
  ~SmallFileSystem() { ::umount2(m_path.constData(), MNT_DETACH); }

 private:
  explicit SmallFileSystem(QByteArray path) : m_path(std::move(path)) {}
  QByteArray m_path;
};

// Fills the file system that holds the directory to its last byte.
void fillFileSystem(const QString& directory) {
  QFile filler(QDir(directory).absoluteFilePath("filler"));
  // Unbuffered, so that each write reaches the file system and its return value tells whether
  // there was room. With a buffer the loop could go on after the space had run out.
  QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
  const QByteArray block(4096, 'f');
  // A block that fits only in part returns a positive count and the loop tries once more; it ends
  // when not a single byte is accepted. The filler file stays in place and keeps the space taken.
  while (filler.write(block) > 0) {
  }
}

// Writes past `bytes` fail with "File too large" while the object lives, instead of
// ending the process.
class FileSizeLimit {
 public:
  // Both the limit and the signal handler belong to the whole process, so while this object lives
  // every file the test writes is affected. Keep its scope to the one step that should fail.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &m_earlier);
    // By default SIGXFSZ ends the process at the first write past the limit. Once it is ignored,
    // the write fails with EFBIG instead, so this must come before the limit is lowered.
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit changes. An unprivileged process may not raise a lowered hard limit
    // again, and then the destructor could not restore the earlier state.
    const rlimit limit{bytes, m_earlier.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit is lifted before the handler comes back; in the other order a write in between could
  // end the process.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_earlier);
    std::signal(SIGXFSZ, m_handler);
  }

 private:
  rlimit m_earlier{};
  void (*m_handler)(int) = nullptr;
};

// The command file with a comma after its last member, and where the parser stops:
// at the closing brace.
QByteArray withTrailingComma(const QByteArray& text, QString* where) {
  const int closing = text.lastIndexOf('}');
  int last = closing - 1;
  while (last >= 0 && QChar(text[last]).isSpace()) {
    --last;
  }
  QByteArray broken = text;
  broken.insert(last + 1, ',');
  // The inserted comma moved the brace one byte to the right.
  const int brace = closing + 1;
  const int line = broken.left(brace).count('\n') + 1;
  // Counts from the byte after the last line break before the brace. In a text without line breaks
  // lastIndexOf gives -1, the line starts at index 0, and the column is the brace's index plus
  // one.
  const int column = brace - (broken.lastIndexOf('\n', brace) + 1) + 1;
  *where = QString("line %1, column %2").arg(line).arg(column);
  return broken;
}

// Answers the file dialog that opens next: says where it opened, then chooses `file`,
// or cancels when `file` is empty.
void answerFileDialog(QString* openedIn, const QString& file) {
  // Opening the dialog blocks the caller in a nested event loop, so the answer has to come from a
  // timer armed beforehand. Call this before the action that opens the dialog, and keep `openedIn`
  // alive until the dialog has been answered.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, openedIn, file]() {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // The dialog is not open yet, or another modal widget is in front; the timer simply tries
    // again after 10 ms.
    if (dialog == nullptr) {
      return;
    }
    // The timer stops before the dialog is answered, so that one call gives one answer.
    // deleteLater postpones the deletion until control is back in an event loop, as the timer is
    // still running its own callback here.
    poll->deleteLater();
    poll->stop();
    *openedIn = dialog->directory().absolutePath();
    if (file.isEmpty()) {
      dialog->reject();
    } else {
      dialog->selectFile(file);
      // QFileDialog::accept() is protected, but it is a slot and can be called by name through the
      // meta-object.
      QMetaObject::invokeMethod(dialog, "accept");
    }
  });
  poll->start(10);
}

// The path the front end is expected to ask for: the directory of the running executable, which is
// the test itself here. Tests compare it with the recorded start, not with the program that is run
// in its place.
QString programBesideTheFrontEnd(const QString& name) {
  return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(name);
}

// The dam-break example's command files: a start button is enabled only while its
// file passes its schema.
void writeValidCommandFiles(const QString& directory) {
  // QFile::copy refuses to replace an existing file, so the directory must not hold these names
  // yet. A failed QVERIFY returns from this helper only; the calling test goes on but is marked as
  // failed.
  const QDir example(QStringLiteral(TORREX_TEST_SOURCE_DIR "/examples/dambreak"));
  for (const char* name : {"model.json", "simulation.json", "results.json"}) {
    QVERIFY(QFile::copy(example.absoluteFilePath(name), QDir(directory).absoluteFilePath(name)));
  }
}

const nlohmann::json& configuration(TestWindow& w, FileType type) {
  return w.window().findChild<JSONEditWidget*>()->configuration(type);
}

// The scenario the README runs: its command files and the inputs they name by relative
// paths, without the outputs of an earlier run made in place.
const char* const README_EXAMPLE = TORREX_SOURCE_DIR "/examples/river";

void copyReadmeExample(const QString& to) {
  const QDir example(README_EXAMPLE);
  const QStringList outputs = {"*.h5", "*.xdmf", "scenario_directory.lock"};
  const QStringList all = example.entryList(QDir::Files);
  const QStringList left = example.entryList(outputs, QDir::Files);
  // Guards against a wrong path: a directory that doesn't exist lists no files, and the loop below
  // would then copy nothing without any complaint.
  QVERIFY(all.contains("model.json"));
  for (const QString& name : all) {
    if (!left.contains(name)) {
      QVERIFY(QFile::copy(example.absoluteFilePath(name), QDir(to).absoluteFilePath(name)));
    }
  }
}

// The outputs at the start, every interval after it and at the end; an interval of 0
// writes the start and the end only.
int outputCount(const nlohmann::json& simulation) {
  // From 0 to 600 with an interval of 100 there are 6 whole intervals and 7 outputs. With an
  // interval of 250 the quotient is 2.4, so the outputs fall at 0, 250, 500 and, as one extra, at
  // the end: 4.
  const auto& time = simulation.at("SIMULATION").at("TIME");
  const double span = time.at("end").get<double>() - time.at("start").get<double>();
  const double interval = time.at("out").get<double>();
  if (interval <= 0.0) {
    return 2;
  }
  const double intervals = span / interval;
  // The tolerance absorbs rounding in the division: 0.3 / 0.1 gives slightly less than 3 in double
  // precision, and a bare floor would lose an output. The same tolerance below keeps such a
  // remainder from counting as an extra interval.
  const double whole = std::floor(intervals + 1e-9);
  return static_cast<int>(whole) + 1 + (intervals - whole > 1e-9 ? 1 : 0);
}

SimulationHardwareView& hardwarePanel(TestWindow& w) { return *w.window().findChild<SimulationHardwareView*>(); }

// Finds the build by the label the user sees. If no button carries it, QFAIL marks the test as
// failed but returns from this helper only.
void chooseBuild(TestWindow& w, const QString& label) {
  for (auto* button : hardwarePanel(w).findChildren<NonExclusiveRadioButton*>()) {
    if (button->text() == label) {
      button->click();
      return;
    }
  }
  QFAIL(qPrintable("no build " + label));
}

}  // namespace

// Each test builds its own window and temporary directories. The windows record the boxes they
// would show in `dialogs.boxes` and the programs they launch in `starts`; both lists grow through
// a test, so the expected sizes are running totals.
class Journeys : public QObject {
  Q_OBJECT
 private slots:
  // QtTest calls this before each test and each data row. Child programs inherit the environment,
  // so without the reset a mode such as "fail" or "wait" would leak into the next test.
  void init() { qputenv("TORREX_FAKE_MODE", "ok"); }

  void firstUseLocksAnEmptyDirectoryShowsSetupAndSavesTheDefaultCommandFiles() {
    QTemporaryDir dir;
    TestWindow w;
    QCOMPARE(w.window().windowTitle(), QString("TORREX"));
    const auto menus = w.window().menuBar()->actions();
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus[0]->text(), QString("&About"));
    QCOMPARE(menus[1]->text(), QString("&Help"));
    QVERIFY(w.selectorButton(ViewType::Welcome)->isEnabled());
    for (auto type : {ViewType::Setup, ViewType::Simulation, ViewType::Results}) {
      QVERIFY(!w.selectorButton(type)->isEnabled());
    }
    QCOMPARE(w.shownPage(), static_cast<int>(ViewType::Welcome));

    w.chooseDirectory(dir.path());
    // Choosing the directory takes the lock straight away, before anything is saved.
    QVERIFY(QFile::exists(QDir(dir.path()).absoluteFilePath("scenario_directory.lock")));
    QCOMPARE(w.shownDirectory(), dir.path());
    QCOMPARE(w.shownPage(), static_cast<int>(ViewType::Setup));
    QVERIFY(w.selectorButton(ViewType::Setup)->isChecked());
    QVERIFY(w.selectorButton(ViewType::Setup)->isEnabled());
    // Neither a setup file nor a results file exists in this new directory, so the pages of the
    // later stages can't be selected.
    QVERIFY(!w.selectorButton(ViewType::Simulation)->isEnabled());
    QVERIFY(!w.selectorButton(ViewType::Results)->isEnabled());

    w.clickSave();
    // Command files that are absent are no error: neither loading the empty directory nor the
    // first save shows a box.
    QVERIFY(w.dialogs.boxes.empty());
    QDir scenario(dir.path());
    // Compares the exact text, which fixes the format on disk: two spaces of indentation and no
    // line break at the end.
    QCOMPARE(readAll(scenario.absoluteFilePath("model.json")), QString("{\n  \"SETUP\": {}\n}"));
    QCOMPARE(readAll(scenario.absoluteFilePath("simulation.json")), QString("{\n  \"SIMULATION\": {}\n}"));
    QCOMPARE(readAll(scenario.absoluteFilePath("results.json")), QString("{\n  \"RESULTS\": {}\n}"));

    // The logo leads back to the welcome page.
    for (auto* button : w.window().findChild<LogoToolbarWidget*>()->findChildren<QToolButton*>()) {
      // QToolBar has an extension button of its own for items that don't fit; it is also a
      // QToolButton and must not be taken for the logo.
      if (button->objectName() != "qt_toolbar_ext_button") {
        button->click();
      }
    }
    QCOMPARE(w.shownPage(), static_cast<int>(ViewType::Welcome));
    QVERIFY(w.selectorButton(ViewType::Welcome)->isChecked());
  }

  void aSecondWindowAsksBeforeTakingALockedDirectoryAndCancelKeepsTheFirstLock() {
    QTemporaryDir dir;
    const QString lockPath = QDir(dir.path()).absoluteFilePath("scenario_directory.lock");
    // Held by pointer so that the first window can be destroyed inside the test, which is what
    // gives up its lock.
    auto first = std::make_unique<TestWindow>();
    first->chooseDirectory(dir.path());
    const QString lockContent = readAll(lockPath);

    TestWindow second;
    second.dialogs.answers = {QMessageBox::Cancel};
    second.chooseDirectory(dir.path());
    QCOMPARE(second.dialogs.boxes.size(), std::size_t(1));
    const auto& question = second.dialogs.boxes[0];
    QCOMPARE(question.icon, QMessageBox::Question);
    // Both windows live in this test process, so the application name and process ID recorded in
    // the lock are the test's own, and the holder counts as running.
    QCOMPARE(question.text, "The chosen scenario directory has been locked by the application '" +
                                QCoreApplication::applicationName() + "'.");
    QCOMPARE(question.informativeText, "The process ID of the locking application was " +
                                           QString::number(QCoreApplication::applicationPid()) +
                                           ", and it is still running: two windows would then work in this "
                                           "directory. Do you want to proceed?");
    QCOMPARE(question.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    // Taking a live window's directory must not happen by Return.
    QCOMPARE(question.defaultButton, QMessageBox::Cancel);
    QCOMPARE(second.shownDirectory(), QString());
    QCOMPARE(second.shownPage(), static_cast<int>(ViewType::Welcome));
    // The content is compared and not merely the file's existence, because a lock taken over by
    // the second window would also leave a file of this name.
    QCOMPARE(readAll(lockPath), lockContent);

    // Agreeing cannot break a lock that a live window holds: the error box follows.
    second.dialogs.answers = {QMessageBox::Ok};
    second.chooseDirectory(dir.path());
    // One box is left from the first attempt; the second adds the question at index 1 and the
    // error at index 2.
    QCOMPARE(second.dialogs.boxes.size(), std::size_t(3));
    QCOMPARE(second.dialogs.boxes[2].icon, QMessageBox::Critical);
    QCOMPARE(second.dialogs.boxes[2].text, QString("Locking the scenario directory failed."));
    QCOMPARE(second.dialogs.boxes[2].informativeText, QString("Please choose a different directory."));
    QCOMPARE(second.shownDirectory(), QString());
    QCOMPARE(readAll(lockPath), lockContent);

    first.reset();
    QVERIFY(!QFile::exists(lockPath));
  }

  void anotherDirectoryIsTakenOnlyAfterConfirmationAndMovesTheLock() {
    QTemporaryDir first;
    QTemporaryDir second;
    // Valid JSON without a SETUP object. Loading this directory later produces a warning of its
    // own, which shows that the switch really took place.
    writeFile(QDir(second.path()).absoluteFilePath("model.json"), "[]");
    const QString firstLock = QDir(first.path()).absoluteFilePath("scenario_directory.lock");
    const QString secondLock = QDir(second.path()).absoluteFilePath("scenario_directory.lock");
    TestWindow w;
    w.chooseDirectory(first.path());
    QVERIFY(w.dialogs.boxes.empty());
    // Only unsaved edits are worth a question.
    auto& setup = dynamic_cast<JsonItemModel&>(*w.page(ViewType::Setup)->model());
    // Adding an item through the model leaves the window with an unsaved edit, which the question
    // below depends on.
    QVERIFY(setup.addItem(setup.root(0), "simulation_name").isValid());

    w.dialogs.answers = {QMessageBox::Cancel};
    w.chooseDirectory(second.path());
    QCOMPARE(w.dialogs.boxes.size(), std::size_t(1));
    QCOMPARE(w.dialogs.boxes[0].text, QString("All unsaved changes will be discarded if a different scenario "
                                              "directory is selected."));
    // The question comes before the folder chooser: after Cancel the scripted folder is still
    // unused. It is cleared so that the next click finds no folder waiting.
    QCOMPARE(w.dialogs.folders.size(), std::size_t(1));
    w.dialogs.folders.clear();
    w.window().findChild<LoadScenarioButton*>()->click();
    QCOMPARE(w.dialogs.boxes.size(), std::size_t(2));
    QCOMPARE(w.shownDirectory(), first.path());
    QVERIFY(QFile::exists(firstLock));

    // Choosing the directory that is already open asks as well, and the edit stays unsaved
    // afterwards.
    w.chooseDirectory(first.path());
    QCOMPARE(w.dialogs.boxes.size(), std::size_t(3));

    w.chooseDirectory(second.path());
    // The switch adds two boxes: the question about the unsaved edit at index 3 and the failed
    // import of the second directory's setup file at index 4.
    QCOMPARE(w.dialogs.boxes.size(), std::size_t(5));
    QCOMPARE(w.dialogs.boxes[4].text, QString("Importing the setup configuration file failed because the "
                                              "\"SETUP\" object is missing."));
    QCOMPARE(w.shownDirectory(), second.path());
    QVERIFY(QFile::exists(secondLock));
    QVERIFY(!QFile::exists(firstLock));
  }

  void brokenCommandFilesAreReportedAndReplacedByDefaults() {
    QTemporaryDir dir;
    QDir scenario(dir.path());
    writeFile(scenario.absoluteFilePath("model.json"), "{");
    // Three files, but two boxes: this one parses and has its base object, so it is loaded as it
    // is, even though it sets a single value.
    writeFile(scenario.absoluteFilePath("simulation.json"), R"({"SIMULATION": {"TIME": {"end": 60}}})");
    // EXPORT stands at the top level instead of inside RESULTS, so the parser accepts the text and
    // the check for the base object refuses it.
    writeFile(scenario.absoluteFilePath("results.json"), R"({"EXPORT": []})");
    TestWindow w;
    w.chooseDirectory(dir.path());
    QCOMPARE(w.dialogs.boxes.size(), std::size_t(2));
    QCOMPARE(w.dialogs.boxes[0].icon, QMessageBox::Warning);
    QCOMPARE(w.dialogs.boxes[0].text, QString("Parsing the setup configuration file failed."));
    // The place of the error, and that the file is kept.
    QCOMPARE(w.dialogs.boxes[0].informativeText,
             QString("Error: line 1, column 2: syntax error while parsing object key - unexpected end of input; "
                     "expected string literal.\nA default setup configuration will be loaded. The file is not "
                     "overwritten unless you agree to it when saving."));
    QCOMPARE(w.dialogs.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(w.dialogs.boxes[1].text, QString("Importing the results configuration file failed because the "
                                              "\"RESULTS\" object is missing."));
    QCOMPARE(w.dialogs.boxes[1].informativeText, QString("A default results configuration will be loaded."));
    // The three files are handled independently: two fall back to defaults while the simulation
    // configuration keeps the value from its file.
    QVERIFY(configuration(w, FileType::Setup) == nlohmann::json::parse(R"({"SETUP": {}})"));
    QVERIFY(configuration(w, FileType::Simulation) ==
            nlohmann::json::parse(R"({"SIMULATION": {"TIME": {"end": 60}}})"));
    QVERIFY(configuration(w, FileType::Results) == nlohmann::json::parse(R"({"RESULTS": {}})"));
    // Nothing reaches the disk before the user saves.
    QCOMPARE(readAll(scenario.absoluteFilePath("model.json")), QString("{"));
  }

  void writeRunAndExportStartTheProgramsWithTheirArgumentsInTheScenarioDirectory() {
    QTemporaryDir dir;
    // The child program reports its working directory with symbolic links resolved. The canonical
    // path makes the comparison hold where the temporary directory is reached through a link.
    const QDir scenario(QDir(dir.path()).canonicalPath());
    writeValidCommandFiles(scenario.path());
    TestWindow w;
    w.chooseDirectory(scenario.path());
    // Attached before the click, so that no progress value is missed; the list further down
    // expects exactly 40 and 100.
    QSignalSpy setupProgress(w.progressBar(ViewType::Setup), &QProgressBar::valueChanged);

    w.startButton(ViewType::Setup)->click();
    QCOMPARE(w.starts.size(), std::size_t(1));
    QCOMPARE(w.starts[0].program, programBesideTheFrontEnd("QZv3_Velmaro_setup"));
    QCOMPARE(w.starts[0].arguments, QStringList({"--file", scenario.absoluteFilePath("model.json"), "--output",
                                                 scenario.absoluteFilePath("setup.h5")}));
    // The start button doubles as the abort button while its program runs, and the other two
    // stages are blocked for that time.
    QCOMPARE(w.startButton(ViewType::Setup)->text(), QString("Abort"));
    QVERIFY(!w.startButton(ViewType::Simulation)->isEnabled());
    QVERIFY(!w.startButton(ViewType::Results)->isEnabled());
    QVERIFY(w.waitForStop(ViewType::Setup));
    QVERIFY(QFile::exists(scenario.absoluteFilePath("model.json")));
    // The working directory matters because the export below is given a bare file name.
    QVERIFY(w.consoleText(ViewType::Setup).contains("cwd=" + scenario.path() + "\n"));
    QVERIFY(w.consoleText(ViewType::Setup).contains(" -> Progress: 40/100"));
    QVERIFY(w.errorText(ViewType::Setup).contains("fake diagnostics on standard error"));
    QVERIFY(w.consoleText(ViewType::Simulation).isEmpty());
    QList<int> values;
    for (const auto& signal : setupProgress) {
      values << signal[0].toInt();
    }
    QCOMPARE(values, QList<int>({40, 100}));
    // The setup file is noticed when the program ends, not at the next poll.
    QVERIFY(w.selectorButton(ViewType::Simulation)->isEnabled());
    QVERIFY(w.startButton(ViewType::Simulation)->isEnabled());

    w.startButton(ViewType::Simulation)->click();
    QCOMPARE(w.starts.size(), std::size_t(2));
    QCOMPARE(w.starts[1].program, programBesideTheFrontEnd("QZv3_Velmaro_omp"));
    // One core is the window's choice when the hardware panel is left alone. Both the command file
    // and the setup file are passed as absolute paths.
    QCOMPARE(w.starts[1].arguments, QStringList({"--progress", "--file", scenario.absoluteFilePath("simulation.json"),
                                                 "--runfile", scenario.absoluteFilePath("setup.h5"), "--output",
                                                 scenario.absoluteFilePath("results.h5"), "--nthreads", "1"}));
    QVERIFY(!w.startButton(ViewType::Setup)->isEnabled());
    QVERIFY(w.waitForStop(ViewType::Simulation));
    QCOMPARE(w.progressBar(ViewType::Simulation)->value(), 100);
    QVERIFY(w.selectorButton(ViewType::Results)->isEnabled());

    w.startButton(ViewType::Results)->click();
    QCOMPARE(w.starts.size(), std::size_t(3));
    QCOMPARE(w.starts[2].program, programBesideTheFrontEnd("QZv3_Velmaro_results"));
    // `results.h5` is passed by name only and is found through the working directory, unlike the
    // other paths, which are absolute.
    QCOMPARE(w.starts[2].arguments, QStringList({"--file", scenario.absoluteFilePath("results.json"), "--results",
                                                 "results.h5", "--output", scenario.absoluteFilePath("results.xdmf")}));
    QVERIFY(w.waitForStop(ViewType::Results));
    QCOMPARE(w.progressBar(ViewType::Results)->value(), 100);
    QVERIFY(QFile::exists(scenario.absoluteFilePath("results.xdmf")));
    for (auto type : {ViewType::Setup, ViewType::Simulation, ViewType::Results}) {
      QVERIFY(w.startButton(type)->isEnabled());
    }
  }

  void theReadmeExampleRunsThroughWriteRunAndExportAndTheViewerOpensEveryOutput() {
    QTemporaryDir dir;
    const QDir scenario(dir.path());
    copyReadmeExample(scenario.path());
    TestWindow w;
    // Maps the names the front end asks for to the executables built with the tests, so this
    // journey runs the actual programs and not the fake one.
    w.controller->realPrograms = {{"QZv3_Velmaro_setup", TORREX_SETUP_PROGRAM},
                                  {"QZv3_Velmaro_omp", TORREX_OMP_PROGRAM},
                                  {"QZv3_Velmaro_results", TORREX_RESULTS_PROGRAM}};
    w.chooseDirectory(scenario.path());
    QVERIFY(w.dialogs.boxes.empty());
    // The flood wave takes two hours; its first ten minutes, set in the tree, keep
    // the run short. Run saves the file before the program starts.
    QAbstractItemModel& simulation = *w.page(ViewType::Simulation)->model();
    // The typed text is parsed as JSON, so "600.0" is stored as a number. The edit is not saved
    // here; starting the simulation does that.
    QVERIFY(simulation.setData(guitest::itemAt(simulation, "SIMULATION/TIME/end", 1), "600.0"));
    // The order is fixed by the data: the simulation reads setup.h5 and the export reads
    // results.h5. Each step therefore has to finish and leave its output before the next one
    // starts.
    const struct {
      ViewType page;
      const char* output;
    } steps[] = {
        {ViewType::Setup, "setup.h5"}, {ViewType::Simulation, "results.h5"}, {ViewType::Results, "results.xdmf"}};
    for (const auto& step : steps) {
      QVERIFY(w.startButton(step.page)->isEnabled());
      w.startButton(step.page)->click();
      // Real computations need far longer than the fake program, hence the limit of two minutes.
      QVERIFY(w.waitForStop(step.page, 120000));
      QVERIFY2(w.consoleText(step.page).contains("TORREX successfully processed all necessary jobs!"),
               qPrintable(w.consoleText(step.page) + w.errorText(step.page)));
      QCOMPARE(w.progressBar(step.page)->value(), 100);
      QVERIFY(QFile::exists(scenario.absoluteFilePath(step.output)));
    }
    // The window's first choice: the OpenMP double-precision build on one core.
    QCOMPARE(w.starts[1].program, programBesideTheFrontEnd("QZv3_Velmaro_omp"));
    QCOMPARE(w.starts[1].arguments.mid(w.starts[1].arguments.size() - 2), QStringList({"--nthreads", "1"}));
    QVERIFY(w.consoleText(ViewType::Simulation).contains(" -> Progress: 50/100, dt = "));
    QVERIFY(QFile::exists(scenario.absoluteFilePath("results_aux.h5")));
    QVERIFY(w.selectorButton(ViewType::Results)->isEnabled());

    // ParaView's reader, in a child process, finds every output with the stored values.
    QProcess viewer;
    viewer.setWorkingDirectory(scenario.path());
    // The file names are relative and resolve against the scenario directory set above.
    viewer.start("pvpython", {TORREX_SOURCE_DIR "/tests/results/check_xdmf.py", "results.xdmf", "results.h5",
                              "results_aux.h5", "water_surface", "water_depth", "flow_velocity"});
    QVERIFY2(viewer.waitForFinished(120000), qPrintable(viewer.errorString()));
    // Standard error is joined to the output so that a reader that fails explains itself in the
    // test's message.
    const QString said = viewer.readAllStandardOutput() + viewer.readAllStandardError();
    // Derived from the configuration the run used, including the shortened end time, so a changed
    // output interval in the example needs no change here.
    const int outputs = outputCount(configuration(w, FileType::Simulation));
    QVERIFY2(said.contains(QString("OK %1 3").arg(outputs)), qPrintable(said));
  }

  void everyBuildAndPrecisionStartsItsOwnProgramWithTheCoreCount_data() {
    QTest::addColumn<QString>("build");
    QTest::addColumn<QString>("precision");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("threads");
    // Untouched, the window runs the OpenMP double build on one core.
    QTest::newRow("as the window starts") << QString() << QString() << "QZv3_Velmaro_omp"
                                          << "1";
    // Each entry holds the button's label, the part of the program name that stands for the build,
    // and a short name for the test row.
    const char* const builds[][3] = {
        {"Single-threaded on CPU", "seq", "sequential"},
        {"Multi-threaded on CPU (recommended)", "omp", "OpenMP"},
        {"GPU only", "cuda", "GPU only"},
        {"GPU, single-threaded on CPU (recommended)", "cudaC", "GPU with a sequential host"},
        {"GPU, multi-threaded on CPU", "cudaO", "GPU with OpenMP on the host"},
    };
    // The core count reaches every build, also those that do not run threads.
    for (const auto& build : builds) {
      for (const char* precision : {"Double", "Single"}) {
        // Double precision is the unmarked case. "GPU, multi-threaded on CPU" with Single gives
        // QZv3_Velmaro_cudaO_single. Five builds in two precisions make ten rows, besides the
        // untouched one.
        const QString suffix = QString(precision) == "Single" ? "_single" : "";
        QTest::addRow("%s, %s", build[2], precision)
            << build[0] << precision << QString("QZv3_Velmaro_") + build[1] + suffix << "4";
      }
    }
  }

  void everyBuildAndPrecisionStartsItsOwnProgramWithTheCoreCount() {
    QFETCH(QString, build);
    QFETCH(QString, precision);
    QFETCH(QString, program);
    QFETCH(QString, threads);
    QTemporaryDir dir;
    QTemporaryDir programs;
    const QDir scenario(QDir(dir.path()).canonicalPath());
    writeValidCommandFiles(scenario.path());
    writeFile(scenario.absoluteFilePath("setup.h5"), "stands in for a setup file");
    // Only a program of the right name says its name and arguments.
    const QString standIn = QDir(programs.path()).absoluteFilePath(program);
    // The fake program is reached through a link that bears the expected name, and it reports the
    // name it was started under. Only this one name is mapped, so a wrong choice can't produce the
    // expected console line.
    QVERIFY(QFile::link(guitest::fakeProgram(), standIn));
    TestWindow w;
    w.controller->realPrograms = {{program, standIn}};
    w.chooseDirectory(scenario.path());
    // The number of cores and the precision are set before the build is chosen, and the start
    // below has to carry all three choices.
    if (!build.isEmpty()) {
      hardwarePanel(w).findChild<QSpinBox*>()->setValue(threads.toInt());
      hardwarePanel(w).findChild<QComboBox*>()->setCurrentText(precision);
      chooseBuild(w, build);
    }
    QVERIFY(w.startButton(ViewType::Simulation)->isEnabled());
    w.startButton(ViewType::Simulation)->click();
    QVERIFY(w.waitForStop(ViewType::Simulation));

    const QStringList arguments = {"--progress",
                                   "--file",
                                   scenario.absoluteFilePath("simulation.json"),
                                   "--runfile",
                                   scenario.absoluteFilePath("setup.h5"),
                                   "--output",
                                   scenario.absoluteFilePath("results.h5"),
                                   "--nthreads",
                                   threads};
    QCOMPARE(w.starts.size(), std::size_t(1));
    // `starts` holds what the front end asked for, while the console text below holds what the
    // started program itself received. Checking both covers the way from one to the other.
    QCOMPARE(w.starts[0].program, programBesideTheFrontEnd(program));
    QCOMPARE(w.starts[0].arguments, arguments);
    const QString console = w.consoleText(ViewType::Simulation);
    QVERIFY2(console.contains("program=" + program + "\n"), qPrintable(console));
    QVERIFY2(console.contains("args=" + arguments.join('|') + "\n"), qPrintable(console));
    QCOMPARE(w.progressBar(ViewType::Simulation)->value(), 100);
  }

  void aGpuBuildOnAMachineWithoutAGpuShowsTheProgramsMessageAndTheRunAsFailed() {
    QTemporaryDir dir;
    const QDir scenario(dir.path());
    copyReadmeExample(scenario.path());
    TestWindow w;
    // The setup stage runs the real program, so the simulation is given a genuine setup file and
    // can fail for no other reason than the absence of a GPU.
    w.controller->realPrograms = {{"QZv3_Velmaro_setup", TORREX_SETUP_PROGRAM}};
#ifdef TORREX_CUDA_PROGRAM
    w.controller->realPrograms["QZv3_Velmaro_cuda"] = TORREX_CUDA_PROGRAM;
#else
    // Where the GPU build is not made, a stand-in of its name ends as it does on a
    // machine without a GPU.
    QTemporaryDir programs;
    const QString standIn = QDir(programs.path()).absoluteFilePath("QZv3_Velmaro_cuda");
    QVERIFY(QFile::link(guitest::fakeProgram(), standIn));
    w.controller->realPrograms["QZv3_Velmaro_cuda"] = standIn;
#endif
    w.chooseDirectory(scenario.path());
    w.startButton(ViewType::Setup)->click();
    QVERIFY(w.waitForStop(ViewType::Setup));
    QVERIFY(QFile::exists(scenario.absoluteFilePath("setup.h5")));

    qputenv("TORREX_FAKE_MODE", "nogpu");
    chooseBuild(w, "GPU only");
    QSignalSpy progress(w.progressBar(ViewType::Simulation), &QProgressBar::valueChanged);
    w.startButton(ViewType::Simulation)->click();
    QVERIFY(w.waitForStop(ViewType::Simulation, 60000));
    QCOMPARE(w.starts.back().program, programBesideTheFrontEnd("QZv3_Velmaro_cuda"));
    const QString errors = w.errorText(ViewType::Simulation);
    const QString failed = "The program QZv3_Velmaro_cuda ended with exit status 1.";
    QVERIFY2(errors.contains(failed), qPrintable(errors));
    // The front end's own sentence contains "cuda" in the program name and would satisfy the
    // case-insensitive pattern below. It is removed first, so that the match has to come from the
    // program's message.
    const QString programsOwn = QString(errors).remove(failed);
    QVERIFY2(programsOwn.contains(QRegularExpression("GPU|CUDA", QRegularExpression::CaseInsensitiveOption)),
             qPrintable(errors));
    // Progress may move before the failure, but it must not reach 100 at any moment, not even
    // briefly.
    for (const auto& signal : progress) {
      QVERIFY(signal[0].toInt() != 100);
    }
    QVERIFY(!QFile::exists(scenario.absoluteFilePath("results.h5")));
    // The results page stays closed because no results file was written, while the start button is
    // free again for another attempt with a different build.
    QVERIFY(!w.selectorButton(ViewType::Results)->isEnabled());
    QVERIFY(w.startButton(ViewType::Simulation)->isEnabled());
  }

  void aCommandFileNestedDeeperThanTheValidatorWalksIsRefusedWithAClearMessage() {
    // Far beyond the limit of 256 levels that the message names. Code that calls itself once per
    // level could exhaust the stack at this depth.
    const int levels = 100000;
    QTemporaryDir dir;
    const QDir scenario(dir.path());
    // The brackets are balanced, so the text is valid JSON and its depth is the only ground for
    // refusing it.
    writeFile(scenario.absoluteFilePath("model.json"),
              "{\"SETUP\": {\"deep\": " + QByteArray(levels, '[') + QByteArray(levels, ']') + "}}");
    TestWindow w;
    w.chooseDirectory(scenario.path());
    QCOMPARE(w.dialogs.boxes.size(), std::size_t(1));
    QCOMPARE(w.dialogs.boxes[0].icon, QMessageBox::Warning);
    QCOMPARE(w.dialogs.boxes[0].text, QString("Parsing the setup configuration file failed because its arrays "
                                              "and objects are nested deeper than 256 levels."));
    QCOMPARE(w.dialogs.boxes[0].informativeText, QString("A default setup configuration will be loaded."));
    QVERIFY(configuration(w, FileType::Setup) == nlohmann::json::parse(R"({"SETUP": {}})"));
    // Expanding the tree walks the configuration that was loaded; it must be the small default and
    // not the deep document.
    w.page(ViewType::Setup)->findChild<QTreeView*>()->expandAll();
    QCOMPARE(w.shownPage(), static_cast<int>(ViewType::Setup));
  }

  void abortKillsTheRunningProgramAndReleasesThePages() {
    QTemporaryDir dir;
    writeValidCommandFiles(dir.path());
    TestWindow w;
    w.chooseDirectory(dir.path());
    // In this mode the fake program reports 40 percent and then stays alive, which gives the test
    // a running program to abort.
    qputenv("TORREX_FAKE_MODE", "wait");
    w.startButton(ViewType::Setup)->click();
    // Waits until the program has reported progress, so that the abort hits a process that is
    // really running and not one still starting.
    QTRY_COMPARE_WITH_TIMEOUT(w.progressBar(ViewType::Setup)->value(), 40, 10000);
    QVERIFY(!w.startButton(ViewType::Simulation)->isEnabled());
    QVERIFY(!w.startButton(ViewType::Results)->isEnabled());
    QCOMPARE(w.startButton(ViewType::Setup)->text(), QString("Abort"));
    w.startButton(ViewType::Setup)->click();
    QVERIFY(w.waitForStop(ViewType::Setup, 5000));
    // The bar keeps the value reached and says so in its text, so an aborted run can't be mistaken
    // for a finished one.
    QCOMPARE(w.progressBar(ViewType::Setup)->value(), 40);
    QCOMPARE(w.progressBar(ViewType::Setup)->text(), QString("Aborted at 40%"));
    QVERIFY(w.errorText(ViewType::Setup).contains(" was aborted.\n"));
    QCOMPARE(w.startButton(ViewType::Setup)->text(), QString("Write"));
    for (auto type : {ViewType::Setup, ViewType::Simulation, ViewType::Results}) {
      QVERIFY(w.startButton(type)->isEnabled());
    }
    // Start buttons and page selectors follow different rules: a start button needs a command file
    // that passes its schema, while the simulation page also needs the setup file, which the
    // aborted program did not write.
    QVERIFY(!w.selectorButton(ViewType::Simulation)->isEnabled());
  }

  void aProgramThatFailsCrashesOrIsMissingShowsAsFailed_data() {
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QString>("message");
    QTest::newRow("exit status 1") << QByteArray("fail") << false << QString(" ended with exit status 1.\n");
    QTest::newRow("crash") << QByteArray("crash") << false << QString(" crashed.\n");
    // The expected text stops before the reason, because that part is supplied by the system.
    QTest::newRow("missing program") << QByteArray("ok") << true
                                     << QString("The program QZv3_Velmaro_setup could not be started: ");
  }

  void aProgramThatFailsCrashesOrIsMissingShowsAsFailed() {
    QFETCH(QByteArray, mode);
    QFETCH(bool, missing);
    QFETCH(QString, message);
    QTemporaryDir dir;
    writeValidCommandFiles(dir.path());
    TestWindow w;
    w.chooseDirectory(dir.path());
    qputenv("TORREX_FAKE_MODE", mode);
    if (missing) {
      // Points the start at a path inside a directory that doesn't exist, so no process comes into
      // being at all. The wait below must still end.
      w.controller->substitute = QDir(dir.path()).absoluteFilePath("missing/QZv3_Velmaro_setup");
    }
    QSignalSpy progress(w.progressBar(ViewType::Setup), &QProgressBar::valueChanged);
    w.startButton(ViewType::Setup)->click();
    QVERIFY(w.waitForStop(ViewType::Setup));
    QVERIFY2(w.errorText(ViewType::Setup).contains(message), qPrintable(w.errorText(ViewType::Setup)));
    for (const auto& signal : progress) {
      QVERIFY(signal[0].toInt() != 100);
    }
    // The loop above sees changes only; this also covers a run in which the bar did not move.
    QVERIFY(w.progressBar(ViewType::Setup)->value() != 100);
    // Marked, not left grey at its last value.
    QVERIFY2(w.progressBar(ViewType::Setup)->text().startsWith("Failed at "),
             qPrintable(w.progressBar(ViewType::Setup)->text()));
    QVERIFY(w.progressBar(ViewType::Setup)->isEnabled());
    QVERIFY(w.startButton(ViewType::Setup)->isEnabled());
    QVERIFY(!w.selectorButton(ViewType::Simulation)->isEnabled());
  }

  void anotherScenarioDirectoryShowsNothingOfThePreviousOnesRuns() {
    QTemporaryDir first;
    QTemporaryDir second;
    writeValidCommandFiles(first.path());
    writeValidCommandFiles(second.path());
    TestWindow w;
    w.chooseDirectory(first.path());
    qputenv("TORREX_FAKE_MODE", "fail");
    w.startButton(ViewType::Setup)->click();
    QVERIFY(w.waitForStop(ViewType::Setup));
    // Makes sure that the first directory's run left text and progress behind. Without that, the
    // empty page after the switch would prove nothing.
    QVERIFY(!w.consoleText(ViewType::Setup).isEmpty());
    QCOMPARE(w.progressBar(ViewType::Setup)->value(), 40);

    w.chooseDirectory(second.path());
    QCOMPARE(w.shownDirectory(), second.path());
    QVERIFY(w.consoleText(ViewType::Setup).isEmpty());
    QVERIFY(w.errorText(ViewType::Setup).isEmpty());
    // The page is back to a single tab, as before a program ran.
    QCOMPARE(w.page(ViewType::Setup)->findChild<QTabWidget*>()->count(), 1);
    QCOMPARE(w.progressBar(ViewType::Setup)->value(), 0);
    QCOMPARE(w.progressBar(ViewType::Setup)->text(), QString("0%"));
  }

  void aDeletedDirectoryShowsTheWarningAndRefusesToSave() {
    // Passed to the window as the period of its directory check, so that the deletion is noticed
    // within the test's time limits.
    const int shortPeriodMs = 100;
    QTemporaryDir parent;
    // A subdirectory is used so that it can be deleted while the temporary directory around it
    // stays under the control of QTemporaryDir.
    const QString path = QDir(parent.path()).absoluteFilePath("scenario");
    QVERIFY(QDir().mkpath(path));
    writeValidCommandFiles(path);
    TestWindow w(shortPeriodMs);
    w.chooseDirectory(path);
    auto* line = w.window().findChild<ScenarioPathView*>()->findChild<QLineEdit*>();
    QVERIFY(line->actions().isEmpty());

    QVERIFY(QDir(path).removeRecursively());
    QTRY_COMPARE_WITH_TIMEOUT(line->actions().size(), 1, 2000);
    QCOMPARE(line->actions()[0]->toolTip(), QString("This directory does not exist."));
    // Lets about three further checks pass: each of them finds the directory missing again, and
    // none may add a second warning icon.
    QTest::qWait(3 * shortPeriodMs);
    QCOMPARE(line->actions().size(), 1);
    QCOMPARE(w.shownPage(), static_cast<int>(ViewType::Setup));
    QVERIFY(!w.selectorButton(ViewType::Setup)->isEnabled());

    // Starting a program saves its command file first. The save fails here, so the program must
    // not be started.
    w.startButton(ViewType::Setup)->click();
    QCOMPARE(w.dialogs.boxes.size(), std::size_t(1));
    QCOMPARE(w.dialogs.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(w.dialogs.boxes[0].text, QString("Saving the setup configuration file failed."));
    QCOMPARE(w.dialogs.boxes[0].informativeText,
             QDir(path).absoluteFilePath("model.json") + " could not be written: " + systemReason(ENOENT) + ".");
    QVERIFY(w.starts.empty());
    // The failed save must not bring the deleted directory back.
    QVERIFY(!QFile::exists(path));
  }

  void savingBeforeADirectoryIsChosenIsRefused() {
    QTemporaryDir cwd;
    const QString before = QDir::currentPath();
    // An empty working directory serves as a trap: if a save without a scenario directory used
    // bare file names, the files would land here and the last check would find them.
    QDir::setCurrent(cwd.path());
    TestWindow w;
    w.clickSave();
    // Restored before the checks, because a failing QCOMPARE leaves the test at once and later
    // tests would then run in a directory that has been removed.
    QDir::setCurrent(before);
    // One message for the three files.
    QCOMPARE(w.dialogs.boxes.size(), std::size_t(1));
    QCOMPARE(w.dialogs.boxes[0].text, QString("Saving the command files failed."));
    QCOMPARE(w.dialogs.boxes[0].informativeText, QString("Please choose a scenario directory first."));
    QVERIFY(QDir(cwd.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
  }

  void theWindowOpensAtASizeThatShowsTheThreeTreeColumns() {
    // 1280 by 800 is the upper bound on a large screen; where the screen is smaller, its own size
    // is taken, as in the next line.
    QCOMPARE(initialWindowSize(QSize(1920, 1080)), QSize(1280, 800));
    QCOMPARE(initialWindowSize(QSize(1024, 700)), QSize(1024, 700));
    QTemporaryDir dir;
    copyReadmeExample(dir.path());
    TestWindow w;
    QCOMPARE(w.window().size(), initialWindowSize(QGuiApplication::primaryScreen()->availableGeometry().size()));
    w.chooseDirectory(dir.path());
    // The size is set explicitly so that the column widths don't depend on the screen the test
    // runs on. The columns get their final layout once the window is shown.
    w.window().resize(initialWindowSize(QSize(1920, 1080)));
    w.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window()));
    auto* tree = w.page(ViewType::Setup)->findChild<QTreeView*>();
    // Collapsed rows have no part in the size hint, so the longest names and values have to be
    // visible first.
    tree->expandAll();
    // sizeHintForColumn is protected in QTreeView but public in its base class, so it is called
    // through a base pointer.
    const QAbstractItemView* view = tree;
    // Every name and value of the example shows in full, and no column is squeezed.
    for (int column : {0, 1}) {
      QVERIFY2(view->sizeHintForColumn(column) <= tree->columnWidth(column),
               qPrintable(QString("column %1: %2 > %3")
                              .arg(column)
                              .arg(view->sizeHintForColumn(column))
                              .arg(tree->columnWidth(column))));
    }
    QVERIFY(tree->columnWidth(2) >= tree->columnWidth(0));
  }

  // --- the user's work on disk ------------------------------------------------------------
  void aSaveThatCannotBeWrittenIsReportedWithTheSystemsReasonAndKeepsTheFile_data() {
    QTest::addColumn<bool>("fullFileSystem");
    QTest::newRow("full file system") << true;
    QTest::newRow("file size limit") << false;
  }

  void aSaveThatCannotBeWrittenIsReportedWithTheSystemsReasonAndKeepsTheFile() {
    QFETCH(bool, fullFileSystem);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).absoluteFilePath("scenario");
    QVERIFY(QDir().mkpath(path));
    // Declared after the temporary directory and therefore destroyed before it: the file system is
    // unmounted first, and only then is the directory removed.
    std::unique_ptr<SmallFileSystem> mounted;
    if (fullFileSystem) {
      // Mounted before the command files are written, so that they lie on the small file system
      // and not beneath it.
      mounted = SmallFileSystem::mount(path, "size=64k");
      if (!mounted) {
        QSKIP("mounting a file system is not permitted here; the file size limit stands in for it");
      }
    }
    writeValidCommandFiles(path);
    const QString model = QDir(path).absoluteFilePath("model.json");
    const QByteArray before = readBytes(model);
    {
      // The inner block ends the window's life before the unmount, while its lock file can still
      // be removed.
      TestWindow w;
      w.chooseDirectory(path);
      // Larger than the file and all the room left, so that no way of writing it fits.
      QAbstractItemModel& setup = *w.page(ViewType::Setup)->model();
      // The text is not valid JSON, so it is stored as a string. With 12000 characters the new
      // file exceeds the limit of 4096 bytes used in the other row.
      QVERIFY(setup.setData(guitest::itemAt(setup, "SETUP/simulation_name", 1), QString(12000, 'x')));
      QString reason;
      if (fullFileSystem) {
        // Filled only now, because the command files and the lock needed room when the directory
        // was prepared and chosen.
        fillFileSystem(path);
        reason = systemReason(ENOSPC);
        w.clickSave();
      } else {
        // Lives just for this one save, so that nothing else the test process writes is cut off at
        // 4096 bytes.
        const FileSizeLimit limit(4096);
        reason = systemReason(EFBIG);
        w.clickSave();
      }
      QVERIFY(!w.dialogs.boxes.empty());
      QCOMPARE(w.dialogs.boxes[0].icon, QMessageBox::Critical);
      // The other files may fail too and add boxes of their own, so only the first one is
      // examined.
      QCOMPARE(w.dialogs.boxes[0].text, QString("Saving the setup configuration file failed."));
      QCOMPARE(w.dialogs.boxes[0].informativeText, model + " could not be written: " + reason + ".");
      // The old content has to survive byte for byte, which rules out a save that empties the file
      // before writing to it.
      QCOMPARE(readBytes(model), before);
      // No temporary file is left behind.
      const QStringList left = QDir(path).entryList(QDir::Files | QDir::Hidden);
      for (const QString& name : left) {
        QVERIFY2(!name.startsWith("model.json."), qPrintable(name));
      }
    }
  }

  void aCommandFileThatCouldNotBeReadIsWrittenOverOnlyWhenTheUserAgrees_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("written");
    const QDir example(QStringLiteral(TORREX_TEST_SOURCE_DIR "/examples/dambreak"));
    const struct {
      const char* file;
      const char* written;
    } files[] = {{"model.json", "{\n  \"SETUP\": {}\n}"},
                 {"simulation.json", "{\n  \"SIMULATION\": {}\n}"},
                 {"results.json", "{\n  \"RESULTS\": {}\n}"}};
    for (const auto& row : files) {
      QString where;
      const QByteArray broken = withTrailingComma(readBytes(example.absoluteFilePath(row.file)), &where);
      // For these rows `where` is a position; the last row uses it for the phrase about the
      // missing object. The test tells the two apart by the leading word "line".
      QTest::addRow("%s with a trailing comma", row.file) << row.file << broken << where << row.written;
    }
    QTest::newRow("results.json without its base item")
        << "results.json" << QByteArray(R"({"EXPORT": [{"format": "xdmf"}]})") << "the \"RESULTS\" object is missing"
        << "{\n  \"RESULTS\": {}\n}";
  }

  void aCommandFileThatCouldNotBeReadIsWrittenOverOnlyWhenTheUserAgrees() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, where);
    QFETCH(QString, written);
    QTemporaryDir dir;
    const QDir scenario(dir.path());
    writeValidCommandFiles(scenario.path());
    const QString path = scenario.absoluteFilePath(file);
    QVERIFY(QFile::remove(path));
    writeFile(path, content);
    TestWindow w;
    w.chooseDirectory(scenario.path());
    QCOMPARE(w.dialogs.boxes.size(), std::size_t(1));
    // The missing base object is reported with a different text at loading time, so the position
    // is checked for syntax errors only.
    if (where.startsWith("line")) {
      QVERIFY2(w.dialogs.boxes[0].informativeText.startsWith("Error: " + where + ": syntax error"),
               qPrintable(w.dialogs.boxes[0].informativeText));
    }

    // Save asks, naming the file and what was wrong; Cancel, the default, keeps it.
    w.clickSave();
    // The other two files are valid and raise no question, so the save adds exactly one box.
    QCOMPARE(w.dialogs.boxes.size(), std::size_t(2));
    const auto& question = w.dialogs.boxes[1];
    QCOMPARE(question.icon, QMessageBox::Warning);
    QVERIFY2(question.text.contains(" file " + path + " could not be read when it was loaded (" + where),
             qPrintable(question.text));
    QCOMPARE(question.buttons, QMessageBox::Save | QMessageBox::Cancel);
    QCOMPARE(question.defaultButton, QMessageBox::Cancel);
    // The bytes on disk, comma and all, are untouched after Cancel.
    QCOMPARE(readBytes(path), content);

    // Agreeing writes what the window shows; the file then no longer needs asking.
    w.dialogs.answers = {QMessageBox::Save};
    w.clickSave();
    QCOMPARE(w.dialogs.boxes.size(), std::size_t(3));
    QCOMPARE(QString(readBytes(path)), written);
    // The file now holds what the window wrote, so a further save adds no box and the total stays
    // at three.
    w.clickSave();
    QCOMPARE(w.dialogs.boxes.size(), std::size_t(3));
  }

  void aCommandFileChangedOutsideTheWindowIsWrittenOverOnlyWhenTheUserSaysSo() {
    QTemporaryDir dir;
    const QDir scenario(dir.path());
    writeValidCommandFiles(scenario.path());
    const QString path = scenario.absoluteFilePath("simulation.json");
    TestWindow w;
    w.chooseDirectory(scenario.path());
    // Copied, because the window's configuration is replaced later in the test while the earlier
    // state is still needed for comparison.
    const nlohmann::json shown = configuration(w, FileType::Simulation);
    nlohmann::json outside = shown;
    // The outside version differs in this one value, so both versions are valid and the
    // comparisons show which of them is in use.
    outside["SIMULATION"]["TIME"]["end"] = 7200.0;
    writeFile(path, QByteArray::fromStdString(outside.dump()));

    // Cancel, the default, writes nothing and starts nothing.
    w.clickSave();
    QCOMPARE(w.dialogs.boxes.size(), std::size_t(1));
    const auto& question = w.dialogs.boxes[0];
    QCOMPARE(question.text,
             "The simulation configuration file " + path + " was changed on disk after the window read it.");
    QCOMPARE(question.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    QCOMPARE(question.defaultButton, QMessageBox::Cancel);
    // Starting saves first and meets the same question; cancelling it also cancels the start.
    w.startButton(ViewType::Simulation)->click();
    QCOMPARE(w.dialogs.boxes.size(), std::size_t(2));
    QVERIFY(w.starts.empty());
    QVERIFY(nlohmann::json::parse(readBytes(path).toStdString()) == outside);
    QVERIFY(configuration(w, FileType::Simulation) == shown);

    // Discard loads the new content and still writes nothing.
    w.dialogs.answers = {QMessageBox::Discard};
    w.clickSave();
    QCOMPARE(w.dialogs.boxes.size(), std::size_t(3));
    QVERIFY(configuration(w, FileType::Simulation) == outside);
    // The outside text was written without indentation, while the window writes with it. Equal
    // bytes therefore show that Discard wrote nothing.
    QCOMPARE(readBytes(path), QByteArray::fromStdString(outside.dump()));
    // After the reload the window knows the content on disk, so this save goes through without a
    // question. It may change the layout of the file, which is why the values are compared below
    // and not the bytes.
    w.clickSave();
    QCOMPARE(w.dialogs.boxes.size(), std::size_t(3));
    QVERIFY(nlohmann::json::parse(readBytes(path).toStdString()) == outside);

    // Save writes the window's configuration over a file changed once more.
    writeFile(path, QByteArray::fromStdString(shown.dump()));
    w.dialogs.answers = {QMessageBox::Save};
    w.clickSave();
    QCOMPARE(w.dialogs.boxes.size(), std::size_t(4));
    // The window still holds the version loaded by Discard, so that one replaces the content
    // written just before.
    QVERIFY(nlohmann::json::parse(readBytes(path).toStdString()) == outside);
  }

  void theDirectoryOfARunningProgramStaysLockedUntilTheProgramEnds() {
    QTemporaryDir first;
    QTemporaryDir second;
    writeValidCommandFiles(first.path());
    const QString firstLock = QDir(first.path()).absoluteFilePath("scenario_directory.lock");
    TestWindow w;
    w.chooseDirectory(first.path());
    qputenv("TORREX_FAKE_MODE", "wait");
    w.startButton(ViewType::Setup)->click();
    QTRY_COMPARE_WITH_TIMEOUT(w.progressBar(ViewType::Setup)->value(), 40, 10000);

    w.chooseDirectory(second.path());
    // The change is refused outright while the program runs, without a choice to go on, because
    // the program is still working in that directory.
    QCOMPARE(w.dialogs.boxes.size(), std::size_t(1));
    QCOMPARE(w.dialogs.boxes[0].text,
             QString("The scenario directory cannot be changed while a program started from it runs."));
    QCOMPARE(w.shownDirectory(), first.path());
    QVERIFY(QFile::exists(firstLock));
    // The refusal comes before a folder is chosen, so the scripted folder is still waiting and
    // would be taken by a later click.
    w.dialogs.folders.clear();

    // A second window must ask before it takes the directory, and learns that its
    // holder still runs.
    TestWindow other;
    other.dialogs.answers = {QMessageBox::Cancel};
    other.chooseDirectory(first.path());
    QVERIFY(other.dialogs.boxes.back().informativeText.contains("it is still running"));
    QCOMPARE(other.shownDirectory(), QString());

    // The button now reads as an abort. Once the program has ended, the same change of directory
    // succeeds and the first lock disappears.
    w.startButton(ViewType::Setup)->click();
    QVERIFY(w.waitForStop(ViewType::Setup, 5000));
    w.chooseDirectory(second.path());
    QCOMPARE(w.shownDirectory(), second.path());
    QVERIFY(!QFile::exists(firstLock));
  }

  void theFileChooserStartsInTheScenarioKeepsTheValueWhenCancelledAndStoresFilesInsideRelatively() {
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    // Resolved paths on both sides, because the chooser reports its directory as an absolute path
    // that is compared as text.
    const QDir scenario(QDir(dir.path()).canonicalPath());
    writeValidCommandFiles(scenario.path());
    QVERIFY(scenario.mkpath("meshes"));
    const QString inside = scenario.absoluteFilePath("meshes/river.2dm");
    const QString outside = QDir(QDir(elsewhere.path()).canonicalPath()).absoluteFilePath("river.2dm");
    writeFile(inside, "MESH2D\n");
    writeFile(outside, "MESH2D\n");
    TestWindow w;
    w.chooseDirectory(scenario.path());
    auto* view = w.page(ViewType::Setup)->findChild<QTreeView*>();
    QAbstractItemModel& setup = *view->model();
    // The index is used for all three edits; they change the value of this item but no rows, so it
    // keeps pointing at the same cell.
    const QModelIndex mesh = guitest::itemAt(setup, "SETUP/DOMAIN/VELMARO_2D/GEOMETRY/mesh_file", 1);
    // One edit as the view makes it, the chooser answered as given.
    const auto choose = [&](const QString& file) {
      // Destroyed after the editor, which is declared later. In the reverse order the parent would
      // delete its child and the unique_ptr would delete it a second time.
      QWidget parent;
      QAbstractItemDelegate* delegate = view->itemDelegate();
      const std::unique_ptr<QWidget> editor(delegate->createEditor(&parent, QStyleOptionViewItem(), mesh));
      delegate->setEditorData(editor.get(), mesh);
      QString openedIn;
      // Armed before the action is triggered, since the trigger does not return until the dialog
      // has been closed.
      answerFileDialog(&openedIn, file);
      editor->findChild<QLineEdit*>()->actions().first()->trigger();
      // Also called after a cancelled dialog, as the view would do, so the editor must still hold
      // the earlier value at that point.
      delegate->setModelData(editor.get(), &setup, mesh);
      return openedIn;
    };

    QCOMPARE(choose(inside), scenario.path());
    // The inner quotes belong to the JSON text that the value column shows. A file inside the
    // scenario is stored relative to it, which keeps the directory movable.
    QCOMPARE(setup.data(mesh).toString(), QString("\"meshes/river.2dm\""));
    // The second dialog opens in the folder of the current value, and cancelling it leaves that
    // value in place.
    QCOMPARE(choose(QString()), scenario.absoluteFilePath("meshes"));
    QCOMPARE(setup.data(mesh).toString(), QString("\"meshes/river.2dm\""));
    // A file outside the scenario is stored with its absolute path.
    choose(outside);
    QCOMPARE(setup.data(mesh).toString(), "\"" + outside + "\"");
  }

  void unsavedEditsAreMarkedAndOnlyThenClosingOrChangingTheDirectoryAsks() {
    QTemporaryDir first;
    QTemporaryDir second;
    writeValidCommandFiles(first.path());
    TestWindow w;
    w.chooseDirectory(first.path());
    // Switching back and forth without an edit raises no question, which shows that loading files
    // doesn't count as a change.
    w.chooseDirectory(second.path());
    QVERIFY(w.dialogs.boxes.empty());
    QCOMPARE(w.shownDirectory(), second.path());
    w.chooseDirectory(first.path());
    QVERIFY(w.dialogs.boxes.empty());

    QAbstractItemModel& simulation = *w.page(ViewType::Simulation)->model();
    QVERIFY(simulation.setData(guitest::itemAt(simulation, "SIMULATION/TIME/end", 1), "600.0"));
    QCOMPARE(w.window().windowTitle(), QString("TORREX*"));
    QCOMPARE(w.page(ViewType::Simulation)->editTitle(), QString("Define Simulation Run *"));
    // The mark is kept for each page: the setup page was not edited, so its title carries none.
    QCOMPARE(w.page(ViewType::Setup)->editTitle(), QString("Define Scenario Parameters"));

    // Cancel, the default, keeps the window and the directory.
    QVERIFY(!w.window().close());
    QCOMPARE(w.dialogs.boxes.size(), std::size_t(1));
    QCOMPARE(w.dialogs.boxes[0].text, QString("All unsaved changes will be discarded if the window is closed."));
    QCOMPARE(w.dialogs.boxes[0].defaultButton, QMessageBox::Cancel);
    w.dialogs.answers = {QMessageBox::Cancel};
    w.chooseDirectory(second.path());
    QCOMPARE(w.dialogs.boxes.size(), std::size_t(2));
    QCOMPARE(w.shownDirectory(), first.path());
    // The cancelled question came before the chooser, so the folder scripted for it is still
    // unused and is removed.
    w.dialogs.folders.clear();

    w.clickSave();
    QCOMPARE(w.window().windowTitle(), QString("TORREX"));
    QCOMPARE(w.page(ViewType::Simulation)->editTitle(), QString("Define Simulation Run"));
    // After the save nothing is left to lose: the window closes at once and the number of boxes
    // stays at two.
    QVERIFY(w.window().close());
    QCOMPARE(w.dialogs.boxes.size(), std::size_t(2));
  }
};

QTEST_MAIN(Journeys)
#include "test_gui_journeys.moc"
