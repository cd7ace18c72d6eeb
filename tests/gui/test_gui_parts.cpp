// The front end's parts one by one: command-file format, lock, monitors, progress
// reading, program names, page selector, pages and console, and the messengers' texts.
#include "GuiTestSupport.h"

#include "api/ProgressLine.h"
#include "gui/AboutTorrexDialog.h"
#include "gui/EditView.h"
#include "gui/JSONEditMessenger.h"
#include "gui/JSONEditWidget.h"
#include "gui/JsonPersistor.h"
#include "gui/ScenarioDirectoryLock.h"
#include "gui/ScenarioDirectoryMessenger.h"
#include "gui/StatusMonitors.h"
#include "gui/TorrexProcessesController.h"
#include "gui/TypeSelectorWidget.h"

#include "jsv/Exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QToolButton>

using namespace gui;

// QtTest carries table columns as QVariant values, so the JSON type has to be declared to the
// meta-type system before the messenger tests below can use it in addColumn and QFETCH.
Q_DECLARE_METATYPE(nlohmann::json)

namespace {

// A file that cannot be opened gives a marker text instead of an empty array, so that a comparison
// tells a file that was never written from one written empty.
QByteArray readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// QVERIFY returns from the function it stands in, which works only where the function returns
// void. On failure it marks the running test as failed and leaves this helper before the write.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// {"RESULTS": {"deep": [[...]]}} with arrays and objects nested `levels` deep.
QByteArray nestedResultsText(int levels) {
  // The outer object and the RESULTS object are two of the levels, the arrays make up the rest.
  // For 4 levels the result is {"RESULTS": {"deep": [[]]}}. The count must be at least 3, since
  // with no array the member "deep" would have no value and the text would not be JSON.
  const int arrays = levels - 2;
  return "{\"RESULTS\": {\"deep\": " + QByteArray(arrays, '[') + QByteArray(arrays, ']') + "}}";
}

// Takes the first argument of each recorded signal, in the order of arrival. The signal's second
// argument, the process type, is left for the test to check by itself.
QList<int> percentages(const QSignalSpy& spy) {
  QList<int> values;
  for (const auto& signal : spy) {
    values << signal[0].toInt();
  }
  return values;
}

// Emits output as if a program wrote it, without a process.
class ScriptedController : public ProcessController {
 public:
  ScriptedController() : ProcessController(nullptr) {}
  void start(const QString&, const QStringList&) override { emit processStarted(); }
};

}  // namespace

