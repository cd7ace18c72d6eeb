// Screenshots of the real window on an X server (run under xvfb-run): the window as it
// starts, and with the example scenario loaded on its Setup page and on its Simulation
// page with the choice of build. Each picture is checked not to be blank and kept in
// the given folder.
#include "GuiTestSupport.h"

#include "gui/EditView.h"
#include "gui/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <iostream>

namespace {

const int SETTLE_MS = 500;
const int MIN_COLOURS = 16;
const double MAX_SHARE_OF_ONE_COLOUR = 0.95;

// A blank capture is one colour or nearly so; the window shows logos, text and frames.
bool looksLikeAWindow(const QImage& image) {
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      ++counts[image.pixel(x, y)];
    }
  }
  int largest = 0;
  for (int count : counts) {
    largest = std::max(largest, count);
  }
  const double pixels = double(image.width()) * image.height();
  return counts.size() >= MIN_COLOURS && largest <= MAX_SHARE_OF_ONE_COLOUR * pixels;
}

bool shoot(QWidget& window, const QString& path) {
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) {
    std::cerr << "the window was not exposed\n";
    return false;
  }
  QTest::qWait(SETTLE_MS);
  const QRect area = window.frameGeometry();
  const QImage image = window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
  if (!image.save(path)) {
    std::cerr << "cannot write " << path.toStdString() << "\n";
    return false;
  }
  const bool ok = image.width() > 0 && looksLikeAWindow(image);
  std::cout << path.toStdString() << ": " << image.width() << "x" << image.height()
            << (ok ? " shows the window\n" : " is blank\n");
  return ok;
}

bool copyExample(const QString& to) {
  const QDir example(QString(TORREX_SOURCE_DIR) + "/examples/river");
  for (const char* name : {"model.json", "simulation.json", "results.json"}) {
    if (!QFile::copy(example.absoluteFilePath(name), QDir(to).absoluteFilePath(name))) {
      return false;
    }
  }
  // The Simulation page opens once a setup file is there.
  QFile setup(QDir(to).absoluteFilePath("setup.h5"));
  return setup.open(QIODevice::WriteOnly);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc != 2 || !QDir().mkpath(argv[1])) {
    std::cerr << "usage: gui_screenshot <folder>\n";
    return 2;
  }
  const QDir folder(argv[1]);
  bool ok = true;
  {
    gui::MainWindow window;
    ok = shoot(window, folder.absoluteFilePath("torrex-welcome.png")) && ok;
  }
  {
    QTemporaryDir scenario;
    guitest::TestWindow test;
    if (!copyExample(scenario.path())) {
      std::cerr << "cannot copy the example scenario\n";
      return 1;
    }
    test.chooseDirectory(scenario.path());
    test.page(gui::ViewType::Setup)->findChild<QTreeView*>()->expandAll();
    test.window().resize(1100, 760);
    ok = shoot(test.window(), folder.absoluteFilePath("torrex-setup.png")) && ok;

    test.selectorButton(gui::ViewType::Simulation)->click();
    test.page(gui::ViewType::Simulation)->findChild<QTreeView*>()->expandAll();
    ok = shoot(test.window(), folder.absoluteFilePath("torrex-simulation.png")) && ok;
  }
  return ok ? 0 : 1;
}
