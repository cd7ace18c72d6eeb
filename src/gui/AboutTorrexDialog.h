#pragma once

#include "gui/tree/SharedWidgets.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <memory>

namespace gui {

// Version, contributors and notices beside the small logo, the licence text below.
class AboutTorrexDialog : public QDialog {
  Q_OBJECT
 public:
  AboutTorrexDialog(QWidget* parent, std::unique_ptr<QLabel> logoLabel, std::unique_ptr<QLabel> textLabel,
                    std::unique_ptr<QTextBrowser> licenceBrowser, std::unique_ptr<QPushButton> okButton);
  explicit AboutTorrexDialog(QWidget* parent);
};

// The page shown for the welcome view: large logo, tag line, version and link.
class WelcomeScreen : public QWidget {
  Q_OBJECT
 public:
  WelcomeScreen(QWidget* parent, std::unique_ptr<CenteredLabel> tagLine, std::unique_ptr<CenteredLabel> version,
                std::unique_ptr<CenteredLabel> notice, std::unique_ptr<CenteredLabel> link);
  explicit WelcomeScreen(QWidget* parent);
};

// The small logo as a button, centred in the left end of the tool bar row.
class LogoToolbarWidget : public QToolBar {
  Q_OBJECT
 public:
  LogoToolbarWidget(QWidget* parent, std::unique_ptr<QToolButton> logoButton);
  explicit LogoToolbarWidget(QWidget* parent);

 signals:
  void clicked();

 private:
  void addSpacer();
  void addLogo(std::unique_ptr<QToolButton> button);

  QToolButton* m_logoButton;
};

// Resource paths of the product's own pictures and licence text.
extern const char* const SMALL_LOGO_RESOURCE;
extern const char* const LARGE_LOGO_RESOURCE;
extern const char* const LICENCE_RESOURCE;

}  // namespace gui
