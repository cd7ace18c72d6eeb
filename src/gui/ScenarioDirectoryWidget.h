#pragma once

#include "gui/FilePathGeneratorModel.h"
#include "gui/JsonPersistor.h"
#include "gui/ScenarioDirectoryLock.h"
#include "gui/ScenarioDirectoryMessenger.h"
#include "gui/ScenarioDirectoryToolbar.h"
#include "gui/StatusMonitors.h"
#include "gui/TorrexProcessesController.h"
#include "gui/Types.h"

#include <QWidget>

#include <map>
#include <memory>

namespace gui {

// The scenario directory: chosen and locked here, its command files read and written
// here, its output files watched here, and its programs started here, with the
// directory as their working directory.
class ScenarioDirectoryWidget : public QWidget {
  Q_OBJECT
 public:
  ScenarioDirectoryWidget(QWidget* parent, std::unique_ptr<ScenarioDirectoryToolbar> toolbar,
                          std::unique_ptr<ScenarioDirectoryMessenger> messenger,
                          std::unique_ptr<FilePathGeneratorModel> pathModel,
                          std::unique_ptr<ScenarioDirectoryLock> lock,
                          std::unique_ptr<PathValidityMonitor> directoryMonitor,
                          std::unique_ptr<PathValidityMonitor> setupOutputMonitor,
                          std::unique_ptr<PathValidityMonitor> simulationOutputMonitor,
                          std::unique_ptr<TorrexProcessesController> processController,
                          std::unique_ptr<JsonPersistor> persistor);
  explicit ScenarioDirectoryWidget(QWidget* parent);
  ~ScenarioDirectoryWidget() override;

  virtual void startSetup() const;
  virtual void startSimulation(HardwareType type, PrecisionType precision, int maxCores) const;
  virtual void startResults() const;
  virtual void abort() const;
  // Writes the document to the command file of its type; false (after telling the
  // user why) when no directory is chosen yet or the file could not be written.
  // A file that changed on disk since it was read, or that could not be read, is
  // written over only when the user agrees.
  virtual bool save(const nlohmann::json& json, FileType type) const;
  // Whether the editor holds edits that are not saved: changing the directory or
  // closing the window then asks first.
  virtual void showUnsavedChanges(bool unsaved);
  virtual bool mayWindowBeClosed() const;

 signals:
  void scenarioDirectoryChanged(const QString& directory) const;
  void configurationPathsChanged(const gui::SetupJson& setup, const gui::SimulationJson& simulation,
                                 const gui::ResultsJson& results, const gui::ReadErrors& errors) const;
  // One command file read again on the user's request, and why it could not be read.
  void configurationReloaded(gui::FileType type, const nlohmann::json& document, const QString& error) const;
  void configurationSaved(gui::FileType type) const;
  void directoryValidityChanged(bool isValid);
  void setupOutputValidityChanged(bool isValid);
  void simulationOutputValidityChanged(bool isValid);
  void saveClicked() const;
  void newStdOutText(const QString& text, gui::ProcessType type);
  void newStdErrText(const QString& text, gui::ProcessType type);
  void newStatusPercentage(int percentage, gui::ProcessType type);
  void processStarted(gui::ProcessType type);
  void processStopped(gui::ProcessType type) const;
  void processFailed(gui::ProcessType type, bool aborted) const;
  // Another scenario directory was chosen.
  void directoryChanged(const QString& directory) const;

 private:
  void configureMonitorConnections() const;
  void configureMonitorSignalForwarding() const;
  void configureToolbarConnections(ScenarioDirectoryToolbar* toolbar) const;
  void configureButtonResponse(ScenarioDirectoryToolbar* toolbar, ScenarioDirectoryMessenger* messenger) const;
  void configureProcessControllerSignalForwarding() const;
  void reCheckMonitors() const;
  void loadConfigurations() const;
  nlohmann::json readConfiguration(FileType type, ReadErrors& errors) const;
  bool mayOverwrite(FileType type, const QString& path) const;

  std::unique_ptr<ScenarioDirectoryMessenger> m_messenger;
  std::unique_ptr<FilePathGeneratorModel> m_pathModel;
  std::unique_ptr<ScenarioDirectoryLock> m_lock;
  std::unique_ptr<PathValidityMonitor> m_directoryMonitor;
  std::unique_ptr<PathValidityMonitor> m_setupOutputMonitor;
  std::unique_ptr<PathValidityMonitor> m_simulationOutputMonitor;
  std::unique_ptr<TorrexProcessesController> m_processController;
  std::unique_ptr<JsonPersistor> m_persistor;
  // Each command file as the window last read or wrote it (bytes only), to notice
  // changes made outside the window and files that could not be shown.
  mutable std::map<FileType, CommandFileContent> m_onDisk;
  bool m_unsaved = false;
};

}  // namespace gui
