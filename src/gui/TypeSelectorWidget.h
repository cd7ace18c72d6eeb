/*
 * Declares a page selector split into a model that decides, a view that shows and asks, and a
 * widget that joins them. Users of the widget set the page and the availabilities through it and
 * listen to typeChanged; they need neither the model nor the view.
 */
#pragma once

#include "gui/Types.h"
#include "gui/tree/SharedWidgets.h"

#include <QObject>
#include <QWidget>

#include <memory>

namespace gui {

// Which page is shown, and which pages may be chosen.
class TypeSelectorModel : public QObject {
  Q_OBJECT
 public:
  explicit TypeSelectorModel(QObject* parent = nullptr);

  ViewType type() const { return m_type; }
  bool setupAvailable() const { return m_setupAvailable; }
  bool simulationAvailable() const { return m_simulationAvailable; }
  bool resultsAvailable() const { return m_resultsAvailable; }

  // Emits viewTypeChanged only when the page differs; availability is not checked.
  void setType(ViewType type);
  // A directory that becomes valid brings the Setup page up at once.
  void setSetupAvailable(bool available);
  // Enables or disables the choice without leaving the current page, as does the setter for
  // results.
  void setSimulationAvailable(bool available);
  void setResultsAvailable(bool available);

 signals:
  void viewTypeChanged(gui::ViewType type) const;
  void setupAvailabilityChanged(bool status) const;
  void simulationAvailabilityChanged(bool status) const;
  void resultsAvailabilityChanged(bool status) const;

 private:
  // The view starts from the same state: Welcome marked, the other pages disabled.
  ViewType m_type = ViewType::Welcome;
  bool m_setupAvailable = false;
  bool m_simulationAvailable = false;
  bool m_resultsAvailable = false;
};

// Four page buttons; a click only asks, the marks follow what the model confirms.
class TypeSelectorView : public QWidget {
  Q_OBJECT
 public:
  TypeSelectorView(QWidget* parent, std::unique_ptr<TypeSelectorButton> title,
                   std::unique_ptr<TypeSelectorButton> setup, std::unique_ptr<TypeSelectorButton> simulation,
                   std::unique_ptr<TypeSelectorButton> results);
  explicit TypeSelectorView(QWidget* parent);

  virtual void showSelectedType(ViewType type);
  virtual void showSetupAvailability(bool available) const;
  virtual void showSimulationAvailability(bool available) const;
  virtual void showResultsAvailability(bool available) const;

 signals:
  // A request, emitted on each click, even for the page already shown.
  void typeSelected(gui::ViewType type);

 private:
  void updateDisplay() const;
  void connectClickedSignal(QPushButton* button, ViewType type);
  void connectSignals();
  void configureStyle();

  // Not owned through these pointers: the buttons are child widgets, deleted with the view.
  TypeSelectorButton* m_title;
  TypeSelectorButton* m_setup;
  TypeSelectorButton* m_simulation;
  TypeSelectorButton* m_results;
  // The page last confirmed through showSelectedType, from which the marks are restored after a
  // click.
  ViewType m_shown = ViewType::Welcome;
};

// The page selector as the rest of the front end sees it.
class TypeSelectorWidget : public QWidget {
  Q_OBJECT
 public:
  TypeSelectorWidget(QWidget* parent, std::unique_ptr<TypeSelectorView> view, std::unique_ptr<TypeSelectorModel> model);
  explicit TypeSelectorWidget(QWidget* parent);
  ~TypeSelectorWidget() override;

  // Const because it changes the model behind the pointer, not the widget's own members.
  virtual void setType(ViewType type) const;
  virtual void setSetupAvailability(bool available) const;
  virtual void setSimulationAvailability(bool available) const;
  virtual void setResultsAvailability(bool available) const;

 signals:
  // Follows each page change, whether it came from a click, from setType or from Setup becoming
  // available.
  void typeChanged(gui::ViewType type);

 private:
  // The sole owner, so a model passed in should have no parent that would delete it too.
  std::unique_ptr<TypeSelectorModel> m_model;
};

}  // namespace gui
