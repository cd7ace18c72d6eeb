#pragma once

#include "gui/AboutTorrexDialog.h"
#include "gui/EditView.h"
#include "gui/JSONEditMessenger.h"
#include "gui/SimulationHardwareModel.h"
#include "gui/SimulationHardwareView.h"
#include "gui/Types.h"
#include "gui/tree/JsonItemModel.h"

#include <QWidget>

#include <map>
#include <memory>

namespace gui {

// The editor area: the welcome page and one page per command file, the documents
// behind them, and the run state of the page whose program runs.
class JSONEditWidget : public QWidget {
  Q_OBJECT
 public:
  // The item models are the documents' single owners; each page shows its model. The
  // hardware panel goes below the simulation tree, bound to the hardware model.
  JSONEditWidget(QWidget* parent, std::unique_ptr<WelcomeScreen> welcome, std::unique_ptr<EditView> setupView,
                 std::unique_ptr<JsonItemModel> setupModel, std::unique_ptr<EditView> simulationView,
                 std::unique_ptr<JsonItemModel> simulationModel, std::unique_ptr<EditView> resultsView,
                 std::unique_ptr<JsonItemModel> resultsModel, std::unique_ptr<StackedEditView> stackedView,
                 std::unique_ptr<SimulationHardwareView> hardwareView,
                 std::unique_ptr<SimulationHardwareModel> hardwareModel, std::unique_ptr<JSONEditMessenger> messenger);
  explicit JSONEditWidget(QWidget* parent);
  ~JSONEditWidget() override;

  virtual void showViewType(ViewType type) const;
  virtual void showProcessRunning(ProcessType type) const;
  virtual void showProcessStopped() const;
  virtual void showAppendedStdOut(const QString& text, ProcessType type) const;
  virtual void showAppendedStdErr(const QString& text, ProcessType type) const;
  virtual void showStatusPercentage(int percentage, ProcessType type) const;
  // The program of `type` failed or was aborted: its page marks its bar.
  virtual void showProcessFailed(ProcessType type, bool aborted) const;
  // Another scenario directory: no page keeps the output of the previous one's runs.
  virtual void showScenarioDirectoryChanged() const;
  // `errors` says where each file that is not JSON failed to parse.
  virtual void showConfiguration(const SetupJson& setup, const SimulationJson& simulation, const ResultsJson& results,
                                 const ReadErrors& errors = ReadErrors()) const;
  virtual const nlohmann::json& configuration(FileType type) const;
  // One command file read again: only its document is replaced.
  virtual void showReloadedConfiguration(FileType type, const nlohmann::json& document, const QString& error) const;
  // The directory that relative file paths in the documents are read from.
  virtual void showScenarioDirectory(const QString& directory) const;
  // The document of this type is now what its file holds.
  virtual void showSavedConfiguration(FileType type) const;
  // Whether any document differs from what was last loaded or saved.
  bool hasUnsavedChanges() const;

 signals:
  void runSetup() const;
  void runSimulation(gui::HardwareType type, gui::PrecisionType precision, int maxCores) const;
  void runResults() const;
  void stop() const;
  void unsavedChangesChanged(bool unsaved) const;

 private:
  EditView* editorForProcess(ProcessType type) const;
  JsonItemModel* modelForFileType(FileType type) const;
  EditView* editorForFileType(FileType type) const;
  void setCorrectedJson(JsonItemModel* model, const nlohmann::json& document, FileType type,
                        const QString& error) const;
  // The document, or the file's default after telling the user why.
  nlohmann::json correctedJson(const nlohmann::json& document, FileType type, const QString& error) const;
  void takeAsSaved(FileType type) const;
  void updateUnsavedChanges(FileType type) const;

  StackedEditView* m_stackedView;
  EditView* m_setupView;
  std::unique_ptr<JsonItemModel> m_setupModel;
  EditView* m_simulationView;
  std::unique_ptr<JsonItemModel> m_simulationModel;
  EditView* m_resultsView;
  std::unique_ptr<JsonItemModel> m_resultsModel;
  std::unique_ptr<SimulationHardwareModel> m_hardwareModel;
  std::unique_ptr<JSONEditMessenger> m_messenger;
  // Each document as it was last loaded or saved, and whether the model differs.
  mutable std::map<FileType, nlohmann::json> m_saved;
  mutable std::map<FileType, bool> m_unsaved;
};

}  // namespace gui
