/*
 * Connects three document models with their pages, the hardware panel and the run signals, and
 * keeps track of unsaved edits. A loaded document is first checked and, if unusable, replaced by a
 * default; it then becomes both the baseline and the model's content. Each later model change
 * compares the document with that baseline and updates the page's mark and the overall signal. The
 * models belong to this object while the pages belong to Qt's widget tree, so the destructor has
 * to separate them in time.
 */
#include "gui/JSONEditWidget.h"

#include "gui/DialogFunctions.h"
#include "gui/JsonPersistor.h"
#include "gui/tree/ResultsItemModel.h"
#include "gui/tree/SetupItemModel.h"
#include "gui/tree/SharedWidgets.h"
#include "gui/tree/SimulationItemModel.h"

#include "jsv/Exceptions.h"

namespace gui {

namespace {

// The outer braces hold one name and value pair, which nlohmann-json reads as an object: a base
// name "X" gives {"X": {}}. Without the inner pair the result would be a two-element array.
nlohmann::json defaultJson(FileType type) { return nlohmann::json{{baseItemName(type), nlohmann::json::object()}}; }

// The constructor and showScenarioDirectory loop over this list. A type left out would get no
// change tracking and no document directory.
const FileType FILE_TYPES[] = {FileType::Setup, FileType::Simulation, FileType::Results};

}  // namespace

// The plain page pointers are taken here, before the unique_ptr parameters are moved into the
// stacked view further down. They stay valid because only the ownership moves.
JSONEditWidget::JSONEditWidget(QWidget* parent, std::unique_ptr<WelcomeScreen> welcome,
                               std::unique_ptr<EditView> setupView, std::unique_ptr<JsonItemModel> setupModel,
                               std::unique_ptr<EditView> simulationView, std::unique_ptr<JsonItemModel> simulationModel,
                               std::unique_ptr<EditView> resultsView, std::unique_ptr<JsonItemModel> resultsModel,
                               std::unique_ptr<StackedEditView> stackedView,
                               std::unique_ptr<SimulationHardwareView> hardwareView,
                               std::unique_ptr<SimulationHardwareModel> hardwareModel,
                               std::unique_ptr<JSONEditMessenger> messenger)
    : QWidget(parent),
      m_stackedView(stackedView.get()),
      m_setupView(setupView.get()),
      m_setupModel(std::move(setupModel)),
      m_simulationView(simulationView.get()),
      m_simulationModel(std::move(simulationModel)),
      m_resultsView(resultsView.get()),
      m_resultsModel(std::move(resultsModel)),
      m_hardwareModel(std::move(hardwareModel)),
      m_messenger(std::move(messenger)) {
  registerMetaTypes();
  // Message boxes open on top of this widget.
  m_messenger->setBoxParent(this);
  m_setupView->setModel(m_setupModel.get());
  m_simulationView->setModel(m_simulationModel.get());
  m_resultsView->setModel(m_resultsModel.get());

  // The run and stop connections lead from signal to signal: this widget starts nothing itself and
  // only passes the request on.
  connect(m_setupView, &EditView::startClicked, this, &JSONEditWidget::runSetup);
  // The hardware choice is read when the button is pressed.
  connect(m_simulationView, &EditView::startClicked, this, [this]() {
    emit runSimulation(m_hardwareModel->type(), m_hardwareModel->precision(), m_hardwareModel->maxCores());
  });
  connect(m_resultsView, &EditView::startClicked, this, &JSONEditWidget::runResults);
  connect(m_setupView, &EditView::stopClicked, this, &JSONEditWidget::stop);
  connect(m_simulationView, &EditView::stopClicked, this, &JSONEditWidget::stop);
  connect(m_resultsView, &EditView::stopClicked, this, &JSONEditWidget::stop);
  // A page's start button stays disabled while its file has schema errors.
  connect(m_setupModel.get(), &JsonItemModel::jsonHasErrors, m_setupView, &EditView::showJsonErrorStatus);
  connect(m_simulationModel.get(), &JsonItemModel::jsonHasErrors, m_simulationView, &EditView::showJsonErrorStatus);
  connect(m_resultsModel.get(), &JsonItemModel::jsonHasErrors, m_resultsView, &EditView::showJsonErrorStatus);

  // Every change of a document's values or shape; the validation pass, which follows
  // each change, refreshes only the names and messages.
  for (FileType type : FILE_TYPES) {
    JsonItemModel* model = modelForFileType(type);
    // The baseline is the model's initial document, so a new editor has no unsaved changes. It is
    // set before the connections below, which compare against it.
    takeAsSaved(type);
    // Captures the type by value, since the loop variable is gone when the signals arrive.
    const auto changed = [this, type]() { updateUnsavedChanges(type); };
    connect(
        model, &QAbstractItemModel::dataChanged, this,
        [changed](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
          // The changed range may span several columns, so it counts as an edit if the value
          // column lies anywhere within it.
          if (topLeft.column() <= JsonItemModel::ValueColumn && bottomRight.column() >= JsonItemModel::ValueColumn) {
            changed();
          }
        });
    connect(model, &QAbstractItemModel::rowsInserted, this, changed);
    connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(model, &QAbstractItemModel::layoutChanged, this, changed);
    connect(model, &QAbstractItemModel::modelReset, this, changed);
  }

  // All three trees ask the same question before an item with children goes.
  for (JsonItemModel* model : {m_setupModel.get(), m_simulationModel.get(), m_resultsModel.get()}) {
    // The messenger is looked up when the question is asked, so it must exist for as long as a
    // deletion can happen.
    model->setRecursiveDeleteRequester([this]() { return m_messenger->requestRecursiveDeletePermission(); });
  }

  // The panel shows only what the model confirmed; each binding is pushed once.
  SimulationHardwareModel* hardware = m_hardwareModel.get();
  SimulationHardwareView* panel = hardwareView.get();
  // A choice in the panel goes to the model's setter, and the model's signal brings the accepted
  // value back to the panel.
  connect(panel, &SimulationHardwareView::maxCoresSet, hardware, &SimulationHardwareModel::setMaxCores);
  connect(panel, &SimulationHardwareView::hardwareTypeSet, hardware, &SimulationHardwareModel::setType);
  connect(panel, &SimulationHardwareView::precisionSet, hardware, &SimulationHardwareModel::setPrecision);
  connect(hardware, &SimulationHardwareModel::newMaxCores, panel, &SimulationHardwareView::showMaxCores);
  panel->showMaxCores(hardware->maxCores());
  connect(hardware, &SimulationHardwareModel::newPrecision, panel, &SimulationHardwareView::showPrecision);
  panel->showPrecision(hardware->precision());
  connect(hardware, &SimulationHardwareModel::newType, panel, &SimulationHardwareView::showHardwareType);
  panel->showHardwareType(hardware->type());
  connect(hardware, &SimulationHardwareModel::newMaxCoresUsedStatus, panel, &SimulationHardwareView::showMaxCoresUsed);
  panel->showMaxCoresUsed(hardware->maxCoresUsed());
  m_simulationView->addEditWidget(std::move(hardwareView));

  m_stackedView->addWelcomeWidget(std::move(welcome));
  m_stackedView->addSetupWidget(std::move(setupView));
  m_stackedView->addSimulationWidget(std::move(simulationView));
  m_stackedView->addResultsWidget(std::move(resultsView));

  auto layout = std::make_unique<ZeroMarginHorizontalLayout>();
  // The stacked view gets its parent only when setLayout runs; from then on this widget deletes it
  // along with the pages inside.
  layout->addWidget(stackedView.release());
  setLayout(layout.release());
}

JSONEditWidget::JSONEditWidget(QWidget* parent)
    : JSONEditWidget(parent, std::make_unique<WelcomeScreen>(nullptr), std::make_unique<SetupEditView>(nullptr),
                     std::make_unique<SetupItemModel>(nullptr), std::make_unique<SimulationEditView>(nullptr),
                     std::make_unique<SimulationItemModel>(nullptr), std::make_unique<ResultsEditView>(nullptr),
                     std::make_unique<ResultsItemModel>(nullptr), std::make_unique<StackedEditView>(nullptr),
                     std::make_unique<SimulationHardwareView>(nullptr), std::make_unique<SimulationHardwareModel>(),
                     std::make_unique<JSONEditMessenger>(nullptr)) {}

// The pages are child widgets, which the QWidget destructor deletes only after this class's
// members are gone. Without the detaching they would hold pointers to deleted models in between.
JSONEditWidget::~JSONEditWidget() {
  // The pages still show the models: detach them before the models go.
  m_setupView->setModel(nullptr);
  m_simulationView->setModel(nullptr);
  m_resultsView->setModel(nullptr);
  // From here on no model may ask for permission to delete, because the requester set in the
  // constructor goes through this pointer. The resets run in the reverse order of the member
  // declarations.
  m_messenger.reset();
  m_hardwareModel.reset();
  m_resultsModel.reset();
  m_simulationModel.reset();
  m_setupModel.reset();
}

// Null for ProcessType::None. The callers take that as "no page" and do nothing, so output or
// progress without a process is dropped.
EditView* JSONEditWidget::editorForProcess(ProcessType type) const {
  switch (type) {
    case ProcessType::Setup:
      return m_setupView;
    case ProcessType::Simulation:
      return m_simulationView;
    case ProcessType::Results:
      return m_resultsView;
    case ProcessType::None:
      break;
  }
  return nullptr;
}

// Null only for a value outside the three cases. Some callers use the result unchecked, so they
// must pass one of these types.
JsonItemModel* JSONEditWidget::modelForFileType(FileType type) const {
  switch (type) {
    case FileType::Setup:
      return m_setupModel.get();
    case FileType::Simulation:
      return m_simulationModel.get();
    case FileType::Results:
      return m_resultsModel.get();
  }
  return nullptr;
}

EditView* JSONEditWidget::editorForFileType(FileType type) const {
  switch (type) {
    case FileType::Setup:
      return m_setupView;
    case FileType::Simulation:
      return m_simulationView;
    case FileType::Results:
      return m_resultsView;
  }
  return nullptr;
}

void JSONEditWidget::showViewType(ViewType type) const { m_stackedView->showViewType(type); }

// One page shows the running program and the other two are blocked. With ProcessType::None the
// pages keep their state, as otherwise all three would be blocked with nothing running.
void JSONEditWidget::showProcessRunning(ProcessType type) const {
  if (editorForProcess(type) == nullptr) {
    return;
  }
  for (EditView* page : {m_setupView, m_simulationView, m_resultsView}) {
    if (page == editorForProcess(type)) {
      page->showRunningStatus();
    } else {
      page->showBlockedStatus();
    }
  }
}

// All pages are reset, since the start of one program also changed the other two.
void JSONEditWidget::showProcessStopped() const {
  m_setupView->showNotRunningStatus();
  m_simulationView->showNotRunningStatus();
  m_resultsView->showNotRunningStatus();
}

void JSONEditWidget::showAppendedStdOut(const QString& text, ProcessType type) const {
  if (EditView* page = editorForProcess(type)) {
    page->showAppendedConsoleText(text);
  }
}

void JSONEditWidget::showAppendedStdErr(const QString& text, ProcessType type) const {
  if (EditView* page = editorForProcess(type)) {
    page->showAppendedErrorText(text);
  }
}

void JSONEditWidget::showStatusPercentage(int percentage, ProcessType type) const {
  if (EditView* page = editorForProcess(type)) {
    page->showStatusPercentage(percentage);
  }
}

void JSONEditWidget::showProcessFailed(ProcessType type, bool aborted) const {
  if (EditView* page = editorForProcess(type)) {
    page->showFailedStatus(aborted);
  }
}

void JSONEditWidget::showScenarioDirectoryChanged() const {
  for (EditView* page : {m_setupView, m_simulationView, m_resultsView}) {
    page->showOutputCleared();
  }
}

// The documents are handled one after another and each can raise its own message, so three
// unusable files lead to three messages. A bad file does not keep the others from being loaded.
void JSONEditWidget::showConfiguration(const SetupJson& setup, const SimulationJson& simulation,
                                       const ResultsJson& results, const ReadErrors& errors) const {
  setCorrectedJson(m_setupModel.get(), setup.value(), FileType::Setup, errors.setup);
  setCorrectedJson(m_simulationModel.get(), simulation.value(), FileType::Simulation, errors.simulation);
  setCorrectedJson(m_resultsModel.get(), results.value(), FileType::Results, errors.results);
}

// The other two documents keep their content, baselines and unsaved marks.
void JSONEditWidget::showReloadedConfiguration(FileType type, const nlohmann::json& document,
                                               const QString& error) const {
  if (JsonItemModel* model = modelForFileType(type)) {
    setCorrectedJson(model, document, type, error);
  }
}

void JSONEditWidget::showScenarioDirectory(const QString& directory) const {
  for (FileType type : FILE_TYPES) {
    modelForFileType(type)->setDocumentDirectory(directory);
  }
}

void JSONEditWidget::showSavedConfiguration(FileType type) const {
  if (modelForFileType(type) != nullptr) {
    takeAsSaved(type);
  }
}

// A type without an entry counts as unchanged, because entries appear only when
// updateUnsavedChanges first looks at that type.
bool JSONEditWidget::hasUnsavedChanges() const {
  for (const auto& entry : m_unsaved) {
    if (entry.second) {
      return true;
    }
  }
  return false;
}

// Copies the current document as the new baseline; the update that follows then clears the page's
// mark if it was set.
void JSONEditWidget::takeAsSaved(FileType type) const {
  m_saved[type] = modelForFileType(type)->json();
  updateUnsavedChanges(type);
}

// Compares whole documents instead of noting that an edit took place, so changing a value and then
// changing it back clears the mark again. The cost is a full comparison for each change signal.
void JSONEditWidget::updateUnsavedChanges(FileType type) const {
  const bool unsaved = modelForFileType(type)->json() != m_saved[type];
  if (unsaved == m_unsaved[type]) {
    return;
  }
  // Has to be read before the new flag is stored. If setup is already unsaved and simulation
  // becomes unsaved too, both readings are true: the simulation page gets its mark, but no signal
  // is sent.
  const bool before = hasUnsavedChanges();
  m_unsaved[type] = unsaved;
  editorForFileType(type)->showUnsavedChanges(unsaved);
  const bool after = hasUnsavedChanges();
  if (after != before) {
    emit unsavedChangesChanged(after);
  }
}

void JSONEditWidget::setCorrectedJson(JsonItemModel* model, const nlohmann::json& document, FileType type,
                                      const QString& error) const {
  // Checked before anything is replaced, so the old document and baseline are still in place while
  // a message is shown. A default that stands in for an unusable file becomes the baseline as
  // well.
  nlohmann::json corrected = correctedJson(document, type, error);
  // The new baseline first, so that the reset shows no unsaved edits in between.
  m_saved[type] = corrected;
  model->setJSON(std::move(corrected));
  // If the model's reset signal has already led to this comparison, the flag is unchanged and the
  // call returns early.
  updateUnsavedChanges(type);
}

// The order of the checks decides which message appears. A discarded document did not parse and is
// the only case that uses the error text. A null document is replaced by the default without a
// message, while one that lacks its base item is reported first.
nlohmann::json JSONEditWidget::correctedJson(const nlohmann::json& document, FileType type,
                                             const QString& error) const {
  if (document.is_discarded()) {
    m_messenger->showUnparseableConfigurationFile(type, error);
    return defaultJson(type);
  }
  // The tree and the validator walk documents recursively.
  if (nestedDeeperThan(document, jsv::MAX_NESTING_DEPTH)) {
    m_messenger->showTooDeeplyNestedConfigurationFile(type);
    return defaultJson(type);
  }
  if (holdsBaseItem(document, type)) {
    return document;
  }
  if (!document.is_null()) {
    m_messenger->showInvalidConfigurationFile(type);
  }
  return defaultJson(type);
}

// Returns a reference, not a copy, so a caller that needs the document to stay as it is during
// later edits must copy it.
const nlohmann::json& JSONEditWidget::configuration(FileType type) const { return modelForFileType(type)->json(); }

}  // namespace gui
