/*
 * Edits a JSON string as a file path in a line edit, typed by hand or filled in by a chooser
 * function. Loading and storing go through StringJsonEditor's static helpers, so a path is
 * converted just like a plain string.
 */
#include "gui/FileJsonEditor.h"

#include <QAction>
#include <QFileDialog>
#include <QStyle>

#include "gui/StringJsonEditor.h"

namespace gui {

FileJsonEditor::FileJsonEditor(QWidget* parent, std::unique_ptr<QLineEdit> line, std::function<QString()> fileChooser)
    : AbstractJsonEditor(parent), m_line(adoptChild(std::move(line))), m_fileChooser(std::move(fileChooser)) {
  QAction* choose = m_line->addAction(style()->standardIcon(QStyle::SP_DirIcon), QLineEdit::TrailingPosition);
  // A cancelled chooser gives the empty path, which empties the line.
  connect(choose, &QAction::triggered, this, [this] { m_line->setText(m_fileChooser()); });
}

// The lambda captures this during construction but runs only on a click, when the editor is
// complete.
FileJsonEditor::FileJsonEditor(QWidget* parent)
    : FileJsonEditor(parent, std::make_unique<QLineEdit>(),
                     [this] { return QFileDialog::getOpenFileName(this, tr("Select file"), QString(), QString()); }) {}

void FileJsonEditor::fromJSON(const nlohmann::json& value) const { StringJsonEditor::showString(m_line, value); }

nlohmann::json FileJsonEditor::toJSON() const { return StringJsonEditor::stringOf(m_line); }

}  // namespace gui
