// Journeys through the real main window: dialogs answer from a script, child programs
// are the fake program, and the scenario directories are temporary.
#include "GuiTestSupport.h"

#include "gui/JSONEditWidget.h"
#include "gui/ScenarioDirectoryLock.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace gui;
using guitest::TestWindow;

namespace {

QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QString programBesideTheFrontEnd(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(name);
}

// The dam-break example's command files: a start button is enabled only while its
// file passes its schema.
void writeValidCommandFiles(const QString& directory)
{
    const QDir example(QStringLiteral(TORREX_TEST_SOURCE_DIR "/examples/dambreak"));
    for (const char* name : {"model.json", "simulation.json", "results.json"}) {
        QVERIFY(QFile::copy(example.absoluteFilePath(name), QDir(directory).absoluteFilePath(name)));
    }
}

const nlohmann::json& configuration(TestWindow& w, FileType type)
{
    return w.window().findChild<JSONEditWidget*>()->configuration(type);
}

}  // namespace

class Journeys : public QObject {
    Q_OBJECT
private slots:
    void init() { qputenv("TORREX_FAKE_MODE", "ok"); }

    void firstUseLocksAnEmptyDirectoryShowsSetupAndSavesTheDefaultCommandFiles()
    {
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
        QVERIFY(QFile::exists(QDir(dir.path()).absoluteFilePath("scenario_directory.lock")));
        QCOMPARE(w.shownDirectory(), dir.path());
        QCOMPARE(w.shownPage(), static_cast<int>(ViewType::Setup));
        QVERIFY(w.selectorButton(ViewType::Setup)->isChecked());
        QVERIFY(w.selectorButton(ViewType::Setup)->isEnabled());
        QVERIFY(!w.selectorButton(ViewType::Simulation)->isEnabled());
        QVERIFY(!w.selectorButton(ViewType::Results)->isEnabled());

        w.clickSave();
        QVERIFY(w.dialogs.boxes.empty());
        QDir scenario(dir.path());
        QCOMPARE(readAll(scenario.absoluteFilePath("model.json")), QString("{\n  \"SETUP\": {}\n}"));
        QCOMPARE(readAll(scenario.absoluteFilePath("simulation.json")), QString("{\n  \"SIMULATION\": {}\n}"));
        QCOMPARE(readAll(scenario.absoluteFilePath("results.json")), QString("{\n  \"RESULTS\": {}\n}"));

        // The logo leads back to the welcome page.
        for (auto* button : w.window().findChild<LogoToolbarWidget*>()->findChildren<QToolButton*>()) {
            if (button->objectName() != "qt_toolbar_ext_button") {
                button->click();
            }
        }
        QCOMPARE(w.shownPage(), static_cast<int>(ViewType::Welcome));
        QVERIFY(w.selectorButton(ViewType::Welcome)->isChecked());
    }

