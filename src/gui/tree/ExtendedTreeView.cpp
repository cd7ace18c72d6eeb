/*
 * Wraps a tree view in a widget that edits one JSON item model. JsonDelegate supplies the cell
 * editors, createMenu() turns the model's allowed additions and deletions into actions, and
 * showNextError() walks the error counts that the model keeps per item. Additions and the error
 * walk address an item by its Parameter column, since that is the column whose index has child
 * rows. Without a JsonItemModel the tree still shows its model, but offers no menu and finds no
 * errors.
 */
#include "gui/tree/ExtendedTreeView.h"

#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QShortcut>
#include <QTimer>

#include "gui/tree/JsonDelegate.h"
#include "gui/tree/JsonItemModel.h"
#include "gui/tree/SharedWidgets.h"

namespace gui {

ExtendedTreeView::ExtendedTreeView(QWidget* parent, std::unique_ptr<QTreeView> view)
    : QWidget(parent), m_view(view.get()) {
  // The view does not own its delegate, so this widget is made its parent.
  m_view->setItemDelegate(new JsonDelegate(this));
  auto* expandShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), this);
  connect(expandShortcut, &QShortcut::activated, this, [this] { expandAll(); });
  auto* nextErrorShortcut = new QShortcut(QKeySequence(Qt::Key_F8), this);
  connect(nextErrorShortcut, &QShortcut::activated, this, [this] { showNextError(); });
  auto layout = std::make_unique<ZeroMarginVerticalLayout>();
  layout->addWidget(view.release());
  setLayout(layout.release());
  m_view->header()->setSectionResizeMode(QHeaderView::Stretch);
  // Long validation messages wrap within their column instead of being cut off; a
  // narrower column makes its rows taller.
  m_view->setWordWrap(true);
  m_view->setTextElideMode(Qt::ElideNone);
  // Row heights follow the column widths, measured again once a resize is over.
  auto* relayout = new QTimer(this);
  // Each resize signal restarts the timer, so a burst of them, such as all columns stretching at
  // once, ends in a single layout run when control is back in the event loop.
  relayout->setSingleShot(true);
  relayout->setInterval(0);
  connect(relayout, &QTimer::timeout, m_view, [this] { m_view->doItemsLayout(); });
  connect(m_view->header(), &QHeaderView::sectionResized, relayout, qOverload<>(&QTimer::start));
  m_view->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_view, &QTreeView::customContextMenuRequested, this, &ExtendedTreeView::showContextMenu);
  m_view->setToolTip(tr("Right click rows to add or delete items, double click values to modify."));
}

ExtendedTreeView::ExtendedTreeView(QWidget* parent) : ExtendedTreeView(parent, std::make_unique<QTreeView>()) {}

void ExtendedTreeView::setModel(QAbstractItemModel* model) { m_view->setModel(model); }

JsonItemModel* ExtendedTreeView::model() const { return dynamic_cast<JsonItemModel*>(m_view->model()); }

void ExtendedTreeView::expandAll() const { m_view->expandAll(); }

namespace {

// The first item with errors of its own in the tree order below `parent` from row
// `fromRow` on, descending only where the items below hold errors.
QModelIndex firstErrorFrom(const JsonItemModel& model, const QModelIndex& parent, int fromRow) {
  for (int row = fromRow; row < model.rowCount(parent); ++row) {
    const QModelIndex item = model.index(row, JsonItemModel::ParameterColumn, parent);
    if (model.errorCount(item) > 0) return item;
    if (model.errorCountBelow(item) > 0) {
      const QModelIndex below = firstErrorFrom(model, item, 0);
      if (below.isValid()) return below;
    }
  }
  return QModelIndex();
}

// The first item with errors after `item` in the tree order: below it, then after it
// among its siblings, then after each item above it.
QModelIndex nextErrorAfter(const JsonItemModel& model, const QModelIndex& item) {
  if (model.errorCountBelow(item) > 0) {
    const QModelIndex below = firstErrorFrom(model, item, 0);
    if (below.isValid()) return below;
  }
  // Climbs one level per round and searches only the rows after the item just left. With A holding
  // A1 and A2, followed by B, and A1 current, the first round tries A2, the second starts after A
  // and tries B.
  for (QModelIndex at = item; at.isValid(); at = model.parent(at)) {
    const QModelIndex found = firstErrorFrom(model, model.parent(at), at.row() + 1);
    if (found.isValid()) return found;
  }
  return QModelIndex();
}

}  // namespace

bool ExtendedTreeView::showNextError() {
  const JsonItemModel* jsonModel = model();
  if (jsonModel == nullptr) return false;
  const QModelIndex current = m_view->currentIndex();
  QModelIndex found;
  if (current.isValid())
    found = nextErrorAfter(*jsonModel, current.sibling(current.row(), JsonItemModel::ParameterColumn));
  // Starts over at the top, which finds the current item again when it is the only one with
  // errors.
  if (!found.isValid()) found = firstErrorFrom(*jsonModel, QModelIndex(), 0);
  if (!found.isValid()) return false;
  for (QModelIndex above = found.parent(); above.isValid(); above = above.parent()) m_view->expand(above);
  m_view->setCurrentIndex(found);
  m_view->scrollTo(found);
  return true;
}

std::unique_ptr<QMenu> ExtendedTreeView::createMenu(const QModelIndex& index) const {
  JsonItemModel* jsonModel = model();
  if (!index.isValid() || jsonModel == nullptr) return nullptr;
  auto menu = std::make_unique<QMenu>();
  QTreeView* view = m_view;
  // Persistent, because the action runs later and must still name the same item if rows have moved
  // meanwhile.
  const QPersistentModelIndex item(index.sibling(index.row(), JsonItemModel::ParameterColumn));
  // For an array the one addition has a null key, so its label names no member; passed on to
  // addItem(), the null key means append.
  for (const QString& key : jsonModel->additionsAtIndex(index)) {
    const QString label =
        key.isNull() ? tr("Add item") : tr("Add item") + QStringLiteral(" '") + key + QStringLiteral("'");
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
      // An item removed before the action runs leaves an invalid index, and the action then does
      // nothing.
      if (clicked.isValid()) jsonModel->removeRows(clicked.row(), 1, clicked.parent());
    });
  }
  return menu;
}

void ExtendedTreeView::showContextMenu(const QPoint& position) {
  // exec() blocks until the menu closes, so the local pointer keeps the menu alive for the choice
  // and frees it afterwards.
  const std::unique_ptr<QMenu> menu = createMenu(m_view->indexAt(position));
  if (menu) menu->exec(m_view->viewport()->mapToGlobal(position));
}

}  // namespace gui
