#pragma once

#include "gui/Types.h"

#include <QDir>
#include <QObject>
#include <QString>

#include <functional>

namespace gui {

// The scenario directory and the fixed names of the files in it.
class FilePathGeneratorModel : public QObject {
  Q_OBJECT
 public:
  explicit FilePathGeneratorModel(QObject* parent);

  void setLock(std::function<bool(const QDir&)> lock);
  // Changes the directory only when it differs and the lock callback (if any) agrees.
  void setScenarioDirectory(const QString& directory);
  const QString& scenarioDirectory() const { return m_directory; }

  QString setupConfigurationFilePath() const;
  QString setupOutputFilePath() const;
  QString simulationConfigurationFilePath() const;
  QString simulationOutputFilePath() const;
  QString resultsConfigurationFilePath() const;
  QString resultsOutputFilePath() const;
  QString relativeSimulationOutputFilePath() const;

  QString configurationFilePath(FileType type) const;
  QString outputFilePath(FileType type) const;

 signals:
  void directoryChanged(const QString& directory);
  void setupOutputPathChanged(const QString& path);
  void simulationOutputPathChanged(const QString& path);

 private:
  QString path(const char* name) const;

  std::function<bool(const QDir&)> m_lock;
  QString m_directory;
};

}  // namespace gui
