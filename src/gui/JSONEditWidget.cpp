#include "gui/JSONEditWidget.h"

#include "gui/DialogFunctions.h"
#include "gui/JsonPersistor.h"
#include "gui/ResultsItemModel.h"
#include "gui/SetupItemModel.h"
#include "gui/SimulationItemModel.h"
#include "gui/SharedWidgets.h"

#include "jsv/Exceptions.h"

namespace gui {

namespace {

nlohmann::json defaultJson(FileType type) { return nlohmann::json{{baseItemName(type), nlohmann::json::object()}}; }

const FileType FILE_TYPES[] = {FileType::Setup, FileType::Simulation, FileType::Results};

}  // namespace

JSONEditWidget::JSONEditWidget(QWidget* parent, std::unique_ptr<WelcomeScreen> welcome,
                               std::unique_ptr<EditView> setupView, std::unique_ptr<JsonItemModel> setupModel,
                               std::unique_ptr<EditView> simulationView,
                               std::unique_ptr<JsonItemModel> simulationModel,
                               std::unique_ptr<EditView> resultsView, std::unique_ptr<JsonItemModel> resultsModel,
                               std::unique_ptr<StackedEditView> stackedView,
                               std::unique_ptr<SimulationHardwareView> hardwareView,
                               std::unique_ptr<SimulationHardwareModel> hardwareModel,
                               std::unique_ptr<JSONEditMessenger> messenger)
    : QWidget(parent),
      stackedView_(stackedView.get()),
      setupView_(setupView.get()),
      setupModel_(std::move(setupModel)),
      simulationView_(simulationView.get()),
      simulationModel_(std::move(simulationModel)),
      resultsView_(resultsView.get()),
      resultsModel_(std::move(resultsModel)),
      hardwareModel_(std::move(hardwareModel)),
      messenger_(std::move(messenger))
{
    registerMetaTypes();
    messenger_->setBoxParent(this);
    setupView_->setModel(setupModel_.get());
    simulationView_->setModel(simulationModel_.get());
    resultsView_->setModel(resultsModel_.get());

    connect(setupView_, &EditView::startClicked, this, &JSONEditWidget::runSetup);
    // The hardware choice is read when the button is pressed.
    connect(simulationView_, &EditView::startClicked, this, [this]() {
        emit runSimulation(hardwareModel_->type(), hardwareModel_->precision(), hardwareModel_->maxCores());
    });
    connect(resultsView_, &EditView::startClicked, this, &JSONEditWidget::runResults);
    connect(setupView_, &EditView::stopClicked, this, &JSONEditWidget::stop);
    connect(simulationView_, &EditView::stopClicked, this, &JSONEditWidget::stop);
    connect(resultsView_, &EditView::stopClicked, this, &JSONEditWidget::stop);
    // A page's start button stays disabled while its file has schema errors.
    connect(setupModel_.get(), &JsonItemModel::jsonHasErrors, setupView_, &EditView::showJsonErrorStatus);
    connect(simulationModel_.get(), &JsonItemModel::jsonHasErrors, simulationView_, &EditView::showJsonErrorStatus);
    connect(resultsModel_.get(), &JsonItemModel::jsonHasErrors, resultsView_, &EditView::showJsonErrorStatus);

    // Every change of a document's values or shape; the validation pass, which follows
    // each change, refreshes only the names and messages.
    for (FileType type : FILE_TYPES) {
        JsonItemModel* model = modelForFileType(type);
        takeAsSaved(type);
        const auto changed = [this, type]() { updateUnsavedChanges(type); };
        connect(model, &QAbstractItemModel::dataChanged, this,
                [changed](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                    if (topLeft.column() <= JsonItemModel::ValueColumn &&
                        bottomRight.column() >= JsonItemModel::ValueColumn) {
                        changed();
                    }
                });
        connect(model, &QAbstractItemModel::rowsInserted, this, changed);
        connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(model, &QAbstractItemModel::layoutChanged, this, changed);
        connect(model, &QAbstractItemModel::modelReset, this, changed);
    }

    // All three trees ask the same question before an item with children goes.
    for (JsonItemModel* model : {setupModel_.get(), simulationModel_.get(), resultsModel_.get()}) {
        model->setRecursiveDeleteRequester([this]() { return messenger_->requestRecursiveDeletePermission(); });
    }

    // The panel shows only what the model confirmed; each binding is pushed once.
    SimulationHardwareModel* hardware = hardwareModel_.get();
    SimulationHardwareView* panel = hardwareView.get();
    connect(panel, &SimulationHardwareView::maxCoresSet, hardware, &SimulationHardwareModel::setMaxCores);
    connect(panel, &SimulationHardwareView::hardwareTypeSet, hardware, &SimulationHardwareModel::setType);
    connect(panel, &SimulationHardwareView::precisionSet, hardware, &SimulationHardwareModel::setPrecision);
    connect(hardware, &SimulationHardwareModel::newMaxCores, panel, &SimulationHardwareView::showMaxCores);
    panel->showMaxCores(hardware->maxCores());
    connect(hardware, &SimulationHardwareModel::newPrecision, panel, &SimulationHardwareView::showPrecision);
    panel->showPrecision(hardware->precision());
    connect(hardware, &SimulationHardwareModel::newType, panel, &SimulationHardwareView::showHardwareType);
    panel->showHardwareType(hardware->type());
    connect(hardware, &SimulationHardwareModel::newMaxCoresUsedStatus, panel,
            &SimulationHardwareView::showMaxCoresUsed);
    panel->showMaxCoresUsed(hardware->maxCoresUsed());
    simulationView_->addEditWidget(std::move(hardwareView));

    stackedView_->addWelcomeWidget(std::move(welcome));
    stackedView_->addSetupWidget(std::move(setupView));
    stackedView_->addSimulationWidget(std::move(simulationView));
    stackedView_->addResultsWidget(std::move(resultsView));

    auto layout = std::make_unique<ZeroMarginHorizontalLayout>();
    layout->addWidget(stackedView.release());
    setLayout(layout.release());
}

JSONEditWidget::JSONEditWidget(QWidget* parent)
    : JSONEditWidget(parent, std::make_unique<WelcomeScreen>(nullptr), std::make_unique<SetupEditView>(nullptr),
                     std::make_unique<SetupItemModel>(nullptr),
                     std::make_unique<SimulationEditView>(nullptr),
                     std::make_unique<SimulationItemModel>(nullptr),
                     std::make_unique<ResultsEditView>(nullptr),
                     std::make_unique<ResultsItemModel>(nullptr),
                     std::make_unique<StackedEditView>(nullptr), std::make_unique<SimulationHardwareView>(nullptr),
                     std::make_unique<SimulationHardwareModel>(),
                     std::make_unique<JSONEditMessenger>(nullptr))
{
}

JSONEditWidget::~JSONEditWidget()
{
    // The pages still show the models: detach them before the models go.
    setupView_->setModel(nullptr);
    simulationView_->setModel(nullptr);
    resultsView_->setModel(nullptr);
    messenger_.reset();
    hardwareModel_.reset();
    resultsModel_.reset();
    simulationModel_.reset();
    setupModel_.reset();
}

EditView* JSONEditWidget::editorForProcess(ProcessType type) const
{
    switch (type) {
    case ProcessType::Setup: return setupView_;
    case ProcessType::Simulation: return simulationView_;
    case ProcessType::Results: return resultsView_;
    case ProcessType::None: break;
    }
    return nullptr;
}

JsonItemModel* JSONEditWidget::modelForFileType(FileType type) const
{
    switch (type) {
    case FileType::Setup: return setupModel_.get();
    case FileType::Simulation: return simulationModel_.get();
    case FileType::Results: return resultsModel_.get();
    }
    return nullptr;
}

EditView* JSONEditWidget::editorForFileType(FileType type) const
{
    switch (type) {
    case FileType::Setup: return setupView_;
    case FileType::Simulation: return simulationView_;
    case FileType::Results: return resultsView_;
    }
    return nullptr;
}

void JSONEditWidget::showViewType(ViewType type) const { stackedView_->showViewType(type); }

void JSONEditWidget::showProcessRunning(ProcessType type) const
{
    if (editorForProcess(type) == nullptr) {
        return;
    }
    for (EditView* page : {setupView_, simulationView_, resultsView_}) {
        if (page == editorForProcess(type)) {
            page->showRunningStatus();
        } else {
            page->showBlockedStatus();
        }
    }
}

void JSONEditWidget::showProcessStopped() const
{
    setupView_->showNotRunningStatus();
    simulationView_->showNotRunningStatus();
    resultsView_->showNotRunningStatus();
}

void JSONEditWidget::showAppendedStdOut(const QString& text, ProcessType type) const
{
    if (EditView* page = editorForProcess(type)) {
        page->showAppendedConsoleText(text);
    }
}

void JSONEditWidget::showAppendedStdErr(const QString& text, ProcessType type) const
{
    if (EditView* page = editorForProcess(type)) {
        page->showAppendedErrorText(text);
    }
}

void JSONEditWidget::showStatusPercentage(int percentage, ProcessType type) const
{
    if (EditView* page = editorForProcess(type)) {
        page->showStatusPercentage(percentage);
    }
}

void JSONEditWidget::showProcessFailed(ProcessType type, bool aborted) const
{
    if (EditView* page = editorForProcess(type)) {
        page->showFailedStatus(aborted);
    }
}

void JSONEditWidget::showScenarioDirectoryChanged() const
{
    for (EditView* page : {setupView_, simulationView_, resultsView_}) {
        page->showOutputCleared();
    }
}

void JSONEditWidget::showConfiguration(const SetupJson& setup, const SimulationJson& simulation,
                                       const ResultsJson& results, const ReadErrors& errors) const
{
    setCorrectedJson(setupModel_.get(), setup.value(), FileType::Setup, errors.setup);
    setCorrectedJson(simulationModel_.get(), simulation.value(), FileType::Simulation, errors.simulation);
    setCorrectedJson(resultsModel_.get(), results.value(), FileType::Results, errors.results);
}

void JSONEditWidget::showReloadedConfiguration(FileType type, const nlohmann::json& document,
                                               const QString& error) const
{
    if (JsonItemModel* model = modelForFileType(type)) {
        setCorrectedJson(model, document, type, error);
    }
}

void JSONEditWidget::showScenarioDirectory(const QString& directory) const
{
    for (FileType type : FILE_TYPES) {
        modelForFileType(type)->setDocumentDirectory(directory);
    }
}

void JSONEditWidget::showSavedConfiguration(FileType type) const
{
    if (modelForFileType(type) != nullptr) {
        takeAsSaved(type);
    }
}

bool JSONEditWidget::hasUnsavedChanges() const
{
    for (const auto& entry : unsaved_) {
        if (entry.second) {
            return true;
        }
    }
    return false;
}

void JSONEditWidget::takeAsSaved(FileType type) const
{
    saved_[type] = modelForFileType(type)->json();
    updateUnsavedChanges(type);
}

void JSONEditWidget::updateUnsavedChanges(FileType type) const
{
    const bool unsaved = modelForFileType(type)->json() != saved_[type];
    if (unsaved == unsaved_[type]) {
        return;
    }
    const bool before = hasUnsavedChanges();
    unsaved_[type] = unsaved;
    editorForFileType(type)->showUnsavedChanges(unsaved);
    const bool after = hasUnsavedChanges();
    if (after != before) {
        emit unsavedChangesChanged(after);
    }
}

void JSONEditWidget::setCorrectedJson(JsonItemModel* model, const nlohmann::json& document, FileType type,
                                      const QString& error) const
{
    nlohmann::json corrected = correctedJson(document, type, error);
    // The new baseline first, so that the reset shows no unsaved edits in between.
    saved_[type] = corrected;
    model->setJSON(std::move(corrected));
    updateUnsavedChanges(type);
}

nlohmann::json JSONEditWidget::correctedJson(const nlohmann::json& document, FileType type,
                                             const QString& error) const
{
    if (document.is_discarded()) {
        messenger_->showUnparseableConfigurationFile(type, error);
        return defaultJson(type);
    }
    // The tree and the validator walk documents recursively.
    if (nestedDeeperThan(document, jsv::MAX_NESTING_DEPTH)) {
        messenger_->showTooDeeplyNestedConfigurationFile(type);
        return defaultJson(type);
    }
    if (holdsBaseItem(document, type)) {
        return document;
    }
    if (!document.is_null()) {
        messenger_->showInvalidConfigurationFile(type);
    }
    return defaultJson(type);
}

const nlohmann::json& JSONEditWidget::configuration(FileType type) const { return modelForFileType(type)->json(); }

}  // namespace gui
