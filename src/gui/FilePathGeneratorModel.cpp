/*
 * Derives the paths of a scenario's configuration and output files from one stored directory and a
 * fixed name for each file. Paths are computed on request and never cached, so they follow the
 * directory at once. A change of directory passes an optional veto and is then announced together
 * with the setup and simulation output paths that result from it.
 */
#include "gui/FilePathGeneratorModel.h"

namespace gui {

namespace {
const char* const SETUP_CONFIGURATION = "model.json";
const char* const SETUP_OUTPUT = "setup.h5";
const char* const SIMULATION_CONFIGURATION = "simulation.json";
const char* const SIMULATION_OUTPUT = "results.h5";
const char* const RESULTS_CONFIGURATION = "results.json";
const char* const RESULTS_OUTPUT = "results.xdmf";
}  // namespace

FilePathGeneratorModel::FilePathGeneratorModel(QObject* parent) : QObject(parent) {}

void FilePathGeneratorModel::setLock(std::function<bool(const QDir&)> lock) { m_lock = std::move(lock); }

// The comparison comes first so that the lock callback is asked only about a real change. A
// refusal keeps the old directory and emits nothing.
void FilePathGeneratorModel::setScenarioDirectory(const QString& directory) {
  if (directory == m_directory) {
    return;
  }
  if (m_lock && !m_lock(QDir(directory))) {
    return;
  }
  // Must be stored before the signals: the emitted paths are built from it, and a slot that
  // queries this object has to see the new directory.
  m_directory = directory;
  emit directoryChanged(directory);
  emit setupOutputPathChanged(setupOutputFilePath());
  emit simulationOutputPathChanged(simulationOutputFilePath());
}

// With the directory "/data/a", "setup.h5" becomes "/data/a/setup.h5". While no directory is set,
// QDir stands for the current working directory.
QString FilePathGeneratorModel::path(const char* name) const { return QDir(m_directory).absoluteFilePath(name); }

QString FilePathGeneratorModel::setupConfigurationFilePath() const { return path(SETUP_CONFIGURATION); }
QString FilePathGeneratorModel::setupOutputFilePath() const { return path(SETUP_OUTPUT); }
QString FilePathGeneratorModel::simulationConfigurationFilePath() const { return path(SIMULATION_CONFIGURATION); }
QString FilePathGeneratorModel::simulationOutputFilePath() const { return path(SIMULATION_OUTPUT); }
QString FilePathGeneratorModel::resultsConfigurationFilePath() const { return path(RESULTS_CONFIGURATION); }
QString FilePathGeneratorModel::resultsOutputFilePath() const { return path(RESULTS_OUTPUT); }
// The bare file name, which does not depend on the scenario directory.
QString FilePathGeneratorModel::relativeSimulationOutputFilePath() const { return SIMULATION_OUTPUT; }

QString FilePathGeneratorModel::configurationFilePath(FileType type) const {
  switch (type) {
    case FileType::Setup:
      return setupConfigurationFilePath();
    case FileType::Simulation:
      return simulationConfigurationFilePath();
    case FileType::Results:
      return resultsConfigurationFilePath();
  }
  // Reached only when the type is none of the values handled above.
  return QString();
}

QString FilePathGeneratorModel::outputFilePath(FileType type) const {
  switch (type) {
    case FileType::Setup:
      return setupOutputFilePath();
    case FileType::Simulation:
      return simulationOutputFilePath();
    case FileType::Results:
      return resultsOutputFilePath();
  }
  return QString();
}

}  // namespace gui
