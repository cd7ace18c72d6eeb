#pragma once
// A command-file document as a three-column Qt tree (name, value, validation),
// validated against its schema after every change.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QAbstractItemModel>
#include <QString>

#include <nlohmann/json.hpp>

#include "gui/tree/JsonItemType.h"
#include "jsv/AnnotationCollection.h"

namespace gui {

// Calls function(child) on every item below index, each after its own descendants.
template <class Function>
void forAllChildRows(Function&& function, const QModelIndex& index) {
  if (!index.isValid()) return;
  const QAbstractItemModel* model = index.model();
  for (int row = 0;; ++row) {
    const QModelIndex child = model->index(row, 0, index);
    if (!child.isValid()) return;
    forAllChildRows(function, child);
    function(child);
  }
}

class JsonItemModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  using json_pointer = nlohmann::json::json_pointer;

  // The annotations of the last validation pass that belong to one node, each with
  // its pointer relative to the node.
  struct InternalValidationResult {
    jsv::AnnotationCollection annotations;
  };

  // One item of the tree: its pointer, whose address is the internal pointer of the
  // item's model indexes (stable while the entry exists), its annotations, and how many
  // of the last pass's errors are its own and how many lie on the items below it.
  struct Node {
    json_pointer pointer;
    InternalValidationResult validation;
    int errors = 0;
    int errorsBelow = 0;
  };

  // One entry per item, ordered by the pointer's RFC 6901 text as a byte string like
  // the annotations; keyed by that text so that a look-up forms one text, not one per
  // comparison (and takes a part of a text as it is).
  using ValidationTable = std::map<std::string, Node, std::less<>>;

  enum Column { ParameterColumn = 0, ValueColumn = 1, ValidationColumn = 2, ColumnCount = 3 };

  JsonItemModel(QObject* parent, std::string baseKey);
  ~JsonItemModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The document: replaced only by an object that holds the base member as an object.
  void setJSON(nlohmann::json document);
  void setSchema(nlohmann::json schema);
  const nlohmann::json& json() const;
  const nlohmann::json& schema() const;

  // The directory that relative file paths in the document are read from; empty: the
  // working directory.
  void setDocumentDirectory(const QString& directory);
  const QString& documentDirectory() const;

  // Asked before an object or array that is not empty is removed; empty: never asked.
  void setRecursiveDeleteRequester(std::function<bool()> requester);
  const std::function<bool()>& recursiveDeleteRequester() const;

  json_pointer basePointer() const;
  json_pointer indexToPointer(const QModelIndex& index) const;
  const nlohmann::json& indexToJson(const QModelIndex& index) const;
  nlohmann::json& indexToJson(const QModelIndex& index);
  const json_pointer* pointerToPtr(const json_pointer& pointer) const;
  QModelIndex root(int column) const;

  // Validation
  void updateValidation();
  const jsv::AnnotationCollection& getValidationAt(const json_pointer& pointer) const;
  JsonItemType::Variant itemType(const QModelIndex& index) const;
  // Errors of the last pass on the item itself, and on all items below it. A parent
  // whose items below hold errors shows a mark in its Validation column.
  int errorCount(const QModelIndex& index) const;
  int errorCountBelow(const QModelIndex& index) const;
  // The item of a pointer in the given column; invalid when the tree has no such item.
  QModelIndex pointerToIndex(const json_pointer& pointer, int column) const;

  // Additions and removals
  bool isRemovable(const QModelIndex& index) const;
  // Member keys for an object; the null QString (a new element) for an array.
  std::set<QString> additionsAtIndex(const QModelIndex& index) const;
  QModelIndex addItem(const QModelIndex& index, const QString& key);
  void autoFix(const QModelIndex& index);
  void removeIndexRecursively(const QModelIndex& index);
  void changePathRecursively(const QModelIndex& index, const json_pointer& oldPrefix, const json_pointer& newPrefix,
                             int rowShift);
  void changeIndexRow(const QModelIndex& index, int rowOffset);

  // Node table
  ValidationTable generateValidationKeys() const;
  void regenerateValidation();
  bool consistentValidationKeys() const;
  void insertNewKeyIntoValidation(const json_pointer& pointer);

 signals:
  void jsonHasErrors(bool hasErrors) const;

 protected:
  QModelIndex createIndexFromJsonArray(const nlohmann::json& node, const json_pointer& pointer, int row,
                                       int column) const;
  QModelIndex createIndexFromJsonObject(const nlohmann::json& node, const json_pointer& pointer, const std::string& key,
                                        int column) const;

 private:
  // Qt must never see an exception: the overrides forward to these.
  QModelIndex index_noexcept(int row, int column, const QModelIndex& parent) const noexcept;
  QModelIndex parent_noexcept(const QModelIndex& child) const noexcept;
  int rowCount_noexcept(const QModelIndex& parent) const noexcept;
  int columnCount_noexcept(const QModelIndex& parent) const noexcept;
  QVariant data_noexcept(const QModelIndex& index, int role) const noexcept;
  bool setData_noexcept(const QModelIndex& index, const QVariant& value, int role) noexcept;
  QVariant headerData_noexcept(int section, Qt::Orientation orientation, int role) const noexcept;
  bool removeRows_noexcept(int row, int count, const QModelIndex& parent) noexcept;
  Qt::ItemFlags flags_noexcept(const QModelIndex& index) const noexcept;

  QVariant itemName(const QModelIndex& index) const;
  QString validationText(const QModelIndex& index, const QString& separator) const;
  QString descriptionText(const QModelIndex& index) const;
  QModelIndex createIndexForKey(int row, int column, const json_pointer* key) const;
  // Persistent indexes of all three columns of a row: moved, or dropped when newKey is null.
  void movePersistentRow(int row, const json_pointer* key, int newRow, const json_pointer* newKey);
  // What a pass leaves on one item, kept to tell the views only about what changed.
  struct PassResult {
    jsv::AnnotationCollection annotations;
    int errorsBelow = 0;
  };
  // Adds each item's errors to the items above it.
  void countErrorsBelow();
  // Tells the views about the items whose results differ from `previous` (in table order).
  void notifyValidationChanged(const std::vector<PassResult>& previous);
  const Node* nodeOf(const QModelIndex& index) const;

  std::string m_baseKey;
  std::unique_ptr<nlohmann::json> m_json;
  std::unique_ptr<nlohmann::json> m_schema;
  ValidationTable m_validation;
  std::function<bool()> m_recursiveDeleteRequester;
  QString m_documentDirectory;
  // Inside a reset the views re-read everything afterwards: no per-item news.
  bool m_resetting = false;
};

// Position of `key` among the object's members in key order; the member count when absent.
int jsonObjectIndex(const nlohmann::json& object, const std::string& key);
void assertedEmptyInsert(const nlohmann::json::json_pointer& pointer, JsonItemModel::ValidationTable& table);
void addSubpathsToValidation(const nlohmann::json& node, const nlohmann::json::json_pointer& pointer,
                             JsonItemModel::ValidationTable& table);

}  // namespace gui
