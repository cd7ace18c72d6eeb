/*
 * Assembles the window from four widgets, hands them over to Qt's layouts and connects their
 * signals. Run requests travel from the editor to the scenario directory widget, which saves the
 * matching configuration and then starts the program; its output, progress and end travel back to
 * the editor. The same widget decides whether the window may close. The manual is opened through a
 * replaceable function, and a message box explains a failure.
 */
#include "gui/MainWindow.h"

#include "gui/tree/SharedWidgets.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QUrl>

// Q_INIT_RESOURCE declares a function where it is used and therefore must not stand inside a
// namespace, which is why this wrapper sits at file level.
static void initialiseResources() { Q_INIT_RESOURCE(resources); }

namespace {
// Registered once at program start, and again by every window.
const bool RESOURCES_REGISTERED = (initialiseResources(), true);
}  // namespace

namespace gui {

namespace {

const int SPLIT_LEFT_WIDTH = 150;
const int WINDOW_ICON_SIZE = 256;
const char* const MANUAL_NAME = "manual.pdf";
// Page selector plus three tree columns wide enough for the longest parameter names and
// the validation messages at their usual length.
const QSize PREFERRED_WINDOW_SIZE(1280, 800);

// Style sheets write the namespace separator :: as two dashes, so gui--TypeSelectorButton selects
// gui::TypeSelectorButton. Renaming such a class or its namespace silently ends the match.
const char* const STYLE_SHEET =
    "gui--TypeSelectorButton {padding: 10px; border-top: 1px solid palette(dark);border-bottom: 1px solid "
    "palette(dark);text-align: left;background-color: palette(light);}gui--TypeSelectorButton:checked "
    "{background-color: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 0, stop: 0 rgb(250, 200, 50) stop: 1 "
    "transparent);color: black}gui--ExecutionStatusView {background-color: palette(light);}";

// Takes over both widgets. They get their parent when setLayout() installs the layout, and from
// then on the returned widget deletes them.
std::unique_ptr<QWidget> createSplitWidget(std::unique_ptr<QWidget> left, std::unique_ptr<QWidget> right) {
  auto widget = std::make_unique<QWidget>();
  auto layout = std::make_unique<ZeroMarginHorizontalLayout>();
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  left->setFixedWidth(SPLIT_LEFT_WIDTH);
  layout->addWidget(left.release());
  layout->addWidget(new StyledPanelLine);
  layout->addWidget(right.release());
  widget->setLayout(layout.release());
  return widget;
}

}  // namespace

// The smaller value wins in each dimension separately: an available area of 1920 x 700 gives 1280
// x 700, and one of 1024 x 768 is used in full.
QSize initialWindowSize(const QSize& availableArea) { return PREFERRED_WINDOW_SIZE.boundedTo(availableArea); }

// A failed cd() leaves the directory where it was. From /opt/app/bin the result is
// /opt/app/share/torrex/manual.pdf; without a torrex directory it is /opt/app/share/manual.pdf,
// and without share /opt/app/manual.pdf. Whether the file itself exists is not checked here.
QString manualPath(const QString& applicationDirectory) {
  QDir directory(applicationDirectory);
  if (directory.cdUp() && directory.cd("share")) {
    directory.cd("torrex");
  }
  return QDir(directory.absolutePath()).absoluteFilePath(MANUAL_NAME);
}

// The raw pointers are taken in the initialiser list, before the body moves the unique_ptrs into
// the layouts. Afterwards the widgets belong to the window's object tree, and the members merely
// refer to them.
MainWindow::MainWindow(QWidget* parent, std::unique_ptr<LogoToolbarWidget> logo,
                       std::unique_ptr<ScenarioDirectoryWidget> scenarioDirectory,
                       std::unique_ptr<TypeSelectorWidget> typeSelector, std::unique_ptr<JSONEditWidget> editor)
    : QMainWindow(parent),
      m_logo(logo.get()),
      m_scenarioDirectory(scenarioDirectory.get()),
      m_typeSelector(typeSelector.get()),
      m_editor(editor.get()),
      m_urlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      m_messageBox(displayMessageBox) {
  initialiseResources();
  registerMetaTypes();
  setWindowTitle(tr("TORREX"));
  setWindowIcon(QPixmap::fromImage(QImage(SMALL_LOGO_RESOURCE))
                    .scaled(WINDOW_ICON_SIZE, WINDOW_ICON_SIZE, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  createAboutMenu();
  createHelpMenu();
  setStyleSheet(STYLE_SHEET);
  // Page selector and logo both go in as the left part of a split widget, so they get the same
  // fixed width.
  setCentralWidget(createSplitWidget(std::move(typeSelector), std::move(editor)).release());
  auto toolbar = std::make_unique<ZeroSpacingToolBar>(nullptr);
  toolbar->addWidget(createSplitWidget(std::move(logo), std::move(scenarioDirectory)).release());
  toolbar->setMovable(false);
  addToolBar(toolbar.release());

  auto* S = m_scenarioDirectory;
  auto* T = m_typeSelector;
  auto* J = m_editor;
  connect(m_logo, &LogoToolbarWidget::clicked, T, [T]() { T->setType(ViewType::Welcome); });
  connect(T, &TypeSelectorWidget::typeChanged, J, &JSONEditWidget::showViewType);
  // Nothing starts when save() returns false; otherwise the program could run on a file that
  // differs from what the editor shows. The other two run requests keep the same order.
  connect(J, &JSONEditWidget::runSetup, this, [S, J]() {
    if (S->save(J->configuration(FileType::Setup), FileType::Setup)) {
      S->startSetup();
    }
  });
  // Hardware, precision and core count go straight to the start call and are not passed to save().
  connect(J, &JSONEditWidget::runSimulation, this, [S, J](HardwareType type, PrecisionType precision, int maxCores) {
    if (S->save(J->configuration(FileType::Simulation), FileType::Simulation)) {
      S->startSimulation(type, precision, maxCores);
    }
  });
  connect(J, &JSONEditWidget::runResults, this, [S, J]() {
    if (S->save(J->configuration(FileType::Results), FileType::Results)) {
      S->startResults();
    }
  });
  connect(J, &JSONEditWidget::stop, S, &ScenarioDirectoryWidget::abort);
  // The results of the three saves are not combined: a failed setup save does not keep the
  // simulation and results files from being saved.
  connect(S, &ScenarioDirectoryWidget::saveClicked, this, [S, J]() {
    for (FileType type : {FileType::Setup, FileType::Simulation, FileType::Results}) {
      S->save(J->configuration(type), type);
    }
  });
  connect(S, &ScenarioDirectoryWidget::processStarted, J, &JSONEditWidget::showProcessRunning);
  connect(S, &ScenarioDirectoryWidget::processStopped, J, [J]() { J->showProcessStopped(); });
  connect(S, &ScenarioDirectoryWidget::newStdOutText, J, &JSONEditWidget::showAppendedStdOut);
  connect(S, &ScenarioDirectoryWidget::newStdErrText, J, &JSONEditWidget::showAppendedStdErr);
  connect(S, &ScenarioDirectoryWidget::newStatusPercentage, J, &JSONEditWidget::showStatusPercentage);
  connect(S, &ScenarioDirectoryWidget::processFailed, J, &JSONEditWidget::showProcessFailed);
  connect(S, &ScenarioDirectoryWidget::directoryChanged, J, [J]() { J->showScenarioDirectoryChanged(); });
  connect(S, &ScenarioDirectoryWidget::configurationPathsChanged, J, &JSONEditWidget::showConfiguration);
  // Each step is unlocked by what the one before it needs or produces: a valid directory opens the
  // setup, valid setup output the simulation, valid simulation output the results.
  connect(S, &ScenarioDirectoryWidget::directoryValidityChanged, T, &TypeSelectorWidget::setSetupAvailability);
  connect(S, &ScenarioDirectoryWidget::setupOutputValidityChanged, T, &TypeSelectorWidget::setSimulationAvailability);
  connect(S, &ScenarioDirectoryWidget::simulationOutputValidityChanged, T, &TypeSelectorWidget::setResultsAvailability);

  // What lies on disk and what the editor holds: relative file paths, reloads, saves
  // and the edits not saved yet.
  connect(S, &ScenarioDirectoryWidget::scenarioDirectoryChanged, J, &JSONEditWidget::showScenarioDirectory);
  connect(S, &ScenarioDirectoryWidget::configurationReloaded, J, &JSONEditWidget::showReloadedConfiguration);
  connect(S, &ScenarioDirectoryWidget::configurationSaved, J, &JSONEditWidget::showSavedConfiguration);
  // One flag feeds both the asterisk in the title and the scenario directory widget, which also
  // answers closeEvent().
  connect(J, &JSONEditWidget::unsavedChangesChanged, this, [this, S](bool unsaved) {
    setWindowTitle(unsaved ? tr("TORREX") + "*" : tr("TORREX"));
    S->showUnsavedChanges(unsaved);
  });

  // primaryScreen() is null when no screen is connected; the window then keeps Qt's own initial
  // size.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    resize(initialWindowSize(screen->availableGeometry().size()));
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (m_scenarioDirectory->mayWindowBeClosed()) {
    event->accept();
  } else {
    // An ignored close event leaves the window open.
    event->ignore();
  }
}

// The parts are created without a parent because unique_ptrs own them until the other constructor
// puts them into layouts.
MainWindow::MainWindow(QWidget* parent)
    : MainWindow(parent, std::make_unique<LogoToolbarWidget>(nullptr),
                 std::make_unique<ScenarioDirectoryWidget>(nullptr), std::make_unique<TypeSelectorWidget>(nullptr),
                 std::make_unique<JSONEditWidget>(nullptr)) {}

void MainWindow::createAboutMenu() {
  QMenu* menu = menuBar()->addMenu(tr("&About"));
  QAction* about = menu->addAction(QIcon(QPixmap::fromImage(QImage(SMALL_LOGO_RESOURCE))), tr("About &TORREX"));
  connect(about, &QAction::triggered, this, [this]() {
    // The dialog can live on the stack because exec() returns only after it has been closed.
    AboutTorrexDialog dialog(this);
    dialog.exec();
  });
}

void MainWindow::createHelpMenu() {
  // The path is worked out once, when the menu is built, and the action keeps its own copy. A
  // share directory added later is noticed only by a new window.
  const QString manual = manualPath(QCoreApplication::applicationDirPath());
  QMenu* menu = menuBar()->addMenu(tr("&Help"));
  QAction* open = menu->addAction(tr("Open &Manual"));
  connect(open, &QAction::triggered, this, [this, manual]() { openManual(manual); });
}

void MainWindow::openManual(const QString& manual) {
  // The file's existence is looked up only after the opener has failed, to choose the advice: an
  // existing file needs another viewer, a missing one has to be put at the path shown.
  if (m_urlOpener(QUrl::fromLocalFile(manual))) {
    return;
  }
  const QString path = QDir::toNativeSeparators(manual);
  m_messageBox(this, QMessageBox::Warning, tr("No viewer for the manual could be started."),
               QFileInfo::exists(manual) ? tr("Open the manual with a PDF viewer of your choice: %1").arg(path)
                                         : tr("The manual is missing: it belongs at %1").arg(path),
               QMessageBox::Ok, QMessageBox::Ok);
}

}  // namespace gui
