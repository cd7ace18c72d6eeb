/*
 * Declares a toolbar made of a path display and two buttons that share one base class. The
 * constructors taking unique_ptr accept ready-made parts, while those taking only a parent create
 * the default ones. State flows in through virtual show methods and user actions flow out as two
 * signals.
 */
#pragma once

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <memory>

namespace gui {

// The chosen scenario directory, read-only, with a warning while it does not exist.
class ScenarioPathView : public QWidget {
  Q_OBJECT
 public:
  ScenarioPathView(QWidget* parent, std::unique_ptr<QLabel> label, std::unique_ptr<QLineEdit> lineEdit);
  explicit ScenarioPathView(QWidget* parent);

  virtual void showDirectoryName(const QString& directory) const;
  virtual void showValidity(bool isValid);

 private:
  QLineEdit* m_lineEdit;
  // Null exactly while no warning icon is shown; showValidity creates and deletes the action.
  QAction* m_warning = nullptr;
};

class ScenarioToolButton : public QToolButton {
  Q_OBJECT
 public:
  // Selects icon and tooltip in the constructor; the value is not stored.
  enum class ButtonType { Load = 0, Save = 1 };
  ScenarioToolButton(ButtonType type, QWidget* parent);
};

class LoadScenarioButton : public ScenarioToolButton {
  Q_OBJECT
 public:
  explicit LoadScenarioButton(QWidget* parent);
};

class SaveScenarioButton : public ScenarioToolButton {
  Q_OBJECT
 public:
  explicit SaveScenarioButton(QWidget* parent);
};

// Path view, load button and save button; what a click does is decided by its owner.
class ScenarioDirectoryToolbar : public QToolBar {
  Q_OBJECT
 public:
  ScenarioDirectoryToolbar(QWidget* parent, std::unique_ptr<ScenarioPathView> pathView,
                           std::unique_ptr<ScenarioToolButton> loadButton,
                           std::unique_ptr<ScenarioToolButton> saveButton);
  explicit ScenarioDirectoryToolbar(QWidget* parent);

  virtual void showDirectory(const QString& directory);
  virtual void showDirectoryValidity(bool isValid) const;

 signals:
  void loadClicked();
  void saveClicked();

 private:
  // Not owning: the toolbar's Qt ownership deletes the three widgets, so they must not be deleted
  // through these pointers.
  ScenarioPathView* m_pathView;
  ScenarioToolButton* m_loadButton;
  ScenarioToolButton* m_saveButton;
};

}  // namespace gui