    void aSecondWindowAsksBeforeTakingALockedDirectoryAndCancelKeepsTheFirstLock()
    {
        QTemporaryDir dir;
        const QString lockPath = QDir(dir.path()).absoluteFilePath("scenario_directory.lock");
        auto first = std::make_unique<TestWindow>();
        first->chooseDirectory(dir.path());
        const QString lockContent = readAll(lockPath);

        TestWindow second;
        second.dialogs.answers = {QMessageBox::Cancel};
        second.chooseDirectory(dir.path());
        QCOMPARE(second.dialogs.boxes.size(), std::size_t(1));
        const auto& question = second.dialogs.boxes[0];
        QCOMPARE(question.icon, QMessageBox::Question);
        QCOMPARE(question.text, "The chosen scenario directory has been locked by the application '" +
                                    QCoreApplication::applicationName() + "'.");
        QCOMPARE(question.informativeText, "The process ID of the locking application was " +
                                               QString::number(QCoreApplication::applicationPid()) +
                                               ". Do you want to proceed?");
        QCOMPARE(question.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(question.defaultButton, QMessageBox::Ok);
        QCOMPARE(second.shownDirectory(), QString());
        QCOMPARE(second.shownPage(), static_cast<int>(ViewType::Welcome));
        QCOMPARE(readAll(lockPath), lockContent);

        // Agreeing cannot break a lock that a live window holds: the error box follows.
        second.dialogs.answers = {QMessageBox::Ok};
        second.chooseDirectory(dir.path());
        QCOMPARE(second.dialogs.boxes.size(), std::size_t(3));
        QCOMPARE(second.dialogs.boxes[2].icon, QMessageBox::Critical);
        QCOMPARE(second.dialogs.boxes[2].text, QString("Locking the scenario directory failed."));
        QCOMPARE(second.dialogs.boxes[2].informativeText, QString("Please choose a different directory."));
        QCOMPARE(second.shownDirectory(), QString());
        QCOMPARE(readAll(lockPath), lockContent);

        first.reset();
        QVERIFY(!QFile::exists(lockPath));
    }

    void anotherDirectoryIsTakenOnlyAfterConfirmationAndMovesTheLock()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        writeFile(QDir(second.path()).absoluteFilePath("model.json"), "[]");
        const QString firstLock = QDir(first.path()).absoluteFilePath("scenario_directory.lock");
        const QString secondLock = QDir(second.path()).absoluteFilePath("scenario_directory.lock");
        TestWindow w;
        w.chooseDirectory(first.path());
        QVERIFY(w.dialogs.boxes.empty());

        w.dialogs.answers = {QMessageBox::Cancel};
        w.chooseDirectory(second.path());
        QCOMPARE(w.dialogs.boxes.size(), std::size_t(1));
        QCOMPARE(w.dialogs.boxes[0].text, QString("All unsaved changes will be discarded if a different scenario "
                                                  "directory is selected."));
        QCOMPARE(w.dialogs.folders.size(), std::size_t(1));
        w.dialogs.folders.clear();
        w.window().findChild<LoadScenarioButton*>()->click();
        QCOMPARE(w.dialogs.boxes.size(), std::size_t(2));
        QCOMPARE(w.shownDirectory(), first.path());
        QVERIFY(QFile::exists(firstLock));

        w.chooseDirectory(first.path());
        QCOMPARE(w.dialogs.boxes.size(), std::size_t(3));

        w.chooseDirectory(second.path());
        QCOMPARE(w.dialogs.boxes.size(), std::size_t(5));
        QCOMPARE(w.dialogs.boxes[4].text, QString("Importing the setup configuration file failed because the "
                                                  "\"SETUP\" object is missing."));
        QCOMPARE(w.shownDirectory(), second.path());
        QVERIFY(QFile::exists(secondLock));
        QVERIFY(!QFile::exists(firstLock));
    }

