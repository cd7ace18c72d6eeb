#ifndef TORREX_GUI_MAINWINDOW_H
#define TORREX_GUI_MAINWINDOW_H

#include "gui/AboutTorrexDialog.h"
#include "gui/JSONEditWidget.h"
#include "gui/ScenarioDirectoryWidget.h"
#include "gui/TypeSelectorWidget.h"

#include <QDir>
#include <QMainWindow>
#include <QString>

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

protected:
    // Unsaved edits are discarded only when the user agrees.
    void closeEvent(QCloseEvent* event) override;

private:
    void createAboutMenu();
    void createHelpMenu();

    LogoToolbarWidget* logo_;
    ScenarioDirectoryWidget* scenarioDirectory_;
    TypeSelectorWidget* typeSelector_;
    JSONEditWidget* editor_;
};

// Where the manual of a front end installed in applicationDirectory lies: beside it
// in ../share/torrex when that exists, otherwise as deep along that road as it goes.
QString manualPath(const QString& applicationDirectory);

}  // namespace gui

#endif
