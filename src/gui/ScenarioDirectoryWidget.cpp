/*
 * Connects the toolbar, path model, lock, path monitors, process controller and file access of one
 * scenario directory. A click on load ends in the model's setScenarioDirectory, and its
 * directoryChanged signal then drives the rest: the command files are read, and the working
 * directory, monitors and toolbar are updated. Saving runs through save(), which compares the file
 * on disk with the record in m_onDisk before it writes. That record is renewed by each
 * readConfiguration call, so a read also sets what later saves are compared with.
 */
#include "gui/ScenarioDirectoryWidget.h"

#include "gui/tree/SharedWidgets.h"

namespace gui {

namespace {

// Hands the lock its two ways to reach the user: a question about a lock that already exists and a
// message on failure. The lambdas keep a bare messenger pointer; the widget declares the messenger
// before the lock, so it is destroyed after it.
void configureLock(ScenarioDirectoryMessenger* messenger, ScenarioDirectoryLock* lock) {
  lock->setOverrideRequester([messenger](qint64 pid, const QString& hostname, const QString& appname) {
    return messenger->mayExistingLockBeDeleted(pid, hostname, appname);
  });
  lock->setLockFailedHandler([messenger]() { messenger->showInvalidDirectoryError(); });
}

// The model gets the lock attempt as a plain callable and sees only its result, so it needs no
// lock object of its own.
void configureModelLock(ScenarioDirectoryLock* lock, FilePathGeneratorModel* model) {
  model->setLock([lock](const QDir& directory) { return lock->tryLock(directory); });
}

}  // namespace

ScenarioDirectoryWidget::ScenarioDirectoryWidget(QWidget* parent, std::unique_ptr<ScenarioDirectoryToolbar> toolbar,
                                                 std::unique_ptr<ScenarioDirectoryMessenger> messenger,
                                                 std::unique_ptr<FilePathGeneratorModel> pathModel,
                                                 std::unique_ptr<ScenarioDirectoryLock> lock,
                                                 std::unique_ptr<PathValidityMonitor> directoryMonitor,
                                                 std::unique_ptr<PathValidityMonitor> setupOutputMonitor,
                                                 std::unique_ptr<PathValidityMonitor> simulationOutputMonitor,
                                                 std::unique_ptr<TorrexProcessesController> processController,
                                                 std::unique_ptr<JsonPersistor> persistor)
    : QWidget(parent),
      m_messenger(std::move(messenger)),
      m_pathModel(std::move(pathModel)),
      m_lock(std::move(lock)),
      m_directoryMonitor(std::move(directoryMonitor)),
      m_setupOutputMonitor(std::move(setupOutputMonitor)),
      m_simulationOutputMonitor(std::move(simulationOutputMonitor)),
      m_processController(std::move(processController)),
      m_persistor(std::move(persistor)) {
  registerMetaTypes();
  m_messenger->setBoxParent(this);
  // The lock is the one dependency that may be null: the model then gets no lock callback, and
  // everything else is connected as usual.
  if (m_lock) {
    configureLock(m_messenger.get(), m_lock.get());
    configureModelLock(m_lock.get(), m_pathModel.get());
  }
  // The editor learns the directory before the documents read from it.
  connect(m_pathModel.get(), &FilePathGeneratorModel::directoryChanged, this,
          &ScenarioDirectoryWidget::scenarioDirectoryChanged);
  // Slots connected directly run in the order of their connect calls. For one change the widget
  // emits scenarioDirectoryChanged, reads the three command files, and only then emits
  // directoryChanged; the working directory, monitors and toolbar follow. Moving a connect call
  // therefore changes what a listener can rely on.
  connect(m_pathModel.get(), &FilePathGeneratorModel::directoryChanged, this, [this]() { loadConfigurations(); });
  connect(m_pathModel.get(), &FilePathGeneratorModel::directoryChanged, this,
          &ScenarioDirectoryWidget::directoryChanged);
  // Relative names in the command files (mesh, series) and the results file handed to
  // the export as a bare name resolve in the scenario directory, wherever the front
  // end was started.
  connect(m_pathModel.get(), &FilePathGeneratorModel::directoryChanged, m_processController.get(),
          [this](const QString& directory) { m_processController->setWorkingDirectory(directory); });
  configureMonitorConnections();
  // These calls need toolbar.get() while the unique_ptr still holds the toolbar; the release into
  // the layout has to come after them.
  configureToolbarConnections(toolbar.get());
  configureButtonResponse(toolbar.get(), m_messenger.get());
  configureProcessControllerSignalForwarding();
  auto layout = std::make_unique<ZeroMarginHorizontalLayout>();
  layout->addWidget(toolbar.release());
  setLayout(layout.release());
}

ScenarioDirectoryWidget::ScenarioDirectoryWidget(QWidget* parent)
    : ScenarioDirectoryWidget(
          parent, std::make_unique<ScenarioDirectoryToolbar>(nullptr),
          std::make_unique<ScenarioDirectoryMessenger>(nullptr), std::make_unique<FilePathGeneratorModel>(nullptr),
          std::make_unique<ScenarioDirectoryLock>(), std::make_unique<PathValidityMonitor>(nullptr),
          std::make_unique<PathValidityMonitor>(nullptr), std::make_unique<PathValidityMonitor>(nullptr),
          std::make_unique<TorrexProcessesController>(nullptr), std::make_unique<JsonPersistor>()) {}

ScenarioDirectoryWidget::~ScenarioDirectoryWidget() = default;

void ScenarioDirectoryWidget::configureMonitorConnections() const {
  // The monitor is the context object of the connection, so the lambda is no longer called once
  // the monitor is destroyed. The path type matters: this monitor expects a directory, the two
  // output monitors below expect files.
  connect(m_pathModel.get(), &FilePathGeneratorModel::directoryChanged, m_directoryMonitor.get(),
          [this](const QString& directory) {
            m_directoryMonitor->setPath(directory, PathValidityMonitor::PathType::Directory);
          });
  connect(m_pathModel.get(), &FilePathGeneratorModel::setupOutputPathChanged, m_setupOutputMonitor.get(),
          [this](const QString& path) { m_setupOutputMonitor->setPath(path, PathValidityMonitor::PathType::File); });
  connect(
      m_pathModel.get(), &FilePathGeneratorModel::simulationOutputPathChanged, m_simulationOutputMonitor.get(),
      [this](const QString& path) { m_simulationOutputMonitor->setPath(path, PathValidityMonitor::PathType::File); });
  configureMonitorSignalForwarding();
}

void ScenarioDirectoryWidget::configureMonitorSignalForwarding() const {
  connect(m_directoryMonitor.get(), &PathValidityMonitor::validityChanged, this,
          &ScenarioDirectoryWidget::directoryValidityChanged);
  connect(m_setupOutputMonitor.get(), &PathValidityMonitor::validityChanged, this,
          &ScenarioDirectoryWidget::setupOutputValidityChanged);
  connect(m_simulationOutputMonitor.get(), &PathValidityMonitor::validityChanged, this,
          &ScenarioDirectoryWidget::simulationOutputValidityChanged);
}

void ScenarioDirectoryWidget::configureToolbarConnections(ScenarioDirectoryToolbar* toolbar) const {
  connect(m_pathModel.get(), &FilePathGeneratorModel::directoryChanged, toolbar,
          &ScenarioDirectoryToolbar::showDirectory);
  // The same validity signal is also forwarded as the widget's own directoryValidityChanged, so
  // toolbar and outside listeners hear of it independently.
  connect(m_directoryMonitor.get(), &PathValidityMonitor::validityChanged, toolbar,
          &ScenarioDirectoryToolbar::showDirectoryValidity);
}

void ScenarioDirectoryWidget::configureButtonResponse(ScenarioDirectoryToolbar* toolbar,
                                                      ScenarioDirectoryMessenger* messenger) const {
  connect(toolbar, &ScenarioDirectoryToolbar::loadClicked, this, [this, messenger]() {
    // The program still writes into the directory: its lock must stay.
    if (m_processController->runningType() != ProcessType::None) {
      messenger->showDirectoryBusy();
      return;
    }
    // Asked before the directory dialog opens, and only when there are unsaved edits. Declining
    // ends the click here and keeps the current directory.
    if (m_unsaved && !messenger->mayDirectoryBeChanged()) {
      return;
    }
    const QString directory = messenger->selectDirectory();
    // An empty string counts as no choice and leaves the model untouched.
    if (directory.isEmpty()) {
      return;
    }
    // Nothing more is done here, because reading, monitoring and display all hang on the model's
    // directoryChanged signal.
    m_pathModel->setScenarioDirectory(directory);
  });
  connect(toolbar, &ScenarioDirectoryToolbar::saveClicked, this, [this, messenger]() {
    // One message for the three command files, not one for each.
    if (m_pathModel->scenarioDirectory().isEmpty()) {
      messenger->showSaveAllWithoutDirectory();
      return;
    }
    // The widget keeps no documents, so this only passes the request on; a file is written when
    // save() is called with its document.
    emit saveClicked();
  });
}

void ScenarioDirectoryWidget::configureProcessControllerSignalForwarding() const {
  auto* controller = m_processController.get();
  connect(controller, &TorrexProcessesController::newStdOutText, this, &ScenarioDirectoryWidget::newStdOutText);
  connect(controller, &TorrexProcessesController::newStdErrText, this, &ScenarioDirectoryWidget::newStdErrText);
  connect(controller, &TorrexProcessesController::newStatusPercentage, this,
          &ScenarioDirectoryWidget::newStatusPercentage);
  connect(controller, &TorrexProcessesController::processStarted, this, &ScenarioDirectoryWidget::processStarted);
  connect(controller, &TorrexProcessesController::processFailed, this, &ScenarioDirectoryWidget::processFailed);
  // Listeners hear of the stop first, then the monitors look again, because the program may have
  // created or replaced the output files. Any validity change found by the check therefore arrives
  // after processStopped.
  connect(controller, &TorrexProcessesController::processStopped, this, [this](ProcessType type) {
    emit processStopped(type);
    reCheckMonitors();
  });
}

void ScenarioDirectoryWidget::reCheckMonitors() const {
  m_directoryMonitor->reCheck();
  m_setupOutputMonitor->reCheck();
  m_simulationOutputMonitor->reCheck();
}

// Reads the three files into one set of errors and reports them in a single signal, so a receiver
// gets documents and errors of the same directory together. A file that fails does not stop the
// others from being read.
void ScenarioDirectoryWidget::loadConfigurations() const {
  ReadErrors errors;
  auto results = readConfiguration(FileType::Results, errors);
  auto simulation = readConfiguration(FileType::Simulation, errors);
  auto setup = readConfiguration(FileType::Setup, errors);
  emit configurationPathsChanged(SetupJson(std::move(setup)), SimulationJson(std::move(simulation)),
                                 ResultsJson(std::move(results)), errors);
}

// Returns the parsed document and, as a side effect, replaces the record in m_onDisk for this
// type. Call it only when the state on disk should become the new reference for mayOverwrite.
nlohmann::json ScenarioDirectoryWidget::readConfiguration(FileType type, ReadErrors& errors) const {
  CommandFileContent content = m_persistor->read(m_pathModel->configurationFilePath(type));
  // A document the editor cannot show is replaced by a default there; the file must
  // then be guarded like one that could not be parsed.
  if (content.error.isEmpty() && !content.document.is_null() && !holdsBaseItem(content.document, type)) {
    content.error = tr("the \"%1\" object is missing").arg(QString::fromStdString(baseItemName(type)));
  }
  // Copied out before content is moved into the map below.
  errors.of(type) = content.error;
  nlohmann::json document = std::move(content.document);
  content.document = nullptr;
  // Inserts on the first read and replaces afterwards. The map is mutable because the const save
  // and load paths have to update it.
  m_onDisk[type] = std::move(content);
  return document;
}

// Decides in steps whether a save may go on: no record or no file on disk means yes, a file that
// differs from the record leads to a question, and an unchanged file leads to one only if its last
// read left an error.
bool ScenarioDirectoryWidget::mayOverwrite(FileType type, const QString& path) const {
  const auto known = m_onDisk.find(type);
  // No record means this type was never read, so there is nothing to compare the file with.
  if (known == m_onDisk.end()) {
    return true;
  }
  const CommandFileContent& last = known->second;
  const CommandFileContent now = m_persistor->read(path);
  // Nothing on disk to lose.
  if (!now.exists) {
    return true;
  }
  // The file exists at this point, so one that was absent at the last read counts as changed. If
  // the user chooses to overwrite, the question about an unread file further down is not asked as
  // well.
  if (!last.exists || now.readable != last.readable || now.bytes != last.bytes) {
    switch (m_messenger->askAboutChangedFile(type, path)) {
      case ScenarioDirectoryMessenger::ChangedFileChoice::Overwrite:
        return true;
      case ScenarioDirectoryMessenger::ChangedFileChoice::Reload: {
        ReadErrors errors;
        // Reading again makes the current bytes the new reference, so the next save does not ask
        // about the same change. It also overwrites the entry that last refers to, so last must
        // not be used for the old state after this call.
        const nlohmann::json document = readConfiguration(type, errors);
        emit configurationReloaded(type, document, errors.of(type));
        // The save that raised the question is dropped, because its document has just been
        // superseded by the one from disk.
        return false;
      }
      case ScenarioDirectoryMessenger::ChangedFileChoice::Keep:
        return false;
    }
  }
  // Reached when exists, readable and bytes all match the record. An empty error lets the save
  // pass silently; otherwise the user sees the error of the last read and decides.
  return last.error.isEmpty() || m_messenger->mayUnreadFileBeOverwritten(type, path, last.error);
}

void ScenarioDirectoryWidget::startSetup() const {
  m_processController->startSetup(m_pathModel->setupConfigurationFilePath(), m_pathModel->setupOutputFilePath());
}

void ScenarioDirectoryWidget::startSimulation(HardwareType type, PrecisionType precision, int maxCores) const {
  // The setup output path is the link between the programs: startSetup passes it as the output,
  // and here it is passed on to the simulation.
  m_processController->startSimulation(m_pathModel->simulationConfigurationFilePath(),
                                       m_pathModel->setupOutputFilePath(), m_pathModel->simulationOutputFilePath(),
                                       type, precision, maxCores);
}

void ScenarioDirectoryWidget::startResults() const {
  // The simulation output goes in as a relative path, which depends on the working directory set
  // on directoryChanged.
  m_processController->startResults(m_pathModel->resultsConfigurationFilePath(),
                                    m_pathModel->relativeSimulationOutputFilePath(),
                                    m_pathModel->resultsOutputFilePath());
}

void ScenarioDirectoryWidget::abort() const { m_processController->abort(); }

bool ScenarioDirectoryWidget::save(const nlohmann::json& json, FileType type) const {
  // Without a chosen directory the file would land in whatever directory the front
  // end was started from.
  if (m_pathModel->scenarioDirectory().isEmpty()) {
    m_messenger->showSaveWithoutDirectory(type);
    return false;
  }
  const QString path = m_pathModel->configurationFilePath(type);
  // A reload replaces the editor's document, which `json` may refer to: it is not
  // used after that.
  if (!mayOverwrite(type, path)) {
    return false;
  }
  QString reason;
  // On failure the record in m_onDisk stays as it was, so the next attempt is compared with the
  // last successful reading of the file state.
  if (!m_persistor->save(path, json, &reason)) {
    m_messenger->showSaveConfigurationFailed(type, path, reason);
    return false;
  }
  ReadErrors errors;
  // Takes the bytes just written as the new reference; without this the next save would mistake
  // them for an outside change and ask. The returned document and the errors are not needed. It
  // comes before the signal so that a listener saving again already meets the new record.
  readConfiguration(type, errors);
  emit configurationSaved(type);
  return true;
}

void ScenarioDirectoryWidget::showUnsavedChanges(bool unsaved) { m_unsaved = unsaved; }

// The user is asked only when there are unsaved edits; otherwise the window may close at once.
bool ScenarioDirectoryWidget::mayWindowBeClosed() const { return !m_unsaved || m_messenger->mayWindowBeClosed(); }

}  // namespace gui
