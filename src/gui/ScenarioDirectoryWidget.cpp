#include "gui/ScenarioDirectoryWidget.h"

#include "gui/SharedWidgets.h"

namespace gui {

namespace {

void configureLock(ScenarioDirectoryMessenger* messenger, ScenarioDirectoryLock* lock)
{
    lock->setOverrideRequester([messenger](qint64 pid, const QString& hostname, const QString& appname) {
        return messenger->mayExistingLockBeDeleted(pid, hostname, appname);
    });
    lock->setLockFailedHandler([messenger]() { messenger->showInvalidDirectoryError(); });
}

void configureModelLock(ScenarioDirectoryLock* lock, FilePathGeneratorModel* model)
{
    model->setLock([lock](const QDir& directory) { return lock->tryLock(directory); });
}

}  // namespace

ScenarioDirectoryWidget::ScenarioDirectoryWidget(
    QWidget* parent, std::unique_ptr<ScenarioDirectoryToolbar> toolbar,
    std::unique_ptr<ScenarioDirectoryMessenger> messenger, std::unique_ptr<FilePathGeneratorModel> pathModel,
    std::unique_ptr<ScenarioDirectoryLock> lock, std::unique_ptr<PathValidityMonitor> directoryMonitor,
    std::unique_ptr<PathValidityMonitor> setupOutputMonitor,
    std::unique_ptr<PathValidityMonitor> simulationOutputMonitor,
    std::unique_ptr<TorrexProcessesController> processController, std::unique_ptr<JsonPersistor> persistor)
    : QWidget(parent),
      messenger_(std::move(messenger)),
      pathModel_(std::move(pathModel)),
      lock_(std::move(lock)),
      directoryMonitor_(std::move(directoryMonitor)),
      setupOutputMonitor_(std::move(setupOutputMonitor)),
      simulationOutputMonitor_(std::move(simulationOutputMonitor)),
      processController_(std::move(processController)),
      persistor_(std::move(persistor))
{
    registerMetaTypes();
    messenger_->setBoxParent(this);
    if (lock_) {
        configureLock(messenger_.get(), lock_.get());
        configureModelLock(lock_.get(), pathModel_.get());
    }
    // The editor learns the directory before the documents read from it.
    connect(pathModel_.get(), &FilePathGeneratorModel::directoryChanged, this,
            &ScenarioDirectoryWidget::scenarioDirectoryChanged);
    connect(pathModel_.get(), &FilePathGeneratorModel::directoryChanged, this, [this]() { loadConfigurations(); });
    connect(pathModel_.get(), &FilePathGeneratorModel::directoryChanged, this,
            &ScenarioDirectoryWidget::directoryChanged);
    // Relative names in the command files (mesh, series) and the results file handed to
    // the export as a bare name resolve in the scenario directory, wherever the front
    // end was started.
    connect(pathModel_.get(), &FilePathGeneratorModel::directoryChanged, processController_.get(),
            [this](const QString& directory) { processController_->setWorkingDirectory(directory); });
    configureMonitorConnections();
    configureToolbarConnections(toolbar.get());
    configureButtonResponse(toolbar.get(), messenger_.get());
    configureProcessControllerSignalForwarding();
    auto layout = std::make_unique<ZeroMarginHorizontalLayout>();
    layout->addWidget(toolbar.release());
    setLayout(layout.release());
}

ScenarioDirectoryWidget::ScenarioDirectoryWidget(QWidget* parent)
    : ScenarioDirectoryWidget(parent, std::make_unique<ScenarioDirectoryToolbar>(nullptr),
                              std::make_unique<ScenarioDirectoryMessenger>(nullptr),
                              std::make_unique<FilePathGeneratorModel>(nullptr),
                              std::make_unique<ScenarioDirectoryLock>(), std::make_unique<PathValidityMonitor>(nullptr),
                              std::make_unique<PathValidityMonitor>(nullptr),
                              std::make_unique<PathValidityMonitor>(nullptr),
                              std::make_unique<TorrexProcessesController>(nullptr), std::make_unique<JsonPersistor>())
{
}

ScenarioDirectoryWidget::~ScenarioDirectoryWidget() = default;

void ScenarioDirectoryWidget::configureMonitorConnections() const
{
    connect(pathModel_.get(), &FilePathGeneratorModel::directoryChanged, directoryMonitor_.get(),
            [this](const QString& directory) {
                directoryMonitor_->setPath(directory, PathValidityMonitor::PathType::Directory);
            });
    connect(pathModel_.get(), &FilePathGeneratorModel::setupOutputPathChanged, setupOutputMonitor_.get(),
            [this](const QString& path) { setupOutputMonitor_->setPath(path, PathValidityMonitor::PathType::File); });
    connect(pathModel_.get(), &FilePathGeneratorModel::simulationOutputPathChanged, simulationOutputMonitor_.get(),
            [this](const QString& path) {
                simulationOutputMonitor_->setPath(path, PathValidityMonitor::PathType::File);
            });
    configureMonitorSignalForwarding();
}

void ScenarioDirectoryWidget::configureMonitorSignalForwarding() const
{
    connect(directoryMonitor_.get(), &PathValidityMonitor::validityChanged, this,
            &ScenarioDirectoryWidget::directoryValidityChanged);
    connect(setupOutputMonitor_.get(), &PathValidityMonitor::validityChanged, this,
            &ScenarioDirectoryWidget::setupOutputValidityChanged);
    connect(simulationOutputMonitor_.get(), &PathValidityMonitor::validityChanged, this,
            &ScenarioDirectoryWidget::simulationOutputValidityChanged);
}

void ScenarioDirectoryWidget::configureToolbarConnections(ScenarioDirectoryToolbar* toolbar) const
{
    connect(pathModel_.get(), &FilePathGeneratorModel::directoryChanged, toolbar,
            &ScenarioDirectoryToolbar::showDirectory);
    connect(directoryMonitor_.get(), &PathValidityMonitor::validityChanged, toolbar,
            &ScenarioDirectoryToolbar::showDirectoryValidity);
}

void ScenarioDirectoryWidget::configureButtonResponse(ScenarioDirectoryToolbar* toolbar,
                                                      ScenarioDirectoryMessenger* messenger) const
{
    connect(toolbar, &ScenarioDirectoryToolbar::loadClicked, this, [this, messenger]() {
        // The program still writes into the directory: its lock must stay.
        if (processController_->runningType() != ProcessType::None) {
            messenger->showDirectoryBusy();
            return;
        }
        if (unsaved_ && !messenger->mayDirectoryBeChanged()) {
            return;
        }
        const QString directory = messenger->selectDirectory();
        if (directory.isEmpty()) {
            return;
        }
        pathModel_->setScenarioDirectory(directory);
    });
    connect(toolbar, &ScenarioDirectoryToolbar::saveClicked, this, [this, messenger]() {
        // One message for the three command files, not one for each.
        if (pathModel_->scenarioDirectory().isEmpty()) {
            messenger->showSaveAllWithoutDirectory();
            return;
        }
        emit saveClicked();
    });
}

void ScenarioDirectoryWidget::configureProcessControllerSignalForwarding() const
{
    auto* controller = processController_.get();
    connect(controller, &TorrexProcessesController::newStdOutText, this, &ScenarioDirectoryWidget::newStdOutText);
    connect(controller, &TorrexProcessesController::newStdErrText, this, &ScenarioDirectoryWidget::newStdErrText);
    connect(controller, &TorrexProcessesController::newStatusPercentage, this,
            &ScenarioDirectoryWidget::newStatusPercentage);
    connect(controller, &TorrexProcessesController::processStarted, this, &ScenarioDirectoryWidget::processStarted);
    connect(controller, &TorrexProcessesController::processFailed, this, &ScenarioDirectoryWidget::processFailed);
    connect(controller, &TorrexProcessesController::processStopped, this, [this](ProcessType type) {
        emit processStopped(type);
        reCheckMonitors();
    });
}

void ScenarioDirectoryWidget::reCheckMonitors() const
{
    directoryMonitor_->reCheck();
    setupOutputMonitor_->reCheck();
    simulationOutputMonitor_->reCheck();
}

void ScenarioDirectoryWidget::loadConfigurations() const
{
    ReadErrors errors;
    auto results = readConfiguration(FileType::Results, errors);
    auto simulation = readConfiguration(FileType::Simulation, errors);
    auto setup = readConfiguration(FileType::Setup, errors);
    emit configurationPathsChanged(SetupJson(std::move(setup)), SimulationJson(std::move(simulation)),
                                   ResultsJson(std::move(results)), errors);
}

nlohmann::json ScenarioDirectoryWidget::readConfiguration(FileType type, ReadErrors& errors) const
{
    CommandFileContent content = persistor_->read(pathModel_->configurationFilePath(type));
    // A document the editor cannot show is replaced by a default there; the file must
    // then be guarded like one that could not be parsed.
    if (content.error.isEmpty() && !content.document.is_null() && !holdsBaseItem(content.document, type)) {
        content.error = tr("the \"%1\" object is missing").arg(QString::fromStdString(baseItemName(type)));
    }
    errors.of(type) = content.error;
    nlohmann::json document = std::move(content.document);
    content.document = nullptr;
    onDisk_[type] = std::move(content);
    return document;
}

bool ScenarioDirectoryWidget::mayOverwrite(FileType type, const QString& path) const
{
    const auto known = onDisk_.find(type);
    if (known == onDisk_.end()) {
        return true;
    }
    const CommandFileContent& last = known->second;
    const CommandFileContent now = persistor_->read(path);
    // Nothing on disk to lose.
    if (!now.exists) {
        return true;
    }
    if (!last.exists || now.readable != last.readable || now.bytes != last.bytes) {
        switch (messenger_->askAboutChangedFile(type, path)) {
        case ScenarioDirectoryMessenger::ChangedFileChoice::Overwrite: return true;
        case ScenarioDirectoryMessenger::ChangedFileChoice::Reload: {
            ReadErrors errors;
            const nlohmann::json document = readConfiguration(type, errors);
            emit configurationReloaded(type, document, errors.of(type));
            return false;
        }
        case ScenarioDirectoryMessenger::ChangedFileChoice::Keep: return false;
        }
    }
    return last.error.isEmpty() || messenger_->mayUnreadFileBeOverwritten(type, path, last.error);
}

void ScenarioDirectoryWidget::startSetup() const
{
    processController_->startSetup(pathModel_->setupConfigurationFilePath(), pathModel_->setupOutputFilePath());
}

void ScenarioDirectoryWidget::startSimulation(HardwareType type, PrecisionType precision, int maxCores) const
{
    processController_->startSimulation(pathModel_->simulationConfigurationFilePath(),
                                        pathModel_->setupOutputFilePath(), pathModel_->simulationOutputFilePath(),
                                        type, precision, maxCores);
}

void ScenarioDirectoryWidget::startResults() const
{
    processController_->startResults(pathModel_->resultsConfigurationFilePath(),
                                     pathModel_->relativeSimulationOutputFilePath(),
                                     pathModel_->resultsOutputFilePath());
}

void ScenarioDirectoryWidget::abort() const { processController_->abort(); }

bool ScenarioDirectoryWidget::save(const nlohmann::json& json, FileType type) const
{
    // Without a chosen directory the file would land in whatever directory the front
    // end was started from.
    if (pathModel_->scenarioDirectory().isEmpty()) {
        messenger_->showSaveWithoutDirectory(type);
        return false;
    }
    const QString path = pathModel_->configurationFilePath(type);
    // A reload replaces the editor's document, which `json` may refer to: it is not
    // used after that.
    if (!mayOverwrite(type, path)) {
        return false;
    }
    QString reason;
    if (!persistor_->save(path, json, &reason)) {
        messenger_->showSaveConfigurationFailed(type, path, reason);
        return false;
    }
    ReadErrors errors;
    readConfiguration(type, errors);
    emit configurationSaved(type);
    return true;
}

void ScenarioDirectoryWidget::showUnsavedChanges(bool unsaved) { unsaved_ = unsaved; }

bool ScenarioDirectoryWidget::mayWindowBeClosed() const { return !unsaved_ || messenger_->mayWindowBeClosed(); }

}  // namespace gui
