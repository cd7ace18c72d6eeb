/*
 * Keeps the current page and the availability of three pages in a model, and shows them as a
 * column of buttons. A click travels from the view to the model as a request; the model stores it
 * and announces the change, which marks the button and is then passed on by the widget. Calls from
 * outside enter at the model too, so both ways end in the same signals. Setters given the value
 * already held emit nothing.
 */
#include "gui/TypeSelectorWidget.h"

namespace gui {

namespace {
const int SELECTOR_MIN_WIDTH = 150;
const int COLUMN_MARGIN = 10;
}  // namespace

// Registering the types here lets the model's signals with a ViewType pass through queued
// connections.
TypeSelectorModel::TypeSelectorModel(QObject* parent) : QObject(parent) { registerMetaTypes(); }

// Takes any page without asking whether it is available; the disabled buttons are what keeps the
// user from choosing one that is not.
void TypeSelectorModel::setType(ViewType type) {
  if (type == m_type) {
    return;
  }
  m_type = type;
  emit viewTypeChanged(type);
}

void TypeSelectorModel::setSetupAvailable(bool available) {
  if (available == m_setupAvailable) {
    return;
  }
  m_setupAvailable = available;
  // Announced before the page changes, so the Setup button is enabled by the time it is marked.
  // Going unavailable leaves the current page alone.
  emit setupAvailabilityChanged(available);
  if (available) {
    setType(ViewType::Setup);
  }
}

void TypeSelectorModel::setSimulationAvailable(bool available) {
  if (available == m_simulationAvailable) {
    return;
  }
  // Unlike Setup, a simulation that becomes available does not change the page.
  m_simulationAvailable = available;
  emit simulationAvailabilityChanged(available);
}

void TypeSelectorModel::setResultsAvailable(bool available) {
  if (available == m_resultsAvailable) {
    return;
  }
  m_resultsAvailable = available;
  emit resultsAvailabilityChanged(available);
}

TypeSelectorView::TypeSelectorView(QWidget* parent, std::unique_ptr<TypeSelectorButton> title,
                                   std::unique_ptr<TypeSelectorButton> setup,
                                   std::unique_ptr<TypeSelectorButton> simulation,
                                   std::unique_ptr<TypeSelectorButton> results)
    : QWidget(parent),
      m_title(title.get()),
      m_setup(setup.get()),
      m_simulation(simulation.get()),
      m_results(results.get()) {
  m_title->setText(tr("TORREX"));
  m_setup->setText(tr("Setup"));
  m_simulation->setText(tr("Simulation"));
  m_results->setText(tr("Results"));
  // Matches the model's initial state, in which these three pages are unavailable. The title stays
  // enabled, so the Welcome page can be chosen from the start.
  m_setup->setEnabled(false);
  m_simulation->setEnabled(false);
  m_results->setEnabled(false);
  connectSignals();
  configureStyle();
  auto layout = std::make_unique<QVBoxLayout>();
  layout->addWidget(setup.release());
  layout->addWidget(simulation.release());
  layout->addWidget(results.release());
  // The stretch takes the spare height and pushes the title to the bottom of the column.
  layout->addStretch(1);
  layout->addWidget(title.release());
  layout->setContentsMargins(0, COLUMN_MARGIN, 0, COLUMN_MARGIN);
  setLayout(layout.release());
  updateDisplay();
}

TypeSelectorView::TypeSelectorView(QWidget* parent)
    : TypeSelectorView(parent, std::make_unique<TypeSelectorButton>(), std::make_unique<TypeSelectorButton>(),
                       std::make_unique<TypeSelectorButton>(), std::make_unique<TypeSelectorButton>()) {}

void TypeSelectorView::showSelectedType(ViewType type) {
  if (type != m_shown) {
    m_shown = type;
    updateDisplay();
  }
}

void TypeSelectorView::showSetupAvailability(bool available) const { m_setup->setEnabled(available); }
void TypeSelectorView::showSimulationAvailability(bool available) const { m_simulation->setEnabled(available); }
void TypeSelectorView::showResultsAvailability(bool available) const { m_results->setEnabled(available); }

// Marks the button of the shown page and unmarks the others. setChecked does not emit clicked, so
// this cannot trigger another request.
void TypeSelectorView::updateDisplay() const {
  m_title->setChecked(m_shown == ViewType::Welcome);
  m_setup->setChecked(m_shown == ViewType::Setup);
  m_simulation->setChecked(m_shown == ViewType::Simulation);
  m_results->setChecked(m_shown == ViewType::Results);
}

void TypeSelectorView::connectClickedSignal(QPushButton* button, ViewType type) {
  // The click has toggled the button already: restore the confirmed marks first.
  connect(button, &QPushButton::clicked, this, [this, type]() {
    // Clicking the page already shown depends on this: the model ignores the request and sends no
    // signal that would bring the mark back.
    updateDisplay();
    emit typeSelected(type);
  });
}

void TypeSelectorView::connectSignals() {
  connectClickedSignal(m_title, ViewType::Welcome);
  connectClickedSignal(m_setup, ViewType::Setup);
  connectClickedSignal(m_simulation, ViewType::Simulation);
  connectClickedSignal(m_results, ViewType::Results);
}

void TypeSelectorView::configureStyle() { setMinimumWidth(SELECTOR_MIN_WIDTH); }

TypeSelectorWidget::TypeSelectorWidget(QWidget* parent, std::unique_ptr<TypeSelectorView> view,
                                       std::unique_ptr<TypeSelectorModel> model)
    : QWidget(parent), m_model(std::move(model)) {
  // This plain pointer stays usable after view.release() below, when the layout has handed the
  // view to this widget.
  auto* shown = view.get();
  connect(shown, &TypeSelectorView::typeSelected, m_model.get(), &TypeSelectorModel::setType);
  connect(m_model.get(), &TypeSelectorModel::viewTypeChanged, shown, &TypeSelectorView::showSelectedType);
  // The model signals changes only, so its present state is pushed once by hand, here and after
  // each availability connection.
  shown->showSelectedType(m_model->type());
  // Connected after the view's slot, and slots run in connection order: the buttons are up to date
  // when typeChanged reaches the outside.
  connect(m_model.get(), &TypeSelectorModel::viewTypeChanged, this, &TypeSelectorWidget::typeChanged);
  connect(m_model.get(), &TypeSelectorModel::setupAvailabilityChanged, shown, &TypeSelectorView::showSetupAvailability);
  shown->showSetupAvailability(m_model->setupAvailable());
  connect(m_model.get(), &TypeSelectorModel::simulationAvailabilityChanged, shown,
          &TypeSelectorView::showSimulationAvailability);
  shown->showSimulationAvailability(m_model->simulationAvailable());
  connect(m_model.get(), &TypeSelectorModel::resultsAvailabilityChanged, shown,
          &TypeSelectorView::showResultsAvailability);
  shown->showResultsAvailability(m_model->resultsAvailable());
  auto layout = std::make_unique<ZeroMarginHorizontalLayout>();
  layout->addWidget(view.release());
  setLayout(layout.release());
}

TypeSelectorWidget::TypeSelectorWidget(QWidget* parent)
    : TypeSelectorWidget(parent, std::make_unique<TypeSelectorView>(nullptr), std::make_unique<TypeSelectorModel>()) {}

TypeSelectorWidget::~TypeSelectorWidget() = default;

void TypeSelectorWidget::setType(ViewType type) const { m_model->setType(type); }
void TypeSelectorWidget::setSetupAvailability(bool available) const { m_model->setSetupAvailable(available); }
void TypeSelectorWidget::setSimulationAvailability(bool available) const { m_model->setSimulationAvailable(available); }
void TypeSelectorWidget::setResultsAvailability(bool available) const { m_model->setResultsAvailable(available); }

}  // namespace gui
