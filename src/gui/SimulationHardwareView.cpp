/*
 * Displays the build, core count and precision and treats user input as a request, not as a
 * change. An input handler first puts the last shown value back and then emits a signal; the new
 * value stays on screen only once a show method is called with it. The m_shown fields hold that
 * last value and let the handlers tell user input from the display's own updates.
 * SimulationHardwareView joins the two parts, relaying their signals outward and the show calls
 * inward.
 */
#include "gui/SimulationHardwareView.h"

#include "gui/SimulationBuilds.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace gui {

namespace {

// A titled box whose rows gather at its top.
std::unique_ptr<QGroupBox> topAlignedBox(const QString& title, std::unique_ptr<QVBoxLayout> layout) {
  auto box = std::make_unique<QGroupBox>(title);
  layout->setAlignment(Qt::AlignTop);
  box->setLayout(layout.release());
  return box;
}

}  // namespace

// m_buttons is indexed by HardwareType value, so the initializer has to list the buttons in the
// order of the enumeration.
HardwareTypeView::HardwareTypeView(QWidget* parent, std::unique_ptr<NonExclusiveRadioButton> seq,
                                   std::unique_ptr<NonExclusiveRadioButton> omp,
                                   std::unique_ptr<NonExclusiveRadioButton> cuda,
                                   std::unique_ptr<NonExclusiveRadioButton> cudaC,
                                   std::unique_ptr<NonExclusiveRadioButton> cudaO)
    : QWidget(parent), m_buttons{seq.get(), omp.get(), cuda.get(), cudaC.get(), cudaO.get()} {
  registerMetaTypes();
  configureSignals();

  auto standard = std::make_unique<QVBoxLayout>();
  auto highPerformance = std::make_unique<QVBoxLayout>();
  // Same order as m_buttons, so a table row finds its button by value: cudaO is 4 and takes
  // owned[4]. Each type has one row, so the loop releases every button exactly once, into one of
  // the two columns.
  std::unique_ptr<NonExclusiveRadioButton> owned[] = {std::move(seq), std::move(omp), std::move(cuda), std::move(cudaC),
                                                      std::move(cudaO)};
  for (const HardwareBuild& build : HARDWARE_BUILDS) {
    auto& button = owned[static_cast<std::size_t>(build.type)];
    button->setText(tr(build.label));
    (build.onGpu ? highPerformance : standard)->addWidget(button.release());
  }
  auto layout = std::make_unique<ZeroMarginHorizontalLayout>();
  layout->addWidget(topAlignedBox(tr("Standard Hardware"), std::move(standard)).release());
  layout->addWidget(topAlignedBox(tr("High-performance Hardware"), std::move(highPerformance)).release());
  setLayout(layout.release());
  // Marks the button of the initial m_shownType, since new radio buttons start unmarked.
  updateDisplay();
}

HardwareTypeView::HardwareTypeView(QWidget* parent)
    : HardwareTypeView(
          parent, std::make_unique<NonExclusiveRadioButton>(nullptr),
          std::make_unique<NonExclusiveRadioButton>(nullptr), std::make_unique<NonExclusiveRadioButton>(nullptr),
          std::make_unique<NonExclusiveRadioButton>(nullptr), std::make_unique<NonExclusiveRadioButton>(nullptr)) {}

void HardwareTypeView::configureSignals() {
  for (const HardwareBuild& build : HARDWARE_BUILDS) {
    connectRadioButton(m_buttons[static_cast<std::size_t>(build.type)], build.type);
  }
}

void HardwareTypeView::connectRadioButton(QRadioButton* button, HardwareType type) {
  // The buttons are not auto-exclusive: clicking the marked one unmarks it, and the
  // restored display marks it again without a request.
  connect(button, &QRadioButton::clicked, this, [this, type](bool checked) {
    // With seq shown, a click on omp marks omp, this call marks seq again, and typeSelected(omp)
    // goes out; showType(omp) then moves the mark. setChecked does not raise clicked, so the
    // handler is not entered again.
    updateDisplay();
    if (checked && type != m_shownType) {
      emit typeSelected(type);
    }
  });
}

// Sets every button, not just the marked one, because these buttons do not unmark each other.
void HardwareTypeView::updateDisplay() const {
  for (const HardwareBuild& build : HARDWARE_BUILDS) {
    m_buttons[static_cast<std::size_t>(build.type)]->setChecked(build.type == m_shownType);
  }
}

void HardwareTypeView::showType(HardwareType type) {
  m_shownType = type;
  updateDisplay();
}

