/*
 * Builds the about dialog, the welcome page and the tool bar with the logo button, all within
 * their constructors. Each class has a short constructor that creates the replaceable child
 * widgets and hands them to the full one, which fills and arranges them. Children arrive as
 * unique_ptr and are released into a layout or the tool bar, after which Qt's parent-child
 * ownership deletes them. Later activity runs through signals: OK closes the dialog, and a click
 * on the logo is passed on as the tool bar's own signal.
 */
#include "gui/AboutTorrexDialog.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QSpacerItem>
#include <QTextStream>

namespace gui {

// The header declares these extern, which gives them external linkage; a const at namespace scope
// is otherwise local to its source file, and other users of the names would fail to link.
const char* const SMALL_LOGO_RESOURCE = ":/images/logos/logo_notext.png";
const char* const LARGE_LOGO_RESOURCE = ":/images/logos/logo.png";
const char* const LICENCE_RESOURCE = ":/text/about/license.txt";

namespace {

const int ABOUT_LOGO_WIDTH = 48;
const int WELCOME_LOGO_WIDTH = 250;
const int WELCOME_GAP = 10;
const int TOOLBAR_ICON_SIZE = 48;

// Ends with the licence heading because the licence browser is placed directly below this label.
// Version and date are also written out in WelcomeScreen, so both texts have to change together.
const char* const ABOUT_TEXT =
    "<h3>About TORREX</h3><b>Version:</b><br/>3.0.1<br/>October 2019<br/>v3.0.1<br/><br/>"
    "<b>Contributors:</b><br/>(in alphabetical order)<br/><br/>"
    "TORREX, Development Team<br/><br/>"
    "<b>Copyright:</b><br/>&copy; 2019 The TORREX developers<br/><br/>"
    "<b>Qt:</b><br/>This program uses the Qt toolkit, version 5.<br/>"
    "Qt is &copy; The Qt Company Ltd. and other contributors.<br/>"
    "Qt and the Qt logo are trademarks of The Qt Company Ltd.<br/>"
    "See the license below for information about the Qt license.<br/><br/>"
    "<b>Website:</b><br/><a href=\"https://torrex.example.org\">https://torrex.example.org</a><br/><br/>"
    "<b>User forum:</b><br/><a href=\"https://forum.torrex.example.org\">https://forum.torrex.example.org</a>"
    "<br/><br/><b>License:</b>";

// The layout takes ownership of the spacer item. Its width of 0 adds nothing to the column; its
// height is at least 10 pixels.
void addGap(QVBoxLayout* layout) {
  layout->addSpacerItem(new QSpacerItem(0, WELCOME_GAP, QSizePolicy::Minimum, QSizePolicy::Minimum));
}

}  // namespace

AboutTorrexDialog::AboutTorrexDialog(QWidget* parent, std::unique_ptr<QLabel> logoLabel,
                                     std::unique_ptr<QLabel> textLabel, std::unique_ptr<QTextBrowser> licenceBrowser,
                                     std::unique_ptr<QPushButton> okButton)
    : QDialog(parent) {
  // Connected while okButton still owns the button: after the release() further down, get() would
  // return null.
  connect(okButton.get(), &QPushButton::clicked, this, &QDialog::close);
  setWindowTitle("About TORREX");

  auto text = std::make_unique<ZeroMarginVerticalLayout>();
  textLabel->setTextFormat(Qt::RichText);
  textLabel->setText(ABOUT_TEXT);
  textLabel->setOpenExternalLinks(true);
  textLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  text->addWidget(textLabel.release());
  QFile licence(LICENCE_RESOURCE);
  // If the resource cannot be opened, the browser stays empty and the dialog is still built.
  if (licence.open(QIODevice::ReadOnly | QIODevice::Text)) {
    QTextStream stream(&licence);
    // Has to precede readAll(): the stream would otherwise decode with the locale's codec and
    // garble non-ASCII letters where that is not UTF-8.
    stream.setCodec("UTF-8");
    licenceBrowser->setPlainText(stream.readAll());
  }
  text->addWidget(licenceBrowser.release());
  auto buttons = std::make_unique<ZeroMarginHorizontalLayout>();
  buttons->addSpacerItem(new HorizontalSpacer);
  okButton->setText(tr("OK"));
  okButton->setDefault(true);
  buttons->addWidget(okButton.release());
  text->addLayout(buttons.release());

  // Only the width is given, so the height keeps the picture's proportions: 96 by 64 would become
  // 48 by 32.
  logoLabel->setPixmap(
      QPixmap::fromImage(QImage(SMALL_LOGO_RESOURCE)).scaledToWidth(ABOUT_LOGO_WIDTH, Qt::SmoothTransformation));
  auto logo = std::make_unique<ZeroMarginVerticalLayout>();
  logo->addWidget(logoLabel.release());
  logo->addSpacerItem(new VerticalSpacer);

  auto layout = std::make_unique<QHBoxLayout>();
  layout->addLayout(logo.release());
  layout->addLayout(text.release());
  // Setting the outer layout makes the dialog the parent of the widgets in the nested layouts;
  // until then they have none.
  setLayout(layout.release());
}

AboutTorrexDialog::AboutTorrexDialog(QWidget* parent)
    : AboutTorrexDialog(parent, std::make_unique<QLabel>(), std::make_unique<QLabel>(),
                        std::make_unique<QTextBrowser>(), std::make_unique<QPushButton>()) {}

WelcomeScreen::WelcomeScreen(QWidget* parent, std::unique_ptr<CenteredLabel> tagLine,
                             std::unique_ptr<CenteredLabel> version, std::unique_ptr<CenteredLabel> notice,
                             std::unique_ptr<CenteredLabel> link)
    : QWidget(parent) {
  auto layout = std::make_unique<QVBoxLayout>();
  layout->addSpacerItem(new VerticalSpacer);
  auto logo = std::make_unique<CenteredLabel>();
  logo->setPixmap(
      QPixmap::fromImage(QImage(LARGE_LOGO_RESOURCE).scaledToWidth(WELCOME_LOGO_WIDTH, Qt::SmoothTransformation)));
  layout->addWidget(logo.release());
  addGap(layout.get());
  // Plain text keeps the line breaks of the tag line; rich text would fold them into spaces.
  tagLine->setTextFormat(Qt::PlainText);
  tagLine->setText(
      tr("Two-dimensional river flow and river-bed evolution\n"
         "on unstructured triangle meshes,\n"
         "from the scenario files to the viewer."));
  layout->addWidget(tagLine.release());
  addGap(layout.get());
  version->setText(tr("<h3>Version 3.0.1 / October 2019</h3>"));
  layout->addWidget(version.release());
  addGap(layout.get());
  notice->setText(tr("\u00a9 2019 The TORREX developers"));
  layout->addWidget(notice.release());
  addGap(layout.get());
  link->setTextFormat(Qt::RichText);
  link->setText("<a href=\"https://torrex.example.org\">https://torrex.example.org</a>");
  link->setOpenExternalLinks(true);
  link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  layout->addWidget(link.release());
  layout->addSpacerItem(new VerticalSpacer);
  setLayout(layout.release());
}

WelcomeScreen::WelcomeScreen(QWidget* parent)
    : WelcomeScreen(parent, std::make_unique<CenteredLabel>(), std::make_unique<CenteredLabel>(),
                    std::make_unique<CenteredLabel>(), std::make_unique<CenteredLabel>()) {}

// The member is read with get() before addLogo() moves the pointer on; it stays valid because the
// tool bar then owns the button.
LogoToolbarWidget::LogoToolbarWidget(QWidget* parent, std::unique_ptr<QToolButton> logoButton)
    : QToolBar(parent), m_logoButton(logoButton.get()) {
  // Items appear in the order added, so the two expanding spacers enclose the logo and share the
  // free width.
  addSpacer();
  addLogo(std::move(logoButton));
  addSpacer();
  setMovable(false);
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
  setIconSize(QSize(TOOLBAR_ICON_SIZE, TOOLBAR_ICON_SIZE));
  connect(m_logoButton, &QToolButton::clicked, this, &LogoToolbarWidget::clicked);
}

LogoToolbarWidget::LogoToolbarWidget(QWidget* parent) : LogoToolbarWidget(parent, std::make_unique<QToolButton>()) {}

void LogoToolbarWidget::addSpacer() {
  auto* spacer = new QFrame(this);
  spacer->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
  addWidget(spacer);
}

void LogoToolbarWidget::addLogo(std::unique_ptr<QToolButton> button) {
  button->setIcon(QIcon(SMALL_LOGO_RESOURCE));
  button->setToolTip(tr("Show the welcome page"));
  addWidget(button.release());
}

}  // namespace gui
