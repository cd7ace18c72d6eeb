/*
 * Creates the application before any widget, then returns the event loop's exit code.
 */
#include "gui/MainWindow.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QApplication::translate("main", "TORREX"));
  gui::MainWindow window;
  window.show();
  return QApplication::exec();
}