HardwareOptionsView::HardwareOptionsView(QWidget* parent, std::unique_ptr<QLabel> coresLabel,
                                         std::unique_ptr<QSpinBox> cores, std::unique_ptr<QLabel> precisionLabel,
                                         std::unique_ptr<QComboBox> precision)
    : QWidget(parent), m_cores(cores.get()), m_precision(precision.get()) {
  registerMetaTypes();
  coresLabel->setText(tr("Number of CPU cores:"));
  // The maximum stays the spin box's own, 99.
  m_cores->setMinimum(1);
  m_cores->setValue(1);
  precisionLabel->setText(tr("Precision:"));
  // Entries are added in table order, so an entry's index equals its PrecisionType value;
  // updateDisplay and the index handler both rely on this.
  for (const PrecisionBuild& build : PRECISION_BUILDS) {
    m_precision->addItem(tr(build.label));
  }

  auto rows = std::make_unique<QVBoxLayout>();
  auto coresRow = std::make_unique<QHBoxLayout>();
  coresRow->addWidget(coresLabel.release());
  coresRow->addWidget(cores.release());
  rows->addLayout(coresRow.release());
  auto precisionRow = std::make_unique<QHBoxLayout>();
  precisionRow->addWidget(precisionLabel.release());
  precisionRow->addWidget(precision.release());
  rows->addLayout(precisionRow.release());
  auto box = std::make_unique<QGroupBox>(tr("Options"));
  box->setLayout(rows.release());
  auto layout = std::make_unique<ZeroMarginVerticalLayout>();
  layout->setAlignment(Qt::AlignTop);
  layout->addWidget(box.release());
  setLayout(layout.release());
  // Connected last, because setting the minimum and adding the first precision entry can raise
  // change signals that are not user requests.
  configureSignals();
}

HardwareOptionsView::HardwareOptionsView(QWidget* parent)
    : HardwareOptionsView(parent, std::make_unique<QLabel>(), std::make_unique<QSpinBox>(), std::make_unique<QLabel>(),
                          std::make_unique<QComboBox>()) {}

void HardwareOptionsView::configureSignals() {
  // Restoring the display raises the change signal again with the shown value, which
  // the comparisons pass over.
  connect(m_cores, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int value) {
    // With 1 shown and 4 entered, updateDisplay sets 1 again, the nested signal carries 1 and
    // stops at this comparison, and then maxCoresSet(4) is emitted from the untouched parameter.
    if (value != m_shownCores) {
      updateDisplay();
      emit maxCoresSet(value);
    }
  });
  connect(m_precision, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
    // The combo box reports -1 when no entry is selected; the check keeps such an index away from
    // the table.
    if (index < 0 || static_cast<std::size_t>(index) >= PRECISION_BUILDS.size()) {
      return;
    }
    const PrecisionType chosen = PRECISION_BUILDS[static_cast<std::size_t>(index)].precision;
    if (chosen != m_shownPrecision) {
      updateDisplay();
      emit precisionSet(chosen);
    }
  });
}

// Writes both widgets even if one value changed; Qt raises no change signal for the widget that
// already has its value.
void HardwareOptionsView::updateDisplay() const {
  m_cores->setValue(m_shownCores);
  m_precision->setCurrentIndex(static_cast<int>(m_shownPrecision));
}

void HardwareOptionsView::showMaxCores(int cores) {
  if (cores != m_shownCores) {
    // Stored before updateDisplay, which reads it. The valueChanged signal raised there then
    // carries the shown value, so for counts from 1 to 99 no request goes out.
    m_shownCores = cores;
    updateDisplay();
  }
}

void HardwareOptionsView::showPrecision(PrecisionType precision) {
  if (precision != m_shownPrecision) {
    // The same order as for the cores: the index signal raised by the update finds its precision
    // already shown and emits nothing.
    m_shownPrecision = precision;
    updateDisplay();
  }
}

// Only enables or disables the spin box; the count stays visible and unchanged for a later build
// that uses it.
void HardwareOptionsView::showMaxCoresUsed(bool used) const { m_cores->setEnabled(used); }

SimulationHardwareView::SimulationHardwareView(QWidget* parent, std::unique_ptr<HardwareTypeView> typeView,
                                               std::unique_ptr<HardwareOptionsView> optionsView)
    : QWidget(parent), m_typeView(typeView.get()), m_optionsView(optionsView.get()) {
  registerMetaTypes();
  // The extra width goes to the builds.
  auto layout = std::make_unique<ZeroMarginHorizontalLayout>();
  layout->addWidget(typeView.release(), 1);
  layout->addWidget(optionsView.release(), 0);
  setLayout(layout.release());
  configureConnections();
}

SimulationHardwareView::SimulationHardwareView(QWidget* parent)
    : SimulationHardwareView(parent, std::make_unique<HardwareTypeView>(nullptr),
                             std::make_unique<HardwareOptionsView>(nullptr)) {}

// Signals are connected straight to signals, so requests leave unchanged and nothing is stored at
// this level.
void SimulationHardwareView::configureConnections() {
  connect(m_typeView, &HardwareTypeView::typeSelected, this, &SimulationHardwareView::hardwareTypeSet);
  connect(m_optionsView, &HardwareOptionsView::maxCoresSet, this, &SimulationHardwareView::maxCoresSet);
  connect(m_optionsView, &HardwareOptionsView::precisionSet, this, &SimulationHardwareView::precisionSet);
}

// These calls only pass the accepted values down and emit nothing themselves; the parts compare
// and redraw.
void SimulationHardwareView::showMaxCores(int cores) const { m_optionsView->showMaxCores(cores); }
void SimulationHardwareView::showHardwareType(HardwareType type) const { m_typeView->showType(type); }
void SimulationHardwareView::showPrecision(PrecisionType precision) const { m_optionsView->showPrecision(precision); }
void SimulationHardwareView::showMaxCoresUsed(bool used) const { m_optionsView->showMaxCoresUsed(used); }

}  // namespace gui
