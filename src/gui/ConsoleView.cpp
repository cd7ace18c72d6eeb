#include "gui/ConsoleView.h"

#include "gui/SharedWidgets.h"

#include <QScrollBar>
#include <QTextCursor>

namespace gui {

TitledTextBrowser::TitledTextBrowser(QWidget* parent, std::unique_ptr<QTextBrowser> browser,
                                     std::unique_ptr<QLabel> title)
    : QWidget(parent), browser_(browser.get()), title_(title.get())
{
    auto layout = std::make_unique<ZeroMarginVerticalLayout>();
    layout->addWidget(title.release());
    layout->addWidget(browser.release());
    setLayout(layout.release());
}

TitledTextBrowser::TitledTextBrowser(QWidget* parent)
    : TitledTextBrowser(parent, std::make_unique<QTextBrowser>(), std::make_unique<QLabel>())
{
}

void TitledTextBrowser::clear() const { browser_->clear(); }

void TitledTextBrowser::appendText(const QString& text) const
{
    QScrollBar* bar = browser_->verticalScrollBar();
    const bool following = bar->value() == bar->maximum();
    // A cursor of our own: the user's cursor and selection stay where they are.
    QTextCursor end(browser_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    if (following) {
        bar->setValue(bar->maximum());
    }
}

void TitledTextBrowser::setTitle(const QString& title) { title_->setText(title); }

QString TitledTextBrowser::title() const { return title_->text(); }

ConsoleView::ConsoleView(QWidget* parent, std::unique_ptr<TitledTextBrowser> stdOut,
                         std::unique_ptr<TitledTextBrowser> stdErr)
    : QWidget(parent), stdOut_(stdOut.get()), stdErr_(stdErr.get())
{
    stdOut_->setTitle(tr("Console Output"));
    stdErr_->setTitle(tr("Error Output"));
    auto layout = std::make_unique<QHBoxLayout>();
    layout->addWidget(stdOut.release());
    layout->addWidget(stdErr.release());
    setLayout(layout.release());
}

ConsoleView::ConsoleView(QWidget* parent)
    : ConsoleView(parent, std::make_unique<TitledTextBrowser>(nullptr), std::make_unique<TitledTextBrowser>(nullptr))
{
}

void ConsoleView::showAppendedConsoleText(const QString& text) const { stdOut_->appendText(text); }
void ConsoleView::showAppendedErrorText(const QString& text) const { stdErr_->appendText(text); }

void ConsoleView::clear() const
{
    stdOut_->clear();
    stdErr_->clear();
}

}  // namespace gui
