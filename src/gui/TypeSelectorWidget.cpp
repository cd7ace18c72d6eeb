#include "gui/TypeSelectorWidget.h"

namespace gui {

namespace {
const int SELECTOR_MIN_WIDTH = 150;
const int COLUMN_MARGIN = 10;
}  // namespace

TypeSelectorModel::TypeSelectorModel(QObject* parent) : QObject(parent) { registerMetaTypes(); }

void TypeSelectorModel::setType(ViewType type)
{
    if (type == type_) {
        return;
    }
    type_ = type;
    emit viewTypeChanged(type);
}

void TypeSelectorModel::setSetupAvailable(bool available)
{
    if (available == setupAvailable_) {
        return;
    }
    setupAvailable_ = available;
    emit setupAvailabilityChanged(available);
    if (available) {
        setType(ViewType::Setup);
    }
}

void TypeSelectorModel::setSimulationAvailable(bool available)
{
    if (available == simulationAvailable_) {
        return;
    }
    simulationAvailable_ = available;
    emit simulationAvailabilityChanged(available);
}

void TypeSelectorModel::setResultsAvailable(bool available)
{
    if (available == resultsAvailable_) {
        return;
    }
    resultsAvailable_ = available;
    emit resultsAvailabilityChanged(available);
}

TypeSelectorView::TypeSelectorView(QWidget* parent, std::unique_ptr<TypeSelectorButton> title,
                                   std::unique_ptr<TypeSelectorButton> setup,
                                   std::unique_ptr<TypeSelectorButton> simulation,
                                   std::unique_ptr<TypeSelectorButton> results)
    : QWidget(parent), title_(title.get()), setup_(setup.get()), simulation_(simulation.get()), results_(results.get())
{
    title_->setText(tr("TORREX"));
    setup_->setText(tr("Setup"));
    simulation_->setText(tr("Simulation"));
    results_->setText(tr("Results"));
    setup_->setEnabled(false);
    simulation_->setEnabled(false);
    results_->setEnabled(false);
    connectSignals();
    configureStyle();
    auto layout = std::make_unique<QVBoxLayout>();
    layout->addWidget(setup.release());
    layout->addWidget(simulation.release());
    layout->addWidget(results.release());
    layout->addStretch(1);
    layout->addWidget(title.release());
    layout->setContentsMargins(0, COLUMN_MARGIN, 0, COLUMN_MARGIN);
    setLayout(layout.release());
    updateDisplay();
}

TypeSelectorView::TypeSelectorView(QWidget* parent)
    : TypeSelectorView(parent, std::make_unique<TypeSelectorButton>(), std::make_unique<TypeSelectorButton>(),
                       std::make_unique<TypeSelectorButton>(), std::make_unique<TypeSelectorButton>())
{
}

void TypeSelectorView::showSelectedType(ViewType type)
{
    if (type != shown_) {
        shown_ = type;
        updateDisplay();
    }
}

void TypeSelectorView::showSetupAvailability(bool available) const { setup_->setEnabled(available); }
void TypeSelectorView::showSimulationAvailability(bool available) const { simulation_->setEnabled(available); }
void TypeSelectorView::showResultsAvailability(bool available) const { results_->setEnabled(available); }

void TypeSelectorView::updateDisplay() const
{
    title_->setChecked(shown_ == ViewType::Welcome);
    setup_->setChecked(shown_ == ViewType::Setup);
    simulation_->setChecked(shown_ == ViewType::Simulation);
    results_->setChecked(shown_ == ViewType::Results);
}

void TypeSelectorView::connectClickedSignal(QPushButton* button, ViewType type)
{
    // The click has toggled the button already: restore the confirmed marks first.
    connect(button, &QPushButton::clicked, this, [this, type]() {
        updateDisplay();
        emit typeSelected(type);
    });
}

void TypeSelectorView::connectSignals()
{
    connectClickedSignal(title_, ViewType::Welcome);
    connectClickedSignal(setup_, ViewType::Setup);
    connectClickedSignal(simulation_, ViewType::Simulation);
    connectClickedSignal(results_, ViewType::Results);
}

void TypeSelectorView::configureStyle() { setMinimumWidth(SELECTOR_MIN_WIDTH); }

TypeSelectorWidget::TypeSelectorWidget(QWidget* parent, std::unique_ptr<TypeSelectorView> view,
                                       std::unique_ptr<TypeSelectorModel> model)
    : QWidget(parent), model_(std::move(model))
{
    auto* shown = view.get();
    connect(shown, &TypeSelectorView::typeSelected, model_.get(), &TypeSelectorModel::setType);
    connect(model_.get(), &TypeSelectorModel::viewTypeChanged, shown, &TypeSelectorView::showSelectedType);
    shown->showSelectedType(model_->type());
    connect(model_.get(), &TypeSelectorModel::viewTypeChanged, this, &TypeSelectorWidget::typeChanged);
    connect(model_.get(), &TypeSelectorModel::setupAvailabilityChanged, shown,
            &TypeSelectorView::showSetupAvailability);
    shown->showSetupAvailability(model_->setupAvailable());
    connect(model_.get(), &TypeSelectorModel::simulationAvailabilityChanged, shown,
            &TypeSelectorView::showSimulationAvailability);
    shown->showSimulationAvailability(model_->simulationAvailable());
    connect(model_.get(), &TypeSelectorModel::resultsAvailabilityChanged, shown,
            &TypeSelectorView::showResultsAvailability);
    shown->showResultsAvailability(model_->resultsAvailable());
    auto layout = std::make_unique<ZeroMarginHorizontalLayout>();
    layout->addWidget(view.release());
    setLayout(layout.release());
}

TypeSelectorWidget::TypeSelectorWidget(QWidget* parent)
    : TypeSelectorWidget(parent, std::make_unique<TypeSelectorView>(nullptr), std::make_unique<TypeSelectorModel>())
{
}

TypeSelectorWidget::~TypeSelectorWidget() = default;

void TypeSelectorWidget::setType(ViewType type) const { model_->setType(type); }
void TypeSelectorWidget::setSetupAvailability(bool available) const { model_->setSetupAvailable(available); }
void TypeSelectorWidget::setSimulationAvailability(bool available) const
{
    model_->setSimulationAvailable(available);
}
void TypeSelectorWidget::setResultsAvailability(bool available) const { model_->setResultsAvailable(available); }

}  // namespace gui
