#include "gui/EditView.h"

#include <QHeaderView>
#include <QTabBar>

namespace gui {

namespace {
const int EDIT_TAB = 0;
const int CONSOLE_TAB = 1;
}  // namespace

EditView::EditView(QWidget* parent, std::unique_ptr<QTabWidget> tabs, std::unique_ptr<CompositeWidget> editArea,
                   std::unique_ptr<ExtendedTreeView> tree, std::unique_ptr<ConsoleView> console,
                   std::unique_ptr<ExecutionStatusView> status)
    : QWidget(parent),
      tabs_(tabs.get()),
      editArea_(editArea.get()),
      tree_(tree.get()),
      console_(console.get()),
      status_(status.get())
{
    editArea_->addWidget(std::move(tree));
    tabs_->addTab(editArea.release(), tr("Edit"));
    // The console lives on as a hidden child of the tab widget until a program starts.
    tabs_->addTab(console.release(), tr("Console"));
    tabs_->removeTab(CONSOLE_TAB);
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
               std::make_unique<ExecutionStatusView>(nullptr))
{
}

void EditView::configureTabClosing()
{
    tabs_->setTabsClosable(true);
    for (auto side : {QTabBar::RightSide, QTabBar::LeftSide}) {
        if (QWidget* close = tabs_->tabBar()->tabButton(EDIT_TAB, side)) {
            close->hide();
        }
    }
}

void EditView::configureConnections()
{
    connect(tabs_, &QTabWidget::tabCloseRequested, this, [this](int index) {
        if (index == CONSOLE_TAB) {
            tabs_->removeTab(CONSOLE_TAB);
        }
    });
    connect(status_, &ExecutionStatusView::startClicked, this, &EditView::startClicked);
    connect(status_, &ExecutionStatusView::stopClicked, this, &EditView::stopClicked);
}

void EditView::showAppendedErrorText(const QString& text) const { console_->showAppendedErrorText(text); }
void EditView::showAppendedConsoleText(const QString& text) const { console_->showAppendedConsoleText(text); }

void EditView::showRunningStatus()
{
    if (state_ == RunState::Running) {
        return;
    }
    state_ = RunState::Running;
    console_->clear();
    showConsoleTab();
    status_->showRunningStatus();
}

void EditView::showConsoleTab()
{
    if (tabs_->widget(CONSOLE_TAB) == nullptr) {
        tabs_->addTab(console_, tr("Console"));
    }
    tabs_->setCurrentIndex(CONSOLE_TAB);
}

void EditView::showBlockedStatus()
{
    if (state_ == RunState::Blocked) {
        return;
    }
    state_ = RunState::Blocked;
    status_->showBlockedStatus();
}

void EditView::showNotRunningStatus()
{
    if (state_ == RunState::NotRunning) {
        return;
    }
    state_ = RunState::NotRunning;
    status_->showNotRunningStatus();
}

void EditView::showStatusPercentage(int percent) const { status_->showStatusPercentage(percent); }
void EditView::showJsonErrorStatus(bool hasErrors) const { status_->showJsonErrorStatus(hasErrors); }
void EditView::showFailedStatus(bool aborted) const { status_->showFailedStatus(aborted); }

void EditView::showOutputCleared()
{
    if (state_ == RunState::Running) {
        return;
    }
    console_->clear();
    if (tabs_->widget(CONSOLE_TAB) != nullptr) {
        tabs_->removeTab(CONSOLE_TAB);
    }
    status_->showProgressCleared();
}

void EditView::showUnsavedChanges(bool unsaved)
{
    unsaved_ = unsaved;
    showEditTitle();
}

void EditView::setEditTitle(const QString& title)
{
    editTitle_ = title;
    showEditTitle();
}

void EditView::showEditTitle()
{
    tabs_->setTabText(EDIT_TAB, unsaved_ ? editTitle_ + " *" : editTitle_);
    tabs_->setTabToolTip(EDIT_TAB, unsaved_ ? tr("This configuration has changes that are not saved yet.") : QString());
}

QString EditView::editTitle() const { return tabs_->tabText(EDIT_TAB); }
void EditView::addEditWidget(std::unique_ptr<QWidget> widget) { editArea_->addWidget(std::move(widget)); }
void EditView::setButtonText(const QString& text) { status_->setButtonText(text); }
QString EditView::buttonText() const { return status_->buttonText(); }
void EditView::setToFile(const QString& text) { status_->setToFile(text); }
QString EditView::toFile() const { return status_->toFile(); }
void EditView::setFromFile(const QString& text) { status_->setFromFile(text); }
QString EditView::fromFile() const { return status_->fromFile(); }
void EditView::setModel(QAbstractItemModel* model) const { tree_->setModel(model); }
QAbstractItemModel* EditView::model() const { return tree_->model(); }

SetupEditView::SetupEditView(QWidget* parent) : EditView(parent)
{
    setEditTitle(tr("Define Scenario Parameters"));
    setFromFile(tr("Configuration File") + ": " + "model.json");
    setToFile(tr("Setup File") + ": " + "setup.h5");
    setButtonText(tr("Write"));
}

SimulationEditView::SimulationEditView(QWidget* parent) : EditView(parent)
{
    setEditTitle(tr("Define Simulation Run"));
    setFromFile(tr("Configuration File") + ": " + "simulation.json");
    setToFile(tr("Results File") + ": " + "results.h5");
    setButtonText(tr("Run"));
}

ResultsEditView::ResultsEditView(QWidget* parent) : EditView(parent)
{
    setEditTitle(tr("Export Simulation Results"));
    setFromFile(tr("Configuration File") + ": " + "results.json");
    setToFile(tr("Exported File") + ": " + "results.xdmf");
    setButtonText(tr("Export"));
}

StackedEditView::StackedEditView(QWidget* parent, std::unique_ptr<QStackedWidget> stack,
                                 std::unique_ptr<CompositeWidget> welcome, std::unique_ptr<CompositeWidget> setup,
                                 std::unique_ptr<CompositeWidget> simulation,
                                 std::unique_ptr<CompositeWidget> results)
    : QWidget(parent), stack_(stack.get())
{
    for (auto* page : {welcome.get(), setup.get(), simulation.get(), results.get()}) {
        page->layout()->setContentsMargins(0, 0, 0, 0);
    }
    stack_->addWidget(welcome.release());
    stack_->addWidget(setup.release());
    stack_->addWidget(simulation.release());
    stack_->addWidget(results.release());
    auto layout = std::make_unique<QVBoxLayout>();
    layout->addWidget(stack.release());
    setLayout(layout.release());
}

StackedEditView::StackedEditView(QWidget* parent)
    : StackedEditView(parent, std::make_unique<QStackedWidget>(), std::make_unique<CompositeWidget>(nullptr),
                      std::make_unique<CompositeWidget>(nullptr), std::make_unique<CompositeWidget>(nullptr),
                      std::make_unique<CompositeWidget>(nullptr))
{
}

void StackedEditView::showViewType(ViewType type) { stack_->setCurrentIndex(static_cast<int>(type)); }

void StackedEditView::addWidget(ViewType type, std::unique_ptr<QWidget> widget) const
{
    static_cast<CompositeWidget*>(stack_->widget(static_cast<int>(type)))->addWidget(std::move(widget));
}

void StackedEditView::addWelcomeWidget(std::unique_ptr<QWidget> widget) const
{
    addWidget(ViewType::Welcome, std::move(widget));
}
void StackedEditView::addSetupWidget(std::unique_ptr<QWidget> widget) const
{
    addWidget(ViewType::Setup, std::move(widget));
}
void StackedEditView::addSimulationWidget(std::unique_ptr<QWidget> widget) const
{
    addWidget(ViewType::Simulation, std::move(widget));
}
void StackedEditView::addResultsWidget(std::unique_ptr<QWidget> widget) const
{
    addWidget(ViewType::Results, std::move(widget));
}

}  // namespace gui
