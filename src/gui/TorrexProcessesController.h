#pragma once

#include "gui/ProcessController.h"
#include "gui/Types.h"

#include <QObject>
#include <QRegularExpression>
#include <QString>

#include <memory>

namespace gui {

// Knows the three programs: their paths beside the front end, their argument lists,
// which of them runs, and the progress percentages in their standard output.
class TorrexProcessesController : public QObject {
  Q_OBJECT
 public:
  TorrexProcessesController(QObject* parent, std::unique_ptr<ProcessController> controller);
  explicit TorrexProcessesController(QObject* parent);
  ~TorrexProcessesController() override;

  virtual void startSetup(const QString& configurationFile, const QString& outputFile);
  virtual void startSimulation(const QString& configurationFile, const QString& setupFile, const QString& outputFile,
                               HardwareType type, PrecisionType precision, int maxCores);
  virtual void startResults(const QString& configurationFile, const QString& resultsFile, const QString& outputFile);
  virtual void setWorkingDirectory(const QString& directory) const;
  virtual void abort();

  ProcessType runningType() const { return m_runningType; }

 signals:
  void newStdOutText(const QString& text, gui::ProcessType type);
  void newStdErrText(const QString& text, gui::ProcessType type);
  void newStatusPercentage(int percentage, gui::ProcessType type) const;
  void processStarted(gui::ProcessType type) const;
  void processStopped(gui::ProcessType type) const;
  // Emitted before processStopped when the program of `type` did not end with status 0.
  void processFailed(gui::ProcessType type, bool aborted) const;

 private:
  void start(ProcessType type, const QString& program, const QStringList& arguments);

  ProcessType m_runningType = ProcessType::None;
  std::unique_ptr<ProcessController> m_controller;
  QRegularExpression m_progressPattern;
};

// The word that names a simulation build ("seq", "omp", ...); "seq" for unknown values.
QString hardwareWord(HardwareType type);

// The simulation program of a build: "QZv3_Velmaro_" + word, "_single" for single precision.
QString simulationProgramName(HardwareType type, PrecisionType precision);

}  // namespace gui
