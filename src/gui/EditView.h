#pragma once

#include "gui/ConsoleView.h"
#include "gui/ExecutionStatusView.h"
#include "gui/Types.h"
#include "gui/tree/ExtendedTreeView.h"
#include "gui/tree/SharedWidgets.h"

#include <QAbstractItemModel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

#include <memory>

namespace gui {

// One command file's page: its tree in the Edit tab, its program's output in the
// Console tab, and the execution status below. Knows run states, not processes.
class EditView : public QWidget {
  Q_OBJECT
 public:
  // The tree shows the page's item model and edits it.
  EditView(QWidget* parent, std::unique_ptr<QTabWidget> tabs, std::unique_ptr<CompositeWidget> editArea,
           std::unique_ptr<ExtendedTreeView> tree, std::unique_ptr<ConsoleView> console,
           std::unique_ptr<ExecutionStatusView> status);
  explicit EditView(QWidget* parent);

  virtual void showAppendedErrorText(const QString& text) const;
  virtual void showAppendedConsoleText(const QString& text) const;
  virtual void showRunningStatus();
  virtual void showBlockedStatus();
  virtual void showNotRunningStatus();
  virtual void showStatusPercentage(int percent) const;
  virtual void showJsonErrorStatus(bool hasErrors) const;
  virtual void showFailedStatus(bool aborted) const;
  // Another scenario: the console is emptied and closed and the progress cleared, so
  // nothing of the previous scenario's runs is shown as this one's. A page whose
  // program still runs keeps them.
  virtual void showOutputCleared();
  // Marks the Edit tab while the page's document differs from its file.
  virtual void showUnsavedChanges(bool unsaved);

  void setEditTitle(const QString& title);
  QString editTitle() const;
  void addEditWidget(std::unique_ptr<QWidget> widget);
  void setButtonText(const QString& text);
  QString buttonText() const;
  void setToFile(const QString& text);
  QString toFile() const;
  void setFromFile(const QString& text);
  QString fromFile() const;
  void setModel(QAbstractItemModel* model) const;
  QAbstractItemModel* model() const;

 signals:
  void startClicked() const;
  void stopClicked() const;

 private:
  void showConsoleTab();
  void configureTabClosing();
  void configureConnections();
  void showEditTitle();

  QTabWidget* m_tabs;
  CompositeWidget* m_editArea;
  ExtendedTreeView* m_tree;
  ConsoleView* m_console;
  ExecutionStatusView* m_status;
  RunState m_state = RunState::NotRunning;
  QString m_editTitle;
  bool m_unsaved = false;
};

class SetupEditView : public EditView {
  Q_OBJECT
 public:
  explicit SetupEditView(QWidget* parent);
};

class SimulationEditView : public EditView {
  Q_OBJECT
 public:
  explicit SimulationEditView(QWidget* parent);
};

class ResultsEditView : public EditView {
  Q_OBJECT
 public:
  explicit ResultsEditView(QWidget* parent);
};

// One container per page, shown one at a time; index i is the page of ViewType i.
class StackedEditView : public QWidget {
  Q_OBJECT
 public:
  StackedEditView(QWidget* parent, std::unique_ptr<QStackedWidget> stack, std::unique_ptr<CompositeWidget> welcome,
                  std::unique_ptr<CompositeWidget> setup, std::unique_ptr<CompositeWidget> simulation,
                  std::unique_ptr<CompositeWidget> results);
  explicit StackedEditView(QWidget* parent);

  virtual void showViewType(ViewType type);

  void addWidget(ViewType type, std::unique_ptr<QWidget> widget) const;
  void addWelcomeWidget(std::unique_ptr<QWidget> widget) const;
  void addSetupWidget(std::unique_ptr<QWidget> widget) const;
  void addSimulationWidget(std::unique_ptr<QWidget> widget) const;
  void addResultsWidget(std::unique_ptr<QWidget> widget) const;

 private:
  QStackedWidget* m_stack;
};

}  // namespace gui
