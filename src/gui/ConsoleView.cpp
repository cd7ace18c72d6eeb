/*
 * Shows program output in two titled text panes, one for each stream. ConsoleView passes each
 * piece of text to the matching pane, which adds it at the end of its document and scrolls along
 * if the reader was at the bottom. The pointers kept as members do not own anything; the widgets
 * belong to their parents through the layouts.
 */
#include "gui/ConsoleView.h"

#include "gui/tree/SharedWidgets.h"

#include <QScrollBar>
#include <QTextCursor>

namespace gui {

TitledTextBrowser::TitledTextBrowser(QWidget* parent, std::unique_ptr<QTextBrowser> browser,
                                     std::unique_ptr<QLabel> title)
    : QWidget(parent), m_browser(browser.get()), m_title(title.get()) {
  auto layout = std::make_unique<ZeroMarginVerticalLayout>();
  layout->addWidget(title.release());
  layout->addWidget(browser.release());
  setLayout(layout.release());
}

TitledTextBrowser::TitledTextBrowser(QWidget* parent)
    : TitledTextBrowser(parent, std::make_unique<QTextBrowser>(), std::make_unique<QLabel>()) {}

void TitledTextBrowser::clear() const { m_browser->clear(); }

void TitledTextBrowser::appendText(const QString& text) const {
  QScrollBar* bar = m_browser->verticalScrollBar();
  // Has to be read before the insertion, which raises the maximum. At 400 of 400 the pane follows,
  // say to 440; at 300 of 400 the reader has scrolled back and the position is left alone. An
  // empty pane has 0 of 0 and therefore follows.
  const bool following = bar->value() == bar->maximum();
  // A cursor of our own: the user's cursor and selection stay where they are.
  QTextCursor end(m_browser->document());
  end.movePosition(QTextCursor::End);
  // No line break is added, so output arriving in pieces joins up, and markup in it is shown
  // literally.
  end.insertText(text);
  if (following) {
    bar->setValue(bar->maximum());
  }
}

void TitledTextBrowser::setTitle(const QString& title) { m_title->setText(title); }

QString TitledTextBrowser::title() const { return m_title->text(); }

ConsoleView::ConsoleView(QWidget* parent, std::unique_ptr<TitledTextBrowser> stdOut,
                         std::unique_ptr<TitledTextBrowser> stdErr)
    : QWidget(parent), m_stdOut(stdOut.get()), m_stdErr(stdErr.get()) {
  m_stdOut->setTitle(tr("Console Output"));
  m_stdErr->setTitle(tr("Error Output"));
  auto layout = std::make_unique<QHBoxLayout>();
  layout->addWidget(stdOut.release());
  layout->addWidget(stdErr.release());
  setLayout(layout.release());
}

ConsoleView::ConsoleView(QWidget* parent)
    : ConsoleView(parent, std::make_unique<TitledTextBrowser>(nullptr), std::make_unique<TitledTextBrowser>(nullptr)) {}

void ConsoleView::showAppendedConsoleText(const QString& text) const { m_stdOut->appendText(text); }
void ConsoleView::showAppendedErrorText(const QString& text) const { m_stdErr->appendText(text); }

void ConsoleView::clear() const {
  m_stdOut->clear();
  m_stdErr->clear();
}

}  // namespace gui
