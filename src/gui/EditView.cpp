/*
 * Lays out the page of one command file and stacks the pages so that one is visible at a time.
 * EditView keeps the run state and lets a change through only once: it updates the console tab and
 * then the status bar below, while start and stop clicks travel the other way as signals. The
 * three derived pages differ only in their texts. StackedEditView finds a page by using the
 * ViewType value as its index, so the order in which pages are added matters.
 */
#include "gui/EditView.h"

#include <QHeaderView>
#include <QTabBar>

namespace gui {

namespace {
// Tab positions, which follow from the order of adding: Edit is never removed and stays at 0, so
// the console, when shown, is at 1.
const int EDIT_TAB = 0;
const int CONSOLE_TAB = 1;
}  // namespace

EditView::EditView(QWidget* parent, std::unique_ptr<QTabWidget> tabs, std::unique_ptr<CompositeWidget> editArea,
                   std::unique_ptr<ExtendedTreeView> tree, std::unique_ptr<ConsoleView> console,
                   std::unique_ptr<ExecutionStatusView> status)
    : QWidget(parent),
      m_tabs(tabs.get()),
      m_editArea(editArea.get()),
      m_tree(tree.get()),
      m_console(console.get()),
      m_status(status.get()) {
  // The raw pointers were stored in the initialiser list, so the members stay usable after
  // ownership moves on here and below.
  m_editArea->addWidget(std::move(tree));
  m_tabs->addTab(editArea.release(), tr("Edit"));
  // The console lives on as a hidden child of the tab widget until a program starts.
  m_tabs->addTab(console.release(), tr("Console"));
  // removeTab() takes the page out of the tab bar without deleting it, so m_console remains valid
  // and can be added again.
  m_tabs->removeTab(CONSOLE_TAB);
  auto layout = std::make_unique<ZeroMarginVerticalLayout>();
  layout->addWidget(tabs.release());
  layout->addWidget(status.release());
  setLayout(layout.release());
  configureTabClosing();
  configureConnections();
}

EditView::EditView(QWidget* parent)
    : EditView(parent, std::make_unique<QTabWidget>(), std::make_unique<CompositeWidget>(nullptr),
               std::make_unique<ExtendedTreeView>(nullptr), std::make_unique<ConsoleView>(nullptr),
               std::make_unique<ExecutionStatusView>(nullptr)) {}

// Runs after the Edit tab exists, since its close button is looked up by position. The style
// decides on which side that button sits, so both are tried; the side without one yields null.
void EditView::configureTabClosing() {
  m_tabs->setTabsClosable(true);
  for (auto side : {QTabBar::RightSide, QTabBar::LeftSide}) {
    if (QWidget* close = m_tabs->tabBar()->tabButton(EDIT_TAB, side)) {
      close->hide();
    }
  }
}

void EditView::configureConnections() {
  // The tab widget only reports the request; the page goes away because it is removed here. A
  // request for the Edit tab is ignored. Closing the console keeps its text, and further output is
  // still appended to it.
  connect(m_tabs, &QTabWidget::tabCloseRequested, this, [this](int index) {
    if (index == CONSOLE_TAB) {
      m_tabs->removeTab(CONSOLE_TAB);
    }
  });
  connect(m_status, &ExecutionStatusView::startClicked, this, &EditView::startClicked);
  connect(m_status, &ExecutionStatusView::stopClicked, this, &EditView::stopClicked);
}

void EditView::showAppendedErrorText(const QString& text) const { m_console->showAppendedErrorText(text); }
void EditView::showAppendedConsoleText(const QString& text) const { m_console->showAppendedConsoleText(text); }

void EditView::showRunningStatus() {
  // A repeated call during a run must not get past this point, or it would erase the output
  // received so far.
  if (m_state == RunState::Running) {
    return;
  }
  m_state = RunState::Running;
  m_console->clear();
  showConsoleTab();
  m_status->showRunningStatus();
}

void EditView::showConsoleTab() {
  // Null means that the console was closed or has not been opened yet. With only Edit present,
  // addTab() puts it at index 1 again.
  if (m_tabs->widget(CONSOLE_TAB) == nullptr) {
    m_tabs->addTab(m_console, tr("Console"));
  }
  m_tabs->setCurrentIndex(CONSOLE_TAB);
}

void EditView::showBlockedStatus() {
  if (m_state == RunState::Blocked) {
    return;
  }
  m_state = RunState::Blocked;
  m_status->showBlockedStatus();
}

// The console tab stays open, so the output of the finished run can still be read.
void EditView::showNotRunningStatus() {
  if (m_state == RunState::NotRunning) {
    return;
  }
  m_state = RunState::NotRunning;
  m_status->showNotRunningStatus();
}

void EditView::showStatusPercentage(int percent) const { m_status->showStatusPercentage(percent); }
void EditView::showJsonErrorStatus(bool hasErrors) const { m_status->showJsonErrorStatus(hasErrors); }
void EditView::showFailedStatus(bool aborted) const { m_status->showFailedStatus(aborted); }

void EditView::showOutputCleared() {
  if (m_state == RunState::Running) {
    return;
  }
  m_console->clear();
  // The user may have closed the tab already, in which case only the text and the progress are
  // cleared.
  if (m_tabs->widget(CONSOLE_TAB) != nullptr) {
    m_tabs->removeTab(CONSOLE_TAB);
  }
  m_status->showProgressCleared();
}

void EditView::showUnsavedChanges(bool unsaved) {
  m_unsaved = unsaved;
  showEditTitle();
}

void EditView::setEditTitle(const QString& title) {
  m_editTitle = title;
  showEditTitle();
}

// Title and mark are stored apart and joined here, so either can change without losing the other:
// "Define Simulation Run" becomes "Define Simulation Run *" while unsaved.
void EditView::showEditTitle() {
  m_tabs->setTabText(EDIT_TAB, m_unsaved ? m_editTitle + " *" : m_editTitle);
  m_tabs->setTabToolTip(EDIT_TAB, m_unsaved ? tr("This configuration has changes that are not saved yet.") : QString());
}

// Returns the text as displayed, including the " *" of an unsaved document.
QString EditView::editTitle() const { return m_tabs->tabText(EDIT_TAB); }
void EditView::addEditWidget(std::unique_ptr<QWidget> widget) { m_editArea->addWidget(std::move(widget)); }
void EditView::setButtonText(const QString& text) { m_status->setButtonText(text); }
QString EditView::buttonText() const { return m_status->buttonText(); }
void EditView::setToFile(const QString& text) { m_status->setToFile(text); }
QString EditView::toFile() const { return m_status->toFile(); }
void EditView::setFromFile(const QString& text) { m_status->setFromFile(text); }
QString EditView::fromFile() const { return m_status->fromFile(); }
void EditView::setModel(QAbstractItemModel* model) const { m_tree->setModel(model); }
QAbstractItemModel* EditView::model() const { return m_tree->model(); }

// The file names here and in the two pages below are initial label texts; setFromFile() and
// setToFile() replace them.
SetupEditView::SetupEditView(QWidget* parent) : EditView(parent) {
  setEditTitle(tr("Define Scenario Parameters"));
  setFromFile(tr("Configuration File") + ": " + "model.json");
  setToFile(tr("Setup File") + ": " + "setup.h5");
  setButtonText(tr("Write"));
}

SimulationEditView::SimulationEditView(QWidget* parent) : EditView(parent) {
  setEditTitle(tr("Define Simulation Run"));
  setFromFile(tr("Configuration File") + ": " + "simulation.json");
  setToFile(tr("Results File") + ": " + "results.h5");
  setButtonText(tr("Run"));
}

ResultsEditView::ResultsEditView(QWidget* parent) : EditView(parent) {
  setEditTitle(tr("Export Simulation Results"));
  setFromFile(tr("Configuration File") + ": " + "results.json");
  setToFile(tr("Exported File") + ": " + "results.xdmf");
  setButtonText(tr("Export"));
}

StackedEditView::StackedEditView(QWidget* parent, std::unique_ptr<QStackedWidget> stack,
                                 std::unique_ptr<CompositeWidget> welcome, std::unique_ptr<CompositeWidget> setup,
                                 std::unique_ptr<CompositeWidget> simulation, std::unique_ptr<CompositeWidget> results)
    : QWidget(parent), m_stack(stack.get()) {
  // The outer layout below brings its own margins; without this the pages would be indented twice.
  for (auto* page : {welcome.get(), setup.get(), simulation.get(), results.get()}) {
    page->layout()->setContentsMargins(0, 0, 0, 0);
  }
  // This order has to match the numeric values of ViewType, which serve as indices. The first page
  // added becomes the current one, so the stack starts on the welcome page.
  m_stack->addWidget(welcome.release());
  m_stack->addWidget(setup.release());
  m_stack->addWidget(simulation.release());
  m_stack->addWidget(results.release());
  auto layout = std::make_unique<QVBoxLayout>();
  layout->addWidget(stack.release());
  setLayout(layout.release());
}

StackedEditView::StackedEditView(QWidget* parent)
    : StackedEditView(parent, std::make_unique<QStackedWidget>(), std::make_unique<CompositeWidget>(nullptr),
                      std::make_unique<CompositeWidget>(nullptr), std::make_unique<CompositeWidget>(nullptr),
                      std::make_unique<CompositeWidget>(nullptr)) {}

void StackedEditView::showViewType(ViewType type) { m_stack->setCurrentIndex(static_cast<int>(type)); }

void StackedEditView::addWidget(ViewType type, std::unique_ptr<QWidget> widget) const {
  // The cast holds because the constructor puts nothing but CompositeWidget pages into the stack.
  // The type must have a page, as widget() returns null for an index outside the stack.
  static_cast<CompositeWidget*>(m_stack->widget(static_cast<int>(type)))->addWidget(std::move(widget));
}

void StackedEditView::addWelcomeWidget(std::unique_ptr<QWidget> widget) const {
  addWidget(ViewType::Welcome, std::move(widget));
}
void StackedEditView::addSetupWidget(std::unique_ptr<QWidget> widget) const {
  addWidget(ViewType::Setup, std::move(widget));
}
void StackedEditView::addSimulationWidget(std::unique_ptr<QWidget> widget) const {
  addWidget(ViewType::Simulation, std::move(widget));
}
void StackedEditView::addResultsWidget(std::unique_ptr<QWidget> widget) const {
  addWidget(ViewType::Results, std::move(widget));
}

}  // namespace gui
