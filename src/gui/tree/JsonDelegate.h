#pragma once
#include <QStyledItemDelegate>

namespace gui {

// Opens the editor that fits an item's schema type; values travel as compact JSON text.
class JsonDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit JsonDelegate(QObject* parent);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  // In a tree that wraps text, a value or message is as tall as it wraps in its column.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace gui
