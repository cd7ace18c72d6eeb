#pragma once
// The tree of one command file: value editors by schema type, a context menu that
// adds and deletes items, and a shortcut that expands everything.
#include <memory>

#include <QMenu>
#include <QTreeView>
#include <QWidget>

#include "gui/tree/JsonItemModel.h"

namespace gui {

class ExtendedTreeView : public QWidget {
  Q_OBJECT

 public:
  ExtendedTreeView(QWidget* parent, std::unique_ptr<QTreeView> view);
  explicit ExtendedTreeView(QWidget* parent);

  void setModel(QAbstractItemModel* model);
  // The view's model when it is a JSON item model, else null.
  JsonItemModel* model() const;

  virtual void expandAll() const;
  // Selects the next item after the current one (in the order the tree shows them,
  // starting over at the top) that has errors of its own, unfolds the items above it
  // and scrolls it into view; F8 does the same. False when no item has errors.
  virtual bool showNextError();
  // Null for a click beside the rows or a view without a JSON item model.
  virtual std::unique_ptr<QMenu> createMenu(const QModelIndex& index) const;
  // position: in the coordinates of the view's viewport.
  virtual void showContextMenu(const QPoint& position);

 private:
  QTreeView* m_view;
};

}  // namespace gui
