#include "gui/tree/FileJsonEditor.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStyle>

#include "gui/tree/StringJsonEditor.h"

namespace gui {

namespace {

// `file` relative to `directory` when it lies inside it; the null string otherwise.
QString pathInside(const QString& directory, const QString& file) {
  if (directory.isEmpty() || file.isEmpty()) return QString();
  const QString relative = QDir(directory).relativeFilePath(file);
  if (relative.isEmpty() || relative == ".." || relative.startsWith("../") || QDir::isAbsolutePath(relative))
    return QString();
  return relative;
}

}  // namespace

FileJsonEditor::FileJsonEditor(QWidget* parent, std::unique_ptr<QLineEdit> line, FileChooser fileChooser)
    : AbstractJsonEditor(parent), m_line(adoptChild(std::move(line))), m_fileChooser(std::move(fileChooser)) {
  QAction* choose = m_line->addAction(style()->standardIcon(QStyle::SP_DirIcon), QLineEdit::TrailingPosition);
  connect(choose, &QAction::triggered, this, [this] {
    const QString chosen = m_fileChooser(startPath());
    // A cancelled chooser keeps the value.
    if (!chosen.isEmpty()) m_line->setText(storedPath(chosen));
  });
}

FileJsonEditor::FileJsonEditor(QWidget* parent)
    : FileJsonEditor(parent, std::make_unique<QLineEdit>(), [this](const QString& start) {
        return QFileDialog::getOpenFileName(this, tr("Select file"), start, QString());
      }) {}

void FileJsonEditor::fromJSON(const nlohmann::json& value) const { StringJsonEditor::showString(m_line, value); }

nlohmann::json FileJsonEditor::toJSON() const { return StringJsonEditor::stringOf(m_line); }

void FileJsonEditor::setBaseDirectory(const QString& directory) { m_baseDirectory = directory; }

QString FileJsonEditor::startPath() const {
  if (!m_line->text().isEmpty() && !m_baseDirectory.isEmpty()) {
    const QFileInfo current(QDir(m_baseDirectory).absoluteFilePath(m_line->text()));
    if (current.isFile()) return current.absoluteFilePath();
  }
  return m_baseDirectory;
}

QString FileJsonEditor::storedPath(const QString& chosen) const {
  // As chosen first, so that a link inside the directory stays the link; then with
  // links resolved, so that a directory reached through a link still counts.
  QString relative = pathInside(QDir::cleanPath(m_baseDirectory), QDir::cleanPath(chosen));
  if (relative.isNull())
    relative = pathInside(QFileInfo(m_baseDirectory).canonicalFilePath(), QFileInfo(chosen).canonicalFilePath());
  return relative.isNull() ? chosen : relative;
}

}  // namespace gui
