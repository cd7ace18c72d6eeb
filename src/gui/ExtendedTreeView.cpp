/*
 * Wraps a tree view and builds its context menu from what the JSON model permits at the clicked
 * row. A right click is turned into an index, createMenu asks the model which items can be added
 * there and whether the row may be removed, and the chosen action then changes the model. Other
 * kinds of model can be displayed too, but they get no menu.
 */
#include "gui/ExtendedTreeView.h"

#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QShortcut>

#include "gui/JsonDelegate.h"
#include "gui/JsonItemModel.h"
#include "gui/SharedWidgets.h"

namespace gui {

ExtendedTreeView::ExtendedTreeView(QWidget* parent, std::unique_ptr<QTreeView> view)
    : QWidget(parent), m_view(view.get()) {
  // A view does not own its delegate, so this widget is made the delegate's parent and deletes it.
  m_view->setItemDelegate(new JsonDelegate(this));
  auto* expandShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), this);
  connect(expandShortcut, &QShortcut::activated, this, [this] { expandAll(); });
  auto layout = std::make_unique<ZeroMarginVerticalLayout>();
  // The layout takes over the view, and setLayout then makes this widget its parent. m_view stays
  // valid as a plain pointer.
  layout->addWidget(view.release());
  setLayout(layout.release());
  m_view->header()->setSectionResizeMode(QHeaderView::Stretch);
  m_view->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_view, &QTreeView::customContextMenuRequested, this, &ExtendedTreeView::showContextMenu);
  m_view->setToolTip(tr("Right click rows to add or delete items, double click values to modify."));
}

ExtendedTreeView::ExtendedTreeView(QWidget* parent) : ExtendedTreeView(parent, std::make_unique<QTreeView>()) {}

void ExtendedTreeView::setModel(QAbstractItemModel* model) { m_view->setModel(model); }

// Null when no model is set or when it is not a JsonItemModel; createMenu checks for this.
JsonItemModel* ExtendedTreeView::model() const { return dynamic_cast<JsonItemModel*>(m_view->model()); }

void ExtendedTreeView::expandAll() const { m_view->expandAll(); }

std::unique_ptr<QMenu> ExtendedTreeView::createMenu(const QModelIndex& index) const {
  JsonItemModel* jsonModel = model();
  if (!index.isValid() || jsonModel == nullptr) return nullptr;
  auto menu = std::make_unique<QMenu>();
  QTreeView* view = m_view;
  // A plain index can go stale once rows are added, and this one is used again for expanding after
  // addItem.
  const QPersistentModelIndex item(index.sibling(index.row(), JsonItemModel::ParameterColumn));
  for (const QString& key : jsonModel->additionsAtIndex(index)) {
    // A null key gives the bare label, while a key "mesh" would give "Add item 'mesh'".
    const QString label = key.isNull() ? tr("Add item") : tr("Add item") + QStringLiteral(" '") + key + QStringLiteral("'");
    QAction* add = menu->addAction(label);
    connect(add, &QAction::triggered, view, [view, jsonModel, item, key] {
      const QModelIndex added = jsonModel->addItem(item, key);
      view->expand(item);
      if (!added.isValid()) return;
      // Everything the new item was filled with is visible at once.
      forAllChildRows([view](const QModelIndex& child) { view->expand(child); }, added);
      view->expand(added);
    });
  }
  menu->addSeparator();
  if (jsonModel->isRemovable(index)) {
    QAction* remove = menu->addAction(tr("Delete item"));
    const QPersistentModelIndex clicked(index);
    connect(remove, &QAction::triggered, view, [jsonModel, clicked] {
      // The persistent index follows the row if others were inserted or removed in the meantime,
      // and turns invalid if the row itself is gone.
      if (clicked.isValid()) jsonModel->removeRows(clicked.row(), 1, clicked.parent());
    });
  }
  return menu;
}

void ExtendedTreeView::showContextMenu(const QPoint& position) {
  const std::unique_ptr<QMenu> menu = createMenu(m_view->indexAt(position));
  // exec returns only when the menu closes, so the menu outlives the choice. The position is
  // relative to the viewport, as indexAt expects, and must be mapped to the screen.
  if (menu) menu->exec(m_view->viewport()->mapToGlobal(position));
}

}  // namespace gui