    void brokenCommandFilesAreReportedAndReplacedByDefaults()
    {
        QTemporaryDir dir;
        QDir scenario(dir.path());
        writeFile(scenario.absoluteFilePath("model.json"), "{");
        writeFile(scenario.absoluteFilePath("simulation.json"), R"({"SIMULATION": {"TIME": {"end": 60}}})");
        writeFile(scenario.absoluteFilePath("results.json"), R"({"EXPORT": []})");
        TestWindow w;
        w.chooseDirectory(dir.path());
        QCOMPARE(w.dialogs.boxes.size(), std::size_t(2));
        QCOMPARE(w.dialogs.boxes[0].icon, QMessageBox::Warning);
        QCOMPARE(w.dialogs.boxes[0].text, QString("Parsing the setup configuration file failed."));
        QCOMPARE(w.dialogs.boxes[0].informativeText, QString("A default setup configuration will be loaded."));
        QCOMPARE(w.dialogs.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(w.dialogs.boxes[1].text, QString("Importing the results configuration file failed because the "
                                                  "\"RESULTS\" object is missing."));
        QCOMPARE(w.dialogs.boxes[1].informativeText, QString("A default results configuration will be loaded."));
        QVERIFY(configuration(w, FileType::Setup) == nlohmann::json::parse(R"({"SETUP": {}})"));
        QVERIFY(configuration(w, FileType::Simulation) ==
                nlohmann::json::parse(R"({"SIMULATION": {"TIME": {"end": 60}}})"));
        QVERIFY(configuration(w, FileType::Results) == nlohmann::json::parse(R"({"RESULTS": {}})"));
        // Nothing reaches the disk before the user saves.
        QCOMPARE(readAll(scenario.absoluteFilePath("model.json")), QString("{"));
    }

    void writeRunAndExportStartTheProgramsWithTheirArgumentsInTheScenarioDirectory()
    {
        QTemporaryDir dir;
        const QDir scenario(QDir(dir.path()).canonicalPath());
        writeValidCommandFiles(scenario.path());
        TestWindow w;
        w.chooseDirectory(scenario.path());
        QSignalSpy setupProgress(w.progressBar(ViewType::Setup), &QProgressBar::valueChanged);

        w.startButton(ViewType::Setup)->click();
        QCOMPARE(w.starts.size(), std::size_t(1));
        QCOMPARE(w.starts[0].program, programBesideTheFrontEnd("QZv3_Velmaro_setup"));
        QCOMPARE(w.starts[0].arguments, QStringList({"--file", scenario.absoluteFilePath("model.json"), "--output",
                                                     scenario.absoluteFilePath("setup.h5")}));
        QCOMPARE(w.startButton(ViewType::Setup)->text(), QString("Abort"));
        QVERIFY(!w.startButton(ViewType::Simulation)->isEnabled());
        QVERIFY(!w.startButton(ViewType::Results)->isEnabled());
        QVERIFY(w.waitForStop(ViewType::Setup));
        QVERIFY(QFile::exists(scenario.absoluteFilePath("model.json")));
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
        QCOMPARE(w.starts[1].arguments,
                 QStringList({"--progress", "--file", scenario.absoluteFilePath("simulation.json"), "--runfile",
                              scenario.absoluteFilePath("setup.h5"), "--output",
                              scenario.absoluteFilePath("results.h5"), "--nthreads", "1"}));
        QVERIFY(!w.startButton(ViewType::Setup)->isEnabled());
        QVERIFY(w.waitForStop(ViewType::Simulation));
        QCOMPARE(w.progressBar(ViewType::Simulation)->value(), 100);
        QVERIFY(w.selectorButton(ViewType::Results)->isEnabled());

        w.startButton(ViewType::Results)->click();
        QCOMPARE(w.starts.size(), std::size_t(3));
        QCOMPARE(w.starts[2].program, programBesideTheFrontEnd("QZv3_Velmaro_results"));
        QCOMPARE(w.starts[2].arguments,
                 QStringList({"--file", scenario.absoluteFilePath("results.json"), "--results", "results.h5",
                              "--output", scenario.absoluteFilePath("results.xdmf")}));
        QVERIFY(w.waitForStop(ViewType::Results));
        QCOMPARE(w.progressBar(ViewType::Results)->value(), 100);
        QVERIFY(QFile::exists(scenario.absoluteFilePath("results.xdmf")));
        for (auto type : {ViewType::Setup, ViewType::Simulation, ViewType::Results}) {
            QVERIFY(w.startButton(type)->isEnabled());
        }
    }

    void theRealProgramsRunTheExampleFromTheWindowWhereverItWasStarted()
    {
        QTemporaryDir dir;
        const QDir scenario(dir.path());
        const QDir example(TORREX_SOURCE_DIR "/examples/dambreak");
        for (const char* name : {"model.json", "simulation.json", "results.json", "dambreak.2dm"}) {
            QVERIFY(QFile::copy(example.absoluteFilePath(name), scenario.absoluteFilePath(name)));
        }
        TestWindow w;
        w.controller->realPrograms = {{"QZv3_Velmaro_setup", TORREX_SETUP_PROGRAM},
                                      {"QZv3_Velmaro_omp", TORREX_OMP_PROGRAM},
                                      {"QZv3_Velmaro_results", TORREX_RESULTS_PROGRAM}};
        w.chooseDirectory(scenario.path());
        QVERIFY(w.dialogs.boxes.empty());
        const struct {
            ViewType page;
            const char* output;
        } steps[] = {{ViewType::Setup, "setup.h5"}, {ViewType::Simulation, "results.h5"},
                     {ViewType::Results, "results.xdmf"}};
        for (const auto& step : steps) {
            QVERIFY(w.startButton(step.page)->isEnabled());
            w.startButton(step.page)->click();
            QVERIFY(w.waitForStop(step.page));
            QVERIFY2(w.consoleText(step.page).contains("TORREX successfully processed all necessary jobs!"),
                     qPrintable(w.consoleText(step.page) + w.errorText(step.page)));
            QCOMPARE(w.progressBar(step.page)->value(), 100);
            QVERIFY(QFile::exists(scenario.absoluteFilePath(step.output)));
        }
        QVERIFY(w.consoleText(ViewType::Simulation).contains(" -> Progress: 50/100, dt = "));
        QVERIFY(QFile::exists(scenario.absoluteFilePath("results_aux.h5")));
        QVERIFY(w.selectorButton(ViewType::Results)->isEnabled());
    }

    void abortKillsTheRunningProgramAndReleasesThePages()
    {
        QTemporaryDir dir;
        writeValidCommandFiles(dir.path());
        TestWindow w;
        w.chooseDirectory(dir.path());
        qputenv("TORREX_FAKE_MODE", "wait");
        w.startButton(ViewType::Setup)->click();
        QTRY_COMPARE_WITH_TIMEOUT(w.progressBar(ViewType::Setup)->value(), 40, 10000);
        QVERIFY(!w.startButton(ViewType::Simulation)->isEnabled());
        QVERIFY(!w.startButton(ViewType::Results)->isEnabled());
        QCOMPARE(w.startButton(ViewType::Setup)->text(), QString("Abort"));
        w.startButton(ViewType::Setup)->click();
        QVERIFY(w.waitForStop(ViewType::Setup, 5000));
        QCOMPARE(w.progressBar(ViewType::Setup)->value(), 40);
        QVERIFY(w.errorText(ViewType::Setup).contains(" was aborted.\n"));
        QCOMPARE(w.startButton(ViewType::Setup)->text(), QString("Write"));
        for (auto type : {ViewType::Setup, ViewType::Simulation, ViewType::Results}) {
            QVERIFY(w.startButton(type)->isEnabled());
        }
        QVERIFY(!w.selectorButton(ViewType::Simulation)->isEnabled());
    }

    void aProgramThatFailsCrashesOrIsMissingShowsAsFailed_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("message");
        QTest::newRow("exit status 1") << QByteArray("fail") << false
                                       << QString(" ended with exit status 1.\n");
        QTest::newRow("crash") << QByteArray("crash") << false << QString(" crashed.\n");
        QTest::newRow("missing program") << QByteArray("ok") << true
                                         << QString("The program QZv3_Velmaro_setup could not be started: ");
    }

