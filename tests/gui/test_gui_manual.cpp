// Help -> Open Manual hands the manual's file URL to the desktop. Run from the build
// tree it checks the URL; the install test copies it into an installed bin/ and sets
// TORREX_EXPECT_MANUAL, and then the manual must be there.
#include "gui/MainWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace gui;

// Drives the manual entry of a real MainWindow and checks what the window then asks of the
// desktop. One test catches the URL through Qt's process-wide handler; another swaps in its own
// opener and message box function, so a failed and a successful start can both be played without a
// viewer or a dialog. Expected paths come from manualPath, which the last tests check by itself
// against small directory trees.
class UrlCatcher : public QObject {
  Q_OBJECT
 public slots:
  void open(const QUrl& url) { urls << url; }

 public:
  QList<QUrl> urls;
};

class Manual : public QObject {
  Q_OBJECT
 private slots:
  void openManualHandsTheManualFileUrlToTheDesktop() {
    UrlCatcher desktop;
    QDesktopServices::setUrlHandler("file", &desktop, "open");
    MainWindow window;
    // value() yields null for a position out of range, so a missing menu fails the check below
    // instead of crashing.
    QAction* help = window.menuBar()->actions().value(1);
    QVERIFY(help != nullptr);
    QCOMPARE(help->text(), QString("&Help"));
    QAction* open = help->menu()->actions().value(0);
    QCOMPARE(open->text(), QString("Open &Manual"));
    open->trigger();
    // The handler serves the whole process, so it goes before the comparisons below, which leave
    // the function when they fail.
    QDesktopServices::unsetUrlHandler("file");

    QCOMPARE(desktop.urls.size(), 1);
    const QUrl url = desktop.urls[0];
    QVERIFY(url.isLocalFile());
    QCOMPARE(url, QUrl::fromLocalFile(manualPath(QCoreApplication::applicationDirPath())));
    if (qEnvironmentVariableIsSet("TORREX_EXPECT_MANUAL")) {
      // cleanPath folds the step up: /opt/x/bin/../share/torrex/manual.pdf becomes
      // /opt/x/share/torrex/manual.pdf.
      QCOMPARE(url.toLocalFile(),
               QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/torrex/manual.pdf"));
      QFile manual(url.toLocalFile());
      QVERIFY2(manual.open(QIODevice::ReadOnly), qPrintable(url.toLocalFile()));
      // An empty or shorter file gives fewer than five bytes and fails here too.
      QCOMPARE(manual.read(5), QByteArray("%PDF-"));
    }
  }

  void openManualSaysSoWhenNoViewerStartsAndNamesTheManual_data() {
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("informative");
    QTest::newRow("manual present") << true << "Open the manual with a PDF viewer of your choice: ";
    QTest::newRow("manual missing") << false << "The manual is missing: it belongs at ";
  }

  void openManualSaysSoWhenNoViewerStartsAndNamesTheManual() {
    QFETCH(bool, present);
    QFETCH(QString, informative);
    const QString manual = manualPath(QCoreApplication::applicationDirPath());
    // Only where the test makes the manual does it remove it again.
    const bool made = present && !QFile::exists(manual);
    // Opening for writing creates an empty file, closed at the end of this block; only the path
    // and the messages are compared, so no content is needed.
    if (made) {
      QFile file(manual);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    MainWindow window;
    QList<QUrl> asked;
    window.setUrlOpener([&asked](const QUrl& url) {
      asked << url;
      return false;
    });
    QStringList boxes;
    // Each box adds two strings, so the two-element comparison below also proves that exactly one
    // box came up. Returning Ok at once keeps a modal dialog from blocking the run.
    window.setMessageBoxFunction([&boxes](QWidget*, QMessageBox::Icon, QString text, QString info,
                                          QMessageBox::StandardButtons, QMessageBox::StandardButton) {
      boxes << text << info;
      return static_cast<int>(QMessageBox::Ok);
    });
    window.menuBar()->actions().value(1)->menu()->actions().value(0)->trigger();
    // Removed before the comparisons, since a failing one returns and would leave the empty file
    // behind for later runs.
    if (made) {
      QFile::remove(manual);
    }
    if (!present && QFile::exists(manual)) {
      QSKIP("a manual lies where the test expects none");
    }
    // The opener is asked in both rows, even when no manual exists.
    QCOMPARE(asked, QList<QUrl>{QUrl::fromLocalFile(manual)});
    QCOMPARE(boxes, QStringList({"No viewer for the manual could be started.",
                                 informative + QDir::toNativeSeparators(manual)}));

    // A viewer that starts gets the manual and nothing is said.
    boxes.clear();
    window.setUrlOpener([](const QUrl&) { return true; });
    window.menuBar()->actions().value(1)->menu()->actions().value(0)->trigger();
    QVERIFY(boxes.isEmpty());
  }

  void theManualIsLookedUpInShareTorrexBesideTheProgramDirectory_data() {
    QTest::addColumn<QStringList>("directories");
    QTest::addColumn<QString>("manual");
    QTest::newRow("bin beside share/torrex") << QStringList{"bin", "share/torrex"} << "share/torrex/manual.pdf";
    QTest::newRow("no share") << QStringList{"bin"} << "manual.pdf";
    QTest::newRow("share without torrex") << QStringList{"bin", "share"} << "share/manual.pdf";
  }

  // Only directories are made, never a manual, so the result hangs on which of them exist:
  // share/torrex first, then share, then the parent of bin.
  void theManualIsLookedUpInShareTorrexBesideTheProgramDirectory() {
    QFETCH(QStringList, directories);
    QFETCH(QString, manual);
    QTemporaryDir root;
    for (const auto& directory : directories) {
      QVERIFY(QDir(root.path()).mkpath(directory));
    }
    QCOMPARE(manualPath(QDir(root.path()).absoluteFilePath("bin")), QDir(root.path()).absoluteFilePath(manual));
  }

  // The root has no parent to step up to, and the joined path must not start with two slashes.
  void aProgramInTheRootDirectoryLooksForTheManualThere() { QCOMPARE(manualPath("/"), QString("/manual.pdf")); }
};

QTEST_MAIN(Manual)
#include "test_gui_manual.moc"
