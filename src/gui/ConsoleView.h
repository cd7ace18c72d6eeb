#pragma once

#include <QLabel>
#include <QTextBrowser>
#include <QWidget>

#include <memory>

namespace gui {

// A titled pane of program output.
class TitledTextBrowser : public QWidget {
  Q_OBJECT
 public:
  TitledTextBrowser(QWidget* parent, std::unique_ptr<QTextBrowser> browser, std::unique_ptr<QLabel> title);
  explicit TitledTextBrowser(QWidget* parent);

  virtual void clear() const;
  // Appends the text unchanged at the end of the pane, whatever the user has placed
  // the cursor on or selected; the pane follows the output while it is scrolled to
  // the bottom.
  virtual void appendText(const QString& text) const;

  void setTitle(const QString& title);
  QString title() const;

 private:
  QTextBrowser* m_browser;
  QLabel* m_title;
};

// Standard output on the left, standard error on the right.
class ConsoleView : public QWidget {
  Q_OBJECT
 public:
  ConsoleView(QWidget* parent, std::unique_ptr<TitledTextBrowser> stdOut, std::unique_ptr<TitledTextBrowser> stdErr);
  explicit ConsoleView(QWidget* parent);

  virtual void showAppendedConsoleText(const QString& text) const;
  virtual void showAppendedErrorText(const QString& text) const;
  virtual void clear() const;

 private:
  TitledTextBrowser* m_stdOut;
  TitledTextBrowser* m_stdErr;
};

}  // namespace gui
