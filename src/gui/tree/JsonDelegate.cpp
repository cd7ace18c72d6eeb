/*
 * Connects the tree's cells with JSON editors: createEditor() picks one by the item's schema type,
 * setEditorData() parses the cell's text into it and setModelData() writes its value back as text.
 * Both directions need the editor to be an AbstractJsonEditor and do nothing otherwise.
 */
#include "gui/tree/JsonDelegate.h"

#include "gui/tree/AbstractJsonEditor.h"
#include "gui/tree/JsonDelegateFactory.h"
#include "gui/tree/JsonItemModel.h"
#include "gui/tree/JsonText.h"

#include <QTreeView>

namespace gui {

JsonDelegate::JsonDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* JsonDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  // Stays Unknown for a model of another class, which gives the raw JSON editor.
  JsonItemType::Variant type = JsonItemType::Unknown{};
  QString directory;
  if (index.isValid())
    if (const auto* model = dynamic_cast<const JsonItemModel*>(index.model())) {
      type = model->itemType(index);
      directory = model->documentDirectory();
    }
  // Released because the view takes charge of the editor and deletes it when editing ends.
  return JsonDelegateFactory(parent, directory).createForType(type).release();
}

void JsonDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const auto* jsonEditor = dynamic_cast<const AbstractJsonEditor*>(editor);
  if (!index.isValid() || jsonEditor == nullptr || index.model() == nullptr) return;
  nlohmann::json value;
  try {
    value = nlohmann::json::parse(index.model()->data(index, Qt::DisplayRole).toString().toStdString());
  } catch (const nlohmann::json::exception&) {
    return;  // no JSON text (an empty cell): the editor keeps its start state
  }
  jsonEditor->fromJSON(value);
}

void JsonDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  const auto* jsonEditor = dynamic_cast<const AbstractJsonEditor*>(editor);
  if (!index.isValid() || jsonEditor == nullptr || index.model() == nullptr || model == nullptr) return;
  // As JSON text the kind of value survives: the string 12 travels in quotes and is parsed back as
  // a string, the number 12 without them.
  model->setData(index, QString::fromStdString(compactJson(jsonEditor->toJSON())), Qt::EditRole);
}

QSize JsonDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* view = qobject_cast<const QTreeView*>(option.widget);
  if (view == nullptr || !view->wordWrap() || index.column() == 0) return QStyledItemDelegate::sizeHint(option, index);
  // The view asks without the column's width, and text wraps only within a known width.
  QStyleOptionViewItem sized(option);
  // Only the width bears on wrapping; the height of 1 carries no meaning.
  sized.rect = QRect(0, 0, view->columnWidth(index.column()), 1);
  return QStyledItemDelegate::sizeHint(sized, index);
}

}  // namespace gui
