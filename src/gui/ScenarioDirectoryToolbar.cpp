/*
 * Shows the scenario directory in a read-only line edit and offers a load and a save button next
 * to it. Widgets come in as unique_ptr, a raw pointer is kept for those needed later, and
 * ownership then passes to Qt through the layout or the toolbar. Directory text and validity
 * arrive through the show methods, and clicks leave as loadClicked and saveClicked; no directory
 * is chosen and no file is written here.
 */
#include "gui/ScenarioDirectoryToolbar.h"

#include "gui/tree/SharedWidgets.h"

#include <QStyle>

namespace gui {

// The raw pointer is copied from lineEdit before the body releases it, so the body and later calls
// go through m_lineEdit.
ScenarioPathView::ScenarioPathView(QWidget* parent, std::unique_ptr<QLabel> label, std::unique_ptr<QLineEdit> lineEdit)
    : QWidget(parent), m_lineEdit(lineEdit.get()) {
  m_lineEdit->setReadOnly(true);
  m_lineEdit->setPlaceholderText(tr("Please choose a directory for the configuration and result files."));
  label->setText(tr("Scenario Directory:"));
  auto layout = std::make_unique<ZeroMarginHorizontalLayout>();
  layout->addWidget(label.release());
  layout->addWidget(lineEdit.release());
  setLayout(layout.release());
}

ScenarioPathView::ScenarioPathView(QWidget* parent)
    : ScenarioPathView(parent, std::make_unique<QLabel>(), std::make_unique<QLineEdit>()) {}

void ScenarioPathView::showDirectoryName(const QString& directory) const { m_lineEdit->setText(directory); }

void ScenarioPathView::showValidity(bool isValid) {
  // m_warning doubles as the state, so repeated calls with one value change nothing: false, false,
  // true adds one icon and removes it once.
  if (!isValid && m_warning == nullptr) {
    m_warning = m_lineEdit->addAction(style()->standardIcon(QStyle::SP_MessageBoxWarning), QLineEdit::TrailingPosition);
    m_warning->setToolTip("This directory does not exist.");
  } else if (isValid && m_warning != nullptr) {
    m_lineEdit->removeAction(m_warning);
    // removeAction only detaches the action; the line edit stays its parent and would keep it
    // until its own destruction. The null pointer lets the next invalid state create a new one.
    delete m_warning;
    m_warning = nullptr;
  }
}

ScenarioToolButton::ScenarioToolButton(ButtonType type, QWidget* parent) : QToolButton(parent) {
  setIcon(style()->standardIcon(type == ButtonType::Load ? QStyle::SP_DirIcon : QStyle::SP_DialogSaveButton));
  setToolTip(type == ButtonType::Load
                 ? tr("Choose the scenario directory")
                 : tr("Save model.json, simulation.json and results.json in the scenario directory"));
}

LoadScenarioButton::LoadScenarioButton(QWidget* parent) : ScenarioToolButton(ButtonType::Load, parent) {}

SaveScenarioButton::SaveScenarioButton(QWidget* parent) : ScenarioToolButton(ButtonType::Save, parent) {}

ScenarioDirectoryToolbar::ScenarioDirectoryToolbar(QWidget* parent, std::unique_ptr<ScenarioPathView> pathView,
                                                   std::unique_ptr<ScenarioToolButton> loadButton,
                                                   std::unique_ptr<ScenarioToolButton> saveButton)
    : QToolBar(parent), m_pathView(pathView.get()), m_loadButton(loadButton.get()), m_saveButton(saveButton.get()) {
  // addWidget takes ownership, and the order of these calls is the order on screen.
  addWidget(pathView.release());
  addWidget(loadButton.release());
  addWidget(saveButton.release());
  setMovable(false);
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
  connect(m_loadButton, &QToolButton::clicked, this, &ScenarioDirectoryToolbar::loadClicked);
  connect(m_saveButton, &QToolButton::clicked, this, &ScenarioDirectoryToolbar::saveClicked);
}

ScenarioDirectoryToolbar::ScenarioDirectoryToolbar(QWidget* parent)
    : ScenarioDirectoryToolbar(parent, std::make_unique<ScenarioPathView>(nullptr),
                               std::make_unique<LoadScenarioButton>(nullptr),
                               std::make_unique<SaveScenarioButton>(nullptr)) {}

void ScenarioDirectoryToolbar::showDirectory(const QString& directory) { m_pathView->showDirectoryName(directory); }

void ScenarioDirectoryToolbar::showDirectoryValidity(bool isValid) const { m_pathView->showValidity(isValid); }

}  // namespace gui
