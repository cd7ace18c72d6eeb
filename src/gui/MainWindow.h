#pragma once

#include "gui/AboutTorrexDialog.h"
#include "gui/DialogFunctions.h"
#include "gui/JSONEditWidget.h"
#include "gui/ScenarioDirectoryWidget.h"
#include "gui/TypeSelectorWidget.h"

#include <QDir>
#include <QMainWindow>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace gui {

// The one window: logo and scenario directory in the tool bar row, page selector and
// editor below. It only wires its parts together and turns a run request into
// "save the command file, then start the program".
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  MainWindow(QWidget* parent, std::unique_ptr<LogoToolbarWidget> logo,
             std::unique_ptr<ScenarioDirectoryWidget> scenarioDirectory,
             std::unique_ptr<TypeSelectorWidget> typeSelector, std::unique_ptr<JSONEditWidget> editor);
  explicit MainWindow(QWidget* parent = nullptr);

  // How Help -> Open Manual reaches the desktop's viewer (true when one was started)
  // and how it says that none was: tests answer without a desktop.
  void setUrlOpener(std::function<bool(const QUrl&)> opener) { m_urlOpener = std::move(opener); }
  void setMessageBoxFunction(MessageBoxFunction messageBox) { m_messageBox = std::move(messageBox); }

 protected:
  // Unsaved edits are discarded only when the user agrees.
  void closeEvent(QCloseEvent* event) override;

 private:
  void createAboutMenu();
  void createHelpMenu();
  void openManual(const QString& manual);

  LogoToolbarWidget* m_logo;
  ScenarioDirectoryWidget* m_scenarioDirectory;
  TypeSelectorWidget* m_typeSelector;
  JSONEditWidget* m_editor;
  std::function<bool(const QUrl&)> m_urlOpener;
  MessageBoxFunction m_messageBox;
};

// Where the manual of a front end installed in applicationDirectory lies: beside it
// in ../share/torrex when that exists, otherwise as deep along that road as it goes.
QString manualPath(const QString& applicationDirectory);

// The size the window opens at: wide enough for the page selector and the three columns
// of a command file's tree, within the screen's available area.
QSize initialWindowSize(const QSize& availableArea);

}  // namespace gui