    void aProgramThatFailsCrashesOrIsMissingShowsAsFailed()
    {
        QFETCH(QByteArray, mode);
        QFETCH(bool, missing);
        QFETCH(QString, message);
        QTemporaryDir dir;
        writeValidCommandFiles(dir.path());
        TestWindow w;
        w.chooseDirectory(dir.path());
        qputenv("TORREX_FAKE_MODE", mode);
        if (missing) {
            w.controller->substitute = QDir(dir.path()).absoluteFilePath("missing/QZv3_Velmaro_setup");
        }
        QSignalSpy progress(w.progressBar(ViewType::Setup), &QProgressBar::valueChanged);
        w.startButton(ViewType::Setup)->click();
        QVERIFY(w.waitForStop(ViewType::Setup));
        QVERIFY2(w.errorText(ViewType::Setup).contains(message), qPrintable(w.errorText(ViewType::Setup)));
        for (const auto& signal : progress) {
            QVERIFY(signal[0].toInt() != 100);
        }
        QVERIFY(w.progressBar(ViewType::Setup)->value() != 100);
        QVERIFY(w.startButton(ViewType::Setup)->isEnabled());
        QVERIFY(!w.selectorButton(ViewType::Simulation)->isEnabled());
    }

    void aDeletedDirectoryShowsTheWarningAndRefusesToSave()
    {
        const int shortPeriodMs = 100;
        QTemporaryDir parent;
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
        QTest::qWait(3 * shortPeriodMs);
        QCOMPARE(line->actions().size(), 1);
        QCOMPARE(w.shownPage(), static_cast<int>(ViewType::Setup));
        QVERIFY(!w.selectorButton(ViewType::Setup)->isEnabled());

        w.startButton(ViewType::Setup)->click();
        QCOMPARE(w.dialogs.boxes.size(), std::size_t(1));
        QCOMPARE(w.dialogs.boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(w.dialogs.boxes[0].text, QString("Saving the setup configuration file failed."));
        QCOMPARE(w.dialogs.boxes[0].informativeText, QString("The file or the directory might be write protected."));
        QVERIFY(w.starts.empty());
        QVERIFY(!QFile::exists(path));
    }

    void savingBeforeADirectoryIsChosenIsRefused()
    {
        QTemporaryDir cwd;
        const QString before = QDir::currentPath();
        QDir::setCurrent(cwd.path());
        TestWindow w;
        w.clickSave();
        QDir::setCurrent(before);
        QCOMPARE(w.dialogs.boxes.size(), std::size_t(3));
        QCOMPARE(w.dialogs.boxes[0].text, QString("Saving the setup configuration file failed."));
        QCOMPARE(w.dialogs.boxes[1].text, QString("Saving the simulation configuration file failed."));
        QCOMPARE(w.dialogs.boxes[2].text, QString("Saving the results configuration file failed."));
        QCOMPARE(w.dialogs.boxes[0].informativeText, QString("Please choose a scenario directory first."));
        QVERIFY(QDir(cwd.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }
};

QTEST_MAIN(Journeys)
#include "test_gui_journeys.moc"