// QtTest runs the private slots as test functions in the order of declaration. A slot ending in
// _data is not a test: it fills the table for the slot of the same name, which then runs once per
// row and reads its columns with QFETCH. A column's name and type must agree in both places.
class Parts : public QObject {
  Q_OBJECT
 private slots:
  // --- command files ---------------------------------------------------------------
  void commandFilesAreWrittenSortedIndentedByTwoWithoutAFinalLineBreak() {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).absoluteFilePath("model.json");
    JsonPersistor persistor;
    // The input names b before a, so the expected bytes prove the sorting. The empty object also
    // has to stay {} on one line rather than being opened over two.
    QVERIFY(persistor.save(path, nlohmann::json::parse(R"({"b": 1, "a": {}})")));
    QCOMPARE(readBytes(path), QByteArray("{\n  \"a\": {},\n  \"b\": 1\n}"));
    QVERIFY(persistor.save(path, nlohmann::json::parse(u8R"({"SETUP": {"simulation_name": "Aarmündung"}})")));
    QCOMPARE(readBytes(path), QByteArray(u8"{\n  \"SETUP\": {\n    \"simulation_name\": \"Aarmündung\"\n  }\n}"));
    // Only the command file is left: the temporary file was renamed over it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"model.json"});
  }

  void savingIntoAMissingDirectoryFailsAndCreatesNothing() {
    QTemporaryDir dir;
    const QString missing = QDir(dir.path()).absoluteFilePath("gone");
    // Saving must not create the directory on its way. The check below is on the directory itself,
    // which covers the command file and a temporary file inside it as well.
    QVERIFY(!JsonPersistor().save(QDir(missing).absoluteFilePath("model.json"), nlohmann::json::object()));
    QVERIFY(!QFile::exists(missing));
  }

  void aFailedSaveLeavesTheEarlierFileIntact() {
    QTemporaryDir dir;
    // A directory in the place of the temporary file's target cannot be replaced.
    const QString path = QDir(dir.path()).absoluteFilePath("model.json");
    // The path model.json is made a directory that holds a further one, keep. It is not empty, so
    // renaming a file over it fails, which brings the save to an error after the point where the
    // target is chosen.
    QVERIFY(QDir().mkpath(QDir(path).absoluteFilePath("keep")));
    QVERIFY(!JsonPersistor().save(path, nlohmann::json::object()));
    QVERIFY(QFileInfo(path).isDir());
    // The listing counts files and not directories, so an empty list means that the failed save
    // has also removed its temporary file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
  }

  // Two outcomes have to stay apart: a null document for a file that does not exist and a
  // discarded one for a file whose text is not exactly one JSON value. The editor keeps silent
  // about the first and reports the second.
  void loadingTellsMissingFromUnparseable_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    // A null byte array stands for "write no file". The next row's array is empty but not null, so
    // there a file of zero bytes is written.
    QTest::newRow("missing file") << QByteArray() << "null";
    QTest::newRow("empty file") << QByteArray("") << "discarded";
    QTest::newRow("white space only") << QByteArray(" \n\t") << "discarded";
    QTest::newRow("two values") << QByteArray("{} {}") << "discarded";
    QTest::newRow("broken object") << QByteArray("{") << "discarded";
    QTest::newRow("object") << QByteArray(R"( {"RESULTS": {}} )") << R"({"RESULTS":{}})";
  }

  void loadingTellsMissingFromUnparseable() {
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).absoluteFilePath("results.json");
    // Must test isNull and not isEmpty: isEmpty is true for both of the first two rows, and the
    // empty file would then never be created.
    if (!content.isNull()) {
      writeBytes(path, content);
    }
    const nlohmann::json loaded = JsonPersistor().load(path);
    // A discarded value has no JSON text of its own, so it is shown by a word. Null and objects
    // are shown by their compact dump, which has no spaces.
    const QString shown = loaded.is_discarded() ? "discarded" : QString::fromStdString(loaded.dump());
    QCOMPARE(shown, expected);
  }

  // Reading goes one level past the limit so that the document still shows it was too deep, while
  // a hostile amount of nesting costs no more than that. With a limit of 256 the rows expect
  // depths of 256, 257 and 257.
  void filesNestedTooDeeplyAreReadOnlyOneLevelPastTheLimit_data() {
    QTest::addColumn<int>("levels");
    QTest::addColumn<int>("read");
    QTest::newRow("as deep as the validator walks") << jsv::MAX_NESTING_DEPTH << jsv::MAX_NESTING_DEPTH;
    QTest::newRow("one level deeper") << jsv::MAX_NESTING_DEPTH + 1 << jsv::MAX_NESTING_DEPTH + 1;
    QTest::newRow("100,000 levels") << 100000 << jsv::MAX_NESTING_DEPTH + 1;
  }

  void filesNestedTooDeeplyAreReadOnlyOneLevelPastTheLimit() {
    QFETCH(int, levels);
    QFETCH(int, read);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).absoluteFilePath("results.json");
    writeBytes(path, nestedResultsText(levels));
    const nlohmann::json loaded = JsonPersistor().load(path);
    QVERIFY(!loaded.is_discarded());
    // The two checks together fix the depth: deeper than read - 1 but not deeper than read means
    // exactly read levels.
    QVERIFY(nestedDeeperThan(loaded, read - 1));
    QVERIFY(!nestedDeeperThan(loaded, read));
    // A file that was read to its full depth must come back unchanged. For the row with 100,000
    // levels the document was cut, so there is nothing to compare it with.
    if (levels == read) {
      QVERIFY(loaded == nlohmann::json::parse(nestedResultsText(levels).toStdString()));
    }
  }

  // --- lock ------------------------------------------------------------------------
  void lockingMovesTheLockFileOnlyAfterTheNewDirectoryIsHeld() {
    QTemporaryDir first;
    QTemporaryDir second;
    const QString firstLock = QDir(first.path()).absoluteFilePath("scenario_directory.lock");
    const QString secondLock = QDir(second.path()).absoluteFilePath("scenario_directory.lock");
    ScenarioDirectoryLock lock;
    QVERIFY(lock.tryLock(QDir(first.path())));
    QVERIFY(QFile::exists(firstLock));

    // A plain QLockFile plays another window that holds the second directory. The timeout of 0
    // makes it answer at once instead of waiting for the lock.
    QLockFile foreign(secondLock);
    QVERIFY(foreign.tryLock(0));
    // The second directory is refused, and the first lock file must still be there: giving up the
    // old lock before the new one is gained would leave the window with no directory held.
    QVERIFY(!lock.tryLock(QDir(second.path())));
    QVERIFY(QFile::exists(firstLock));
    foreign.unlock();

    // Once the other holder has let go, the same call succeeds and the old lock file disappears.
    // The window thus holds one directory after the move, not two.
    QVERIFY(lock.tryLock(QDir(second.path())));
    QVERIFY(QFile::exists(secondLock));
    QVERIFY(!QFile::exists(firstLock));
  }

  void decliningTheOverrideQuestionKeepsTheOtherLockWithoutAnError() {
    QTemporaryDir dir;
    ScenarioDirectoryLock holder;
    QVERIFY(holder.tryLock(QDir(dir.path())));
    ScenarioDirectoryLock other;
    qint64 askedPid = 0;
    QString askedApp;
    int failures = 0;
    // The requester is asked when a lock is held by someone else, and its answer decides whether
    // that lock may be overridden. Returning false declines.
    other.setOverrideRequester([&](qint64 pid, const QString&, const QString& app) {
      askedPid = pid;
      askedApp = app;
      return false;
    });
    other.setLockFailedHandler([&]() { ++failures; });
    QVERIFY(!other.tryLock(QDir(dir.path())));
    // Both locks live in this test process, so the holder reported in the question must carry the
    // test's own process ID and application name.
    QCOMPARE(askedPid, QCoreApplication::applicationPid());
    QCOMPARE(askedApp, QCoreApplication::applicationName());
    // Declining is the user's choice and not a failure, so the call returns false without the
    // failure handler being told.
    QCOMPARE(failures, 0);
  }

  void aDirectoryThatCannotHoldALockIsRefusedWithoutAQuestion() {
    QTemporaryDir dir;
    ScenarioDirectoryLock lock;
    bool asked = false;
    // The assignment records the question and also answers it with yes. The refusal below
    // therefore cannot come from a declined question.
    lock.setOverrideRequester([&](qint64, const QString&, const QString&) { return asked = true; });
    QVERIFY(!lock.tryLock(QDir(QDir(dir.path()).absoluteFilePath("missing"))));
    QVERIFY(!asked);
  }

  // --- monitors --------------------------------------------------------------------
  void aMonitorReportsAtOnceAndThenOnlyChanges() {
    PeriodicStatusMonitor monitor(nullptr);
    QSignalSpy spy(&monitor, &PeriodicStatusMonitor::newStatus);
    // With no checker set there is nothing to ask, so a check gives no signal, not even a false
    // status.
    monitor.reCheck();
    QCOMPARE(spy.count(), 0);
    bool answer = true;
    // Setting the checker asks it immediately, which is where the first signal comes from. The
    // lambda reads answer by reference, so the test can change the status later without setting a
    // new checker.
    monitor.setChecker([&]() { return answer; });
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].toBool(), true);
    // The answer is still true, so the count stays at 1. After the change to false the next check
    // raises it to 2.
    monitor.reCheck();
    QCOMPARE(spy.count(), 1);
    answer = false;
    monitor.reCheck();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(monitor.status(), int(PeriodicStatusMonitor::FALSE_STATUS));
  }

  void aMonitorPollsEveryTenSecondsByDefault() {
    auto timer = std::make_unique<QTimer>();
    // The monitor takes ownership of the timer, so a plain pointer is kept for looking at it. It
    // is valid as long as the monitor lives.
    QTimer* shown = timer.get();
    PeriodicStatusMonitor monitor(nullptr, std::move(timer));
    QCOMPARE(shown->interval(), 10000);
    QVERIFY(!shown->isActive());
    monitor.setChecker([]() { return true; });
    QVERIFY(shown->isActive());
    // An empty checker stops the polling, and setting one starts it. A monitor without a question
    // to ask therefore uses no timer events.
    monitor.setChecker({});
    QVERIFY(!shown->isActive());
  }

  void aDeletedFileIsReportedOnceByThePathMonitor() {
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).absoluteFilePath("setup.h5");
    writeBytes(file, "x");
    auto periodic = std::make_unique<PeriodicStatusMonitor>(nullptr);
    // The default interval of ten seconds would outlast the two seconds allowed below, so the
    // periodic monitor is given a short one before it is handed over.
    periodic->setRefreshInMs(50);
    PathValidityMonitor monitor(nullptr, std::move(periodic));
    QSignalSpy spy(&monitor, &PathValidityMonitor::validityChanged);
    monitor.setPath(file, PathValidityMonitor::PathType::File);
    QCOMPARE(spy.count(), 1);
    QVERIFY(monitor.isValid());
    QVERIFY(QFile::remove(file));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 2000);
    QCOMPARE(spy[1][0].toBool(), false);
    // Some four polling periods pass with the file still gone. The count must stay at 2, since a
    // repeated false status is not a change.
    QTest::qWait(200);
    QCOMPARE(spy.count(), 2);
  }

  // A path is valid only when it exists and is of the kind asked for. The same two paths are tried
  // with crossed kinds first, and the directory then passes with its own kind.
  void aPathOfTheOtherKindIsInvalid() {
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).absoluteFilePath("results.h5");
    writeBytes(file, "x");
    PathValidityMonitor monitor(nullptr);
    monitor.setPath(file, PathValidityMonitor::PathType::Directory);
    QVERIFY(!monitor.isValid());
    monitor.setPath(dir.path(), PathValidityMonitor::PathType::File);
    QVERIFY(!monitor.isValid());
    monitor.setPath(dir.path(), PathValidityMonitor::PathType::Directory);
    QVERIFY(monitor.isValid());
  }

  // --- process control ---------------------------------------------------------------
  void progressLinesInStandardOutputBecomePercentages_data() {
    QTest::addColumn<QStringList>("chunks");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("two lines in one chunk")
        << QStringList{" -> Progress: 10/100, dt = 1 [s]\n -> Progress: 20/100, dt = 1 [s]\n"} << QList<int>{0, 10, 20};
    // Each chunk is searched by itself. Neither " -> Progr" nor "ess: 30/100" holds a whole
    // progress text, so the 30 is not reported and the list keeps just its initial 0.
    QTest::newRow("a line split across chunks") << QStringList{" -> Progr", "ess: 30/100\n"} << QList<int>{0};
    // The controller passes the number on as it stands, here 999. Bringing it into the range 0 to
    // 100 is left to the page, as the run state test below shows with 150.
    QTest::newRow("three digits pass unchanged") << QStringList{"Progress: 999/100"} << QList<int>{0, 999};
    QTest::newRow("four digits do not match") << QStringList{"Progress: 1000/100"} << QList<int>{0};
    // The lines as the simulation program writes them.
    QTest::newRow("the simulation's own lines")
        << QStringList{QString::fromStdString(api::formatProgressLine({7, 100, 0.0123457, 812.5}) + "\n" +
                                              api::formatProgressLine({100, 100, 1e-05, 3.5e+06}) + "\n")}
        << QList<int>{0, 7, 100};
  }

  void progressLinesInStandardOutputBecomePercentages() {
    QFETCH(QStringList, chunks);
    QFETCH(QList<int>, expected);
    auto scripted = std::make_unique<ScriptedController>();
    // The controller takes the scripted process over, and this pointer stays for emitting its
    // signals. It must not be used after the controller is gone.
    ScriptedController* process = scripted.get();
    TorrexProcessesController controller(nullptr, std::move(scripted));
    QSignalSpy spy(&controller, &TorrexProcessesController::newStatusPercentage);
    QSignalSpy text(&controller, &TorrexProcessesController::newStdOutText);
    // The start has to come before the chunks: it sets the run's type and gives the first 0.
    controller.startResults("results.json", "results.h5", "results.xdmf");
    for (const auto& chunk : chunks) {
      emit process->newStdOutText(chunk);
    }
    QCOMPARE(percentages(spy), expected);
    // The text is forwarded chunk by chunk whether or not it holds progress, so the console also
    // shows the lines that were turned into percentages.
    QCOMPARE(text.count(), chunks.size());
    QCOMPARE(spy[0][1].value<ProcessType>(), ProcessType::Results);
  }

  void aStartWhileAProgramRunsIsIgnoredAndTheRunKeepsItsType() {
    std::vector<guitest::ProgramStart> starts;
    auto recording = std::make_unique<guitest::RecordingProcessController>(&starts);
    qputenv("TORREX_FAKE_MODE", "wait");
    TorrexProcessesController controller(nullptr, std::move(recording));
    QSignalSpy stopped(&controller, &TorrexProcessesController::processStopped);
    controller.startSimulation("s.json", "setup.h5", "results.h5", HardwareType::omp, PrecisionType::Double, 2);
    controller.startResults("r.json", "results.h5", "results.xdmf");
    // One recorded start means that the second request never reached the process controller. The
    // running type then shows that it did not relabel the run either.
    QCOMPARE(starts.size(), std::size_t(1));
    QCOMPARE(controller.runningType(), ProcessType::Simulation);
    controller.abort();
    QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, 5000);
    // The type is already None in the signal that reports the end, so a receiver can treat the
    // controller as free for the next start.
    QCOMPARE(stopped[0][0].value<ProcessType>(), ProcessType::None);
    QCOMPARE(controller.runningType(), ProcessType::None);
    // The environment belongs to the whole test process, so the mode is put back for the tests
    // that follow.
    qputenv("TORREX_FAKE_MODE", "ok");
  }

  void aRunThatFailsOrIsAbortedIsReportedSoBeforeItsEnd_data() {
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<bool>("abort");
    // One entry is expected for each failure signal, telling whether it came from an abort. An
    // empty list means a success, {false} a program that failed by itself and {true} an aborted
    // one.
    QTest::addColumn<QList<bool>>("failures");
    QTest::newRow("success") << QByteArray("ok") << false << QList<bool>{};
    QTest::newRow("exit status 1") << QByteArray("fail") << false << QList<bool>{false};
    QTest::newRow("aborted") << QByteArray("wait") << true << QList<bool>{true};
  }

  void aRunThatFailsOrIsAbortedIsReportedSoBeforeItsEnd() {
    QFETCH(QByteArray, mode);
    QFETCH(bool, abort);
    QFETCH(QList<bool>, failures);
    std::vector<guitest::ProgramStart> starts;
    qputenv("TORREX_FAKE_MODE", mode);
    TorrexProcessesController controller(nullptr, std::make_unique<guitest::RecordingProcessController>(&starts));
    // The stand-in writes its --output where it runs.
    QTemporaryDir dir;
    controller.setWorkingDirectory(dir.path());
    QList<QString> events;
    QList<bool> aborted;
    // Both signals write to one list, because the order between them is part of what is tested: a
    // page has to learn of the failure before it learns of the end.
    connect(&controller, &TorrexProcessesController::processFailed, this, [&](ProcessType type, bool byAbort) {
      events << (type == ProcessType::Setup ? "failed setup" : "failed other");
      aborted << byAbort;
    });
    connect(&controller, &TorrexProcessesController::processStopped, this, [&]() { events << "stopped"; });
    controller.startSetup("model.json", "setup.h5");
    if (abort) {
      // The wait runs the event loop and gives the program time to start, so that the abort meets
      // a running process.
      QTest::qWait(200);
      controller.abort();
    }
    QTRY_VERIFY_WITH_TIMEOUT(events.contains("stopped"), 10000);
    // Restored ahead of the comparisons, since a failed comparison leaves the function at once.
    qputenv("TORREX_FAKE_MODE", "ok");
    // Comparing the whole lists also counts: a failure reported twice, or an abort reported once
    // more as an ordinary failure, would not match.
    QCOMPARE(aborted, failures);
    QCOMPARE(events.last(), QString("stopped"));
    if (!failures.isEmpty()) {
      QCOMPARE(events.first(), QString("failed setup"));
    }
  }

  void simulationProgramsAreNamedByBuildAndPrecision_data() {
    // The enumerations are given as plain numbers so that a row can hold one that names no build.
    // The table thereby also fixes which number stands for which build, for example 2 for cuda.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("precision");
    QTest::addColumn<QString>("name");
    QTest::newRow("seq") << 0 << 0 << "QZv3_Velmaro_seq";
    QTest::newRow("omp") << 1 << 0 << "QZv3_Velmaro_omp";
    QTest::newRow("cuda single") << 2 << 1 << "QZv3_Velmaro_cuda_single";
    QTest::newRow("cudaC single") << 3 << 1 << "QZv3_Velmaro_cudaC_single";
    QTest::newRow("cudaO single") << 4 << 1 << "QZv3_Velmaro_cudaO_single";
    // The number 7 lies outside the builds listed above and falls back to the seq program instead
    // of giving a name that no program has.
    QTest::newRow("unknown build") << 7 << 0 << "QZv3_Velmaro_seq";
  }

  void simulationProgramsAreNamedByBuildAndPrecision() {
    QFETCH(int, type);
    QFETCH(int, precision);
    QFETCH(QString, name);
    QCOMPARE(simulationProgramName(static_cast<HardwareType>(type), static_cast<PrecisionType>(precision)), name);
  }

  // --- page selector -------------------------------------------------------------------
  void thePageSelectorMovesOnlyWhenTheModelConfirms() {
    TypeSelectorWidget selector(nullptr);
    QSignalSpy changed(&selector, &TypeSelectorWidget::typeChanged);
    auto buttons = selector.findChildren<TypeSelectorButton*>();
    // Looks a button up by its visible text. The cast on the last return is needed because a
    // lambda with two returns must deduce the same type from both, and a bare nullptr has a type
    // of its own.
    auto button = [&](const QString& text) {
      for (auto* b : buttons) {
        if (b->text() == text) return b;
      }
      return static_cast<TypeSelectorButton*>(nullptr);
    };
    // The first page is already shown, so clicking its button gives no signal, and the button must
    // not become unchecked by the click.
    button("TORREX")->click();
    QCOMPARE(changed.count(), 0);
    QVERIFY(button("TORREX")->isChecked());

    // Results becoming available enables the button but does not leave the current page. Setup
    // becoming available does move the selector, which gives the first signal.
    selector.setResultsAvailability(true);
    QVERIFY(button("Results")->isEnabled());
    QCOMPARE(changed.count(), 0);
    selector.setSetupAvailability(true);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed[0][0].value<ViewType>(), ViewType::Setup);
    button("Setup")->click();
    QVERIFY(button("Setup")->isChecked());
    QCOMPARE(changed.count(), 1);

    button("Results")->click();
    QVERIFY(button("Results")->isChecked());
    QVERIFY(!button("Setup")->isChecked());
    // Losing the results disables the button of the page on show without moving away from it, so
    // the user is not taken off the page.
    selector.setResultsAvailability(false);
    QVERIFY(button("Results")->isChecked());
    QVERIFY(!button("Results")->isEnabled());
    selector.setSetupAvailability(true);
    // The two signals are the move to Setup and the click on Results. Announcing Setup again while
    // it was already available adds none and does not pull the user back.
    QCOMPARE(changed.count(), 2);
  }

  // --- pages, status and console ---------------------------------------------------------
  void aNewPageShowsOnlyItsEditTabAndItsOwnButton() {
    SetupEditView page(nullptr);
    auto* tabs = page.findChild<QTabWidget*>();
    // The single tab is the editor. The console tab joins it with the first run, as the next test
    // shows.
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(page.editTitle(), QString("Define Scenario Parameters"));
    QCOMPARE(page.fromFile(), QString("Configuration File: model.json"));
    QCOMPARE(page.toFile(), QString("Setup File: setup.h5"));
    QCOMPARE(page.buttonText(), QString("Write"));
    // These pages are temporaries that live until the end of the statement, long enough for the
    // one text taken from each.
    QCOMPARE(ResultsEditView(nullptr).toFile(), QString("Exported File: results.xdmf"));
    QCOMPARE(SimulationEditView(nullptr).buttonText(), QString("Run"));
  }

  void runStatesDriveTheButtonTheBarAndTheConsoleTab() {
    SimulationEditView page(nullptr);
    auto* tabs = page.findChild<QTabWidget*>();
    auto* bar = page.findChild<QProgressBar*>();
    auto* button = page.findChild<ExecutionStatusView*>()->findChild<QPushButton*>();
    QVERIFY(!bar->isEnabled());
    // A run opens the console tab, brings it to the front and turns the start button into the
    // abort button.
    page.showRunningStatus();
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(page.buttonText(), QString("Abort"));
    QVERIFY(bar->isEnabled());
    page.showAppendedConsoleText("first ");
    // The running status is shown a second time in the middle of a run. It must not empty the
    // console, so both pieces of text are found afterwards.
    page.showRunningStatus();
    page.showAppendedConsoleText("second");
    auto* out = page.findChildren<TitledTextBrowser*>().value(0)->findChild<QTextBrowser*>();
    QCOMPARE(out->toPlainText(), QString("first second"));

    // The page limits the value: 150 becomes 100 and -5 becomes 0. A QProgressBar ignores values
    // outside its range, so without the limit the old value would stay.
    page.showStatusPercentage(150);
    QCOMPARE(bar->value(), 100);
    page.showStatusPercentage(-5);
    QCOMPARE(bar->value(), 0);

    // Errors in the command file must not take the abort button away from a running program. The
    // state is remembered though, and disables the button as soon as the run ends.
    page.showJsonErrorStatus(true);
    QVERIFY(button->isEnabled());
    page.showNotRunningStatus();
    QCOMPARE(page.buttonText(), QString("Run"));
    QVERIFY(!button->isEnabled());
    page.showJsonErrorStatus(false);
    QVERIFY(button->isEnabled());
    // Blocked means that another page's program runs. The button keeps its text Run, since this
    // page has nothing to abort.
    page.showBlockedStatus();
    QVERIFY(!button->isEnabled());
    QCOMPARE(page.buttonText(), QString("Run"));

    // Closing the console hides it; the next run brings it back emptied.
    page.showNotRunningStatus();
    // Emitting the signal does what a click on the tab's close button does. The pane is read again
    // afterwards, so closing must take the tab away without deleting the pane.
    emit tabs->tabCloseRequested(1);
    QCOMPARE(tabs->count(), 1);
    page.showRunningStatus();
    QCOMPARE(tabs->count(), 2);
    QVERIFY(out->toPlainText().isEmpty());
  }

  void theStartButtonSaysWhyItCannotBePressed() {
    SetupEditView page(nullptr);
    auto* button = page.findChild<ExecutionStatusView*>()->findChild<QPushButton*>();
    QCOMPARE(button->toolTip(), QString("Saves the command file and starts the program."));
    // A disabled button gives no hint by itself, so its tooltip has to name the reason that
    // applies: errors in the command file, or another program that runs.
    page.showJsonErrorStatus(true);
    QVERIFY(!button->isEnabled());
    QCOMPARE(button->toolTip(), QString("The command file has errors: correct the items marked in the Validation "
                                        "column first (F8 jumps to the next one)."));
    // The errors are cleared before the page is blocked, so the next text can come from the
    // blocked state alone.
    page.showJsonErrorStatus(false);
    page.showBlockedStatus();
    QVERIFY(!button->isEnabled());
    QCOMPARE(button->toolTip(), QString("Another program is running: wait until it ends, or abort it on its page."));
    page.showRunningStatus();
    QCOMPARE(button->toolTip(), QString("Stops the running program."));
  }

  void aFailedRunMarksItsBarUntilTheNextStartOrAnotherScenario() {
    SimulationEditView page(nullptr);
    auto* tabs = page.findChild<QTabWidget*>();
    auto* bar = page.findChild<QProgressBar*>();
    auto* out = page.findChildren<TitledTextBrowser*>().value(0)->findChild<QTextBrowser*>();
    // The usual colour is read from the page itself, so the test does not depend on the platform's
    // palette.
    const QColor usual = bar->palette().color(QPalette::Active, QPalette::Highlight);
    page.showRunningStatus();
    page.showStatusPercentage(40);
    QCOMPARE(bar->text(), QString("40%"));
    // The failure is reported before the end of the run, in the order the process controller uses.
    // The mark and the value have to survive the not-running status that follows.
    page.showFailedStatus(false);
    page.showNotRunningStatus();
    QCOMPARE(bar->value(), 40);
    QCOMPARE(bar->text(), QString("Failed at 40%"));
    QVERIFY(bar->isEnabled());
    QVERIFY(bar->palette().color(QPalette::Active, QPalette::Highlight) != usual);

    // A new start removes the mark and the colour, but the bar still reads 40% until the new run
    // reports its first percentage.
    page.showRunningStatus();
    QCOMPARE(bar->text(), QString("40%"));
    QCOMPARE(bar->palette().color(QPalette::Active, QPalette::Highlight), usual);
    page.showAppendedConsoleText("output of the first scenario");
    // The argument tells an abort from a failure and changes the first word of the text. No new
    // percentage came in this run, so it still says 40%.
    page.showFailedStatus(true);
    page.showNotRunningStatus();
    QCOMPARE(bar->text(), QString("Aborted at 40%"));

    // Used when another scenario is opened: with no program running, the value, the mark, the
    // console tab and its text all go.
    page.showOutputCleared();
    QCOMPARE(bar->value(), 0);
    QCOMPARE(bar->text(), QString("0%"));
    QVERIFY(!bar->isEnabled());
    QCOMPARE(tabs->count(), 1);
    QVERIFY(out->toPlainText().isEmpty());

    // A program that still runs keeps its output.
    page.showRunningStatus();
    page.showAppendedConsoleText("still running");
    page.showStatusPercentage(30);
    page.showOutputCleared();
    QCOMPARE(out->toPlainText(), QString("still running"));
    QCOMPARE(bar->value(), 30);
    QCOMPARE(tabs->count(), 2);
  }

  void theToolBarButtonsSayWhatTheyDo() {
    ScenarioDirectoryToolbar toolbar(nullptr);
    QCOMPARE(toolbar.findChild<LoadScenarioButton*>()->toolTip(), QString("Choose the scenario directory"));
    QCOMPARE(toolbar.findChild<SaveScenarioButton*>()->toolTip(),
             QString("Save model.json, simulation.json and results.json in the scenario directory"));
    LogoToolbarWidget logo(nullptr);
    QStringList tips;
    for (const auto* button : logo.findChildren<QToolButton*>()) {
      // QToolBar makes a button of this name for itself, for entries that do not fit. It is a
      // QToolButton too and would otherwise add its own entry to the list.
      if (button->objectName() != "qt_toolbar_ext_button") {
        tips << button->toolTip();
      }
    }
    QCOMPARE(tips, QStringList{"Show the welcome page"});
  }

  void consoleOutputGoesToTheEndWhateverTheUserSelected() {
    TitledTextBrowser pane(nullptr);
    auto* browser = pane.findChild<QTextBrowser*>();
    pane.appendText("line one\nline two\n");
    QTextCursor cursor(browser->document());
    // Positions count from 0 between the characters, so 2 to 6 in "line one" selects "ne o".
    // Inserting at the user's cursor would replace just these four characters.
    cursor.setPosition(2);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    // The cursor made above is a copy. The browser's own selection changes only once it is handed
    // back.
    browser->setTextCursor(cursor);
    pane.appendText("line three");
    QCOMPARE(browser->toPlainText(), QString("line one\nline two\nline three"));
    QCOMPARE(browser->textCursor().selectedText(), QString("ne o"));
  }

  // --- About and welcome ------------------------------------------------------------------
  void theAboutDialogShowsTheLicenceAsUtf8TextBesideTheSmallLogo() {
    AboutTorrexDialog dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), QString("About TORREX"));
    const QString licence = dialog.findChild<QTextBrowser*>()->toPlainText();
    QVERIFY(licence.startsWith("TORREX END-USER LICENCE AGREEMENT"));
    QVERIFY(licence.contains(QString::fromUtf8("\u00a9 2019 The TORREX developers")));
    QVERIFY(licence.contains("nlohmann-json"));
    const auto labels = dialog.findChildren<QLabel*>();
    bool logo = false;
    bool text = false;
    for (auto* label : labels) {
      // A label without a picture returns a null pixmap of width 0, so text labels can be asked as
      // well.
      logo = logo || (label->pixmap(Qt::ReturnByValue).width() == 48);
      text = text || label->text().startsWith("<h3>About TORREX</h3><b>Version:</b><br/>3.0.1<br/>");
    }
    QVERIFY(logo);
    QVERIFY(text);
    QVERIFY(dialog.findChild<QPushButton*>()->isDefault());
  }

  void theWelcomeScreenShowsTheLargeLogo250PixelsWide() {
    WelcomeScreen welcome(nullptr);
    bool logo = false;
    for (auto* label : welcome.findChildren<QLabel*>()) {
      // The width of 250 tells this logo from the 48 pixels wide one in the About dialog.
      logo = logo || (label->pixmap(Qt::ReturnByValue).width() == 250);
    }
    QVERIFY(logo);
  }

  // --- messengers ------------------------------------------------------------------------
  void theLockQuestionSaysWhetherTheHolderStillRunsAndDefaultsToCancel_data() {
    QTest::addColumn<qint64>("pid");
    QTest::addColumn<QString>("hostname");
    QTest::addColumn<QString>("holder");
    // The test's own process is certain to be running, which makes its ID a live holder.
    const qint64 own = QCoreApplication::applicationPid();
    QTest::newRow("a live holder on this computer")
        << own << QSysInfo::machineHostName()
        << QString(
               "The process ID of the locking application was %1, and it is still running: two windows "
               "would then work in this directory.")
               .arg(own);
    QProcess ended;
    ended.start(guitest::fakeProgram(), QStringList());
    QVERIFY(ended.waitForStarted());
    // The ID has to be taken while the program runs, since QProcess gives 0 once it has finished.
    // Waiting for the end then makes it the ID of an ended process.
    const qint64 gone = ended.processId();
    QVERIFY(ended.waitForFinished());
    QTest::newRow("an ended holder on this computer")
        << gone << QSysInfo::machineHostName()
        << QString("The process ID of the locking application was %1; it is no longer running.").arg(gone);
    // A process ID has a meaning only on its own computer. The text therefore names the other host
    // and claims neither that the holder runs nor that it has ended.
    QTest::newRow("a holder on another computer")
        << qint64(4711) << QString("elsewhere")
        << QString(
               "The process ID of the locking application was 4711 on the computer 'elsewhere', where this "
               "window cannot tell whether it still runs.");
  }

  void theLockQuestionSaysWhetherTheHolderStillRunsAndDefaultsToCancel() {
    QFETCH(qint64, pid);
    QFETCH(QString, hostname);
    QFETCH(QString, holder);
    guitest::DialogRecorder dialogs;
    ScenarioDirectoryMessenger messenger(nullptr, dialogs.folderDialog(), dialogs.messageBox());
    // The answers are used up in order, so the first question is cancelled and the second
    // accepted. The third call finds none left and gets the default button.
    dialogs.answers = {QMessageBox::Cancel, QMessageBox::Ok};
    QVERIFY(!messenger.mayExistingLockBeDeleted(pid, hostname, "Torrex"));
    QVERIFY(messenger.mayExistingLockBeDeleted(pid, hostname, "Torrex"));
    QCOMPARE(dialogs.boxes[0].text,
             QString("The chosen scenario directory has been locked by the application 'Torrex'."));
    // The two parts are joined here: what is known of the holder from the table, then the
    // question, which is the same in each row.
    QCOMPARE(dialogs.boxes[0].informativeText, holder + " Do you want to proceed?");
    QCOMPARE(dialogs.boxes[0].defaultButton, QMessageBox::Cancel);
    // Return answers as the default does.
    QVERIFY(!messenger.mayExistingLockBeDeleted(pid, hostname, "Torrex"));
  }

  void theSaveErrorNamesTheFileAndTheSystemsReason() {
    guitest::DialogRecorder dialogs;
    ScenarioDirectoryMessenger messenger(nullptr, dialogs.folderDialog(), dialogs.messageBox());
    // The file type chooses the word "simulation" in the headline, while the path and the system's
    // reason are placed in the text below it.
    messenger.showSaveConfigurationFailed(FileType::Simulation, "/scenario/simulation.json", "No space left on device");
    QCOMPARE(dialogs.boxes[0].text, QString("Saving the simulation configuration file failed."));
    QCOMPARE(dialogs.boxes[0].informativeText,
             QString("/scenario/simulation.json could not be written: No space left on device."));
    QCOMPARE(dialogs.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(messenger.selectDirectory(), QString());
  }

  void theEditorAsksOnceBeforeDeletingChildren() {
    guitest::DialogRecorder dialogs;
    JSONEditMessenger messenger(nullptr, dialogs.messageBox());
    // Closing the box with Escape must count as a refusal, just as Cancel does. Only Ok permits
    // the deletion.
    dialogs.answers = {QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::Escape};
    QVERIFY(messenger.requestRecursiveDeletePermission());
    QVERIFY(!messenger.requestRecursiveDeletePermission());
    QVERIFY(!messenger.requestRecursiveDeletePermission());
    QCOMPARE(dialogs.boxes[0].text, QString("Deleting this item will also delete its child items."));
    QCOMPARE(dialogs.boxes[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    // A whole block must not go by Return.
    QCOMPARE(dialogs.boxes[0].defaultButton, QMessageBox::Cancel);
    QCOMPARE(dialogs.boxes[0].parent, static_cast<QWidget*>(nullptr));
  }

  void loadedDocumentsAreKeptOrReplacedByTheirDefault_data() {
    QTest::addColumn<nlohmann::json>("document");
    // An empty box text means that no message may appear. The last column is the compact dump of
    // what the editor holds afterwards.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("received");
    const QString invalid =
        "Importing the results configuration file failed because the \"RESULTS\" object is missing.";
    // A file that does not exist is the normal state of a new scenario, so the default comes
    // without a message.
    QTest::newRow("missing file") << nlohmann::json() << QString() << R"({"RESULTS":{}})";
    QTest::newRow("not JSON") << nlohmann::json(nlohmann::json::value_t::discarded)
                              << "Parsing the results configuration file failed."
                              << R"({"RESULTS":{}})";
    // Members beside the base item are kept and not reported here. The dump lists them sorted, so
    // NOTE comes before RESULTS.
    QTest::newRow("base item with more members") << nlohmann::json::parse(R"({"RESULTS": {"EXPORT": []}, "NOTE": 1})")
                                                 << QString() << R"({"NOTE":1,"RESULTS":{"EXPORT":[]}})";
    QTest::newRow("no base item") << nlohmann::json::parse(R"({"EXPORT": []})") << invalid << R"({"RESULTS":{}})";
    // The base item has to be an object. A null under the right name is treated as if the name
    // were not there.
    QTest::newRow("base item null") << nlohmann::json::parse(R"({"RESULTS": null})") << invalid << R"({"RESULTS":{}})";
    QTest::newRow("top-level array") << nlohmann::json::array() << invalid << R"({"RESULTS":{}})";
    const QByteArray deepest = nestedResultsText(jsv::MAX_NESTING_DEPTH);
    // The text helper puts a space after each colon and dump() does not, so the spaces are removed
    // before the comparison.
    QTest::newRow("as deep as the validator walks")
        << nlohmann::json::parse(deepest.toStdString()) << QString() << QString(deepest).remove(' ');
    // One level past the limit is what the file reader leaves of a file nested too deeply, so a
    // cut document is caught here and never shown as if it were whole.
    QTest::newRow("nested too deeply")
        << nlohmann::json::parse(nestedResultsText(jsv::MAX_NESTING_DEPTH + 1).toStdString())
        << "Parsing the results configuration file failed because its arrays and objects are nested deeper "
           "than 256 levels."
        << R"({"RESULTS":{}})";
  }

  void loadedDocumentsAreKeptOrReplacedByTheirDefault() {
    QFETCH(nlohmann::json, document);
    QFETCH(QString, box);
    QFETCH(QString, received);
    guitest::DialogRecorder dialogs;
    auto owned = guitest::makeEditor(dialogs);
    JSONEditWidget& editor = *owned;
    // The setup and simulation documents are left at their defaults and raise no message. Any
    // recorded box therefore belongs to the results document.
    editor.showConfiguration(SetupJson(), SimulationJson(), ResultsJson(document));
    QCOMPARE(dialogs.boxes.size(), std::size_t(box.isEmpty() ? 0 : 1));
    if (!box.isEmpty()) {
      QCOMPARE(dialogs.boxes[0].text, box);
      QCOMPARE(dialogs.boxes[0].parent, static_cast<QWidget*>(&editor));
      QCOMPARE(dialogs.boxes[0].informativeText, QString("A default results configuration will be loaded."));
    }
    QCOMPARE(QString::fromStdString(editor.configuration(FileType::Results).dump()), received);
    // Replacing the results must not spill over into the other documents: setup still gets its own
    // default.
    QCOMPARE(QString::fromStdString(editor.configuration(FileType::Setup).dump()), QString(R"({"SETUP":{}})"));
  }
};

// Supplies main() with the application object that widgets need. The .moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(Parts)
#include "test_gui_parts.moc"
