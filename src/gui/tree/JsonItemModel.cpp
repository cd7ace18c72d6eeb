/*
 * Presents one JSON document as a three-column tree and shows the findings of a schema validation
 * beside its items. The document sits in m_json, while m_validation maps the pointer text of an
 * item to a node with its pointer, findings and error counts; a model index carries the address of
 * that node's pointer. A structural change must therefore keep the document, the table and Qt's
 * persistent indexes in step. updateValidation() then checks the whole document again and spreads
 * the findings over the table, from which addItem() and autoFix() learn how to fill a new item.
 */
#include "gui/tree/JsonItemModel.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include <QApplication>
#include <QStringList>
#include <QStyle>

#include "gui/tree/JsonText.h"
#include "jsv/AnnotationTypeRange.h"
#include "jsv/JsonTypes.h"
#include "jsv/SchemaValidator.h"

namespace gui {

namespace {

using Json = nlohmann::json;
using json_pointer = nlohmann::json::json_pointer;

// Booleans and containers are left out: their Value cell stays blank and read-only, and typed text
// that parses to one, such as true or [1], is stored as a string.
bool isEditableValue(const Json& value) { return value.is_null() || value.is_string() || value.is_number(); }

bool isNonEmptyContainer(const Json& value) { return (value.is_object() || value.is_array()) && !value.empty(); }

json_pointer elementPointer(const json_pointer& array, int row) {
  return jsv::appendToPointer(array, std::to_string(row));
}

// The pointer made of `prefix` followed by the tokens of `pointer` after `oldPrefix`.
json_pointer replacePrefix(const json_pointer& pointer, const json_pointer& oldPrefix, const json_pointer& newPrefix) {
  // Tokens come off the end, so the tail is collected last token first and replayed backwards:
  // /a/3/b with /a/3 replaced by /a/2 gives the tail b and the result /a/2/b. A pointer outside
  // the old prefix would be appended whole, so the caller checks with startsWith() first.
  std::vector<std::string> tail;
  json_pointer rest = pointer;
  while (rest != oldPrefix && !rest.empty()) tail.push_back(jsv::popFromPointer(rest));
  json_pointer result = newPrefix;
  for (auto token = tail.rbegin(); token != tail.rend(); ++token) result.push_back(*token);
  return result;
}

// The text of the pointer one token up from the text `text[0, cut)`: its prefix up to
// the last "/" before `cut` (tokens are escaped, so every "/" starts a token).
std::size_t tokenAbove(const std::string& text, std::size_t cut) { return text.rfind('/', cut - 1); }

// The sink of one validation pass: hangs each finding on the deepest item of its path
// that the tree has, with the rest of the path as its relative pointer, and counts the
// distinct errors, those above the base item included, which no item shows. Items are
// found by their pointers' tokens: a pass has several findings per item, and forming
// each finding's pointer text would cost more than the validation.
class ItemSink : public jsv::AbstractAnnotationCollection {
 public:
  // Borrows the addresses of the table's pointers and nodes, so no entry may be erased while the
  // sink is in use. The end is only a hint for the insertion; where the two orders differ, the
  // entry still lands in its right place.
  explicit ItemSink(JsonItemModel::ValidationTable& table) {
    for (auto& entry : table) m_items.emplace_hint(m_items.end(), &entry.second.pointer, &entry.second);
  }

  void addAnnotation(json_pointer pointer, jsv::Annotation annotation) override {
    const bool error = jsv::annotationType(annotation) == jsv::AnnotationType::Error;
    // The validator reports several findings of one item in a row.
    if (m_last != nullptr && m_last->pointer == pointer) {
      attach(*m_last, json_pointer(), std::move(annotation), error);
      return;
    }
    std::vector<std::string> rest;
    // Shortens the pointer until it names an item. If the tree has /a but not /a/x, a finding at
    // /a/x/y collects y and x and is attached to /a with the relative pointer /x/y.
    for (json_pointer item = pointer;;) {
      const auto entry = m_items.find(item);
      if (entry != m_items.end()) {
        json_pointer relative;
        for (auto token = rest.rbegin(); token != rest.rend(); ++token) relative.push_back(std::move(*token));
        // Remembered only when the finding names the item itself, because the shortcut above
        // attaches with an empty relative pointer.
        if (rest.empty()) m_last = entry->second;
        attach(*entry->second, std::move(relative), std::move(annotation), error);
        return;
      }
      // The empty pointer is looked up as well before the search gives up, since it can be an item
      // of its own.
      if (item.empty()) break;
      rest.push_back(jsv::popFromPointer(item));
    }
    // Without an item to carry it, only an error matters, and that only for the total.
    if (!error) return;
    const std::size_t before = m_unshown.size();
    m_unshown.addAnnotation(std::move(pointer), std::move(annotation));
    if (m_unshown.size() > before) ++m_errors;
  }

  int errors() const { return m_errors; }

 private:
  void attach(JsonItemModel::Node& node, json_pointer relative, jsv::Annotation annotation, bool error) {
    jsv::AnnotationCollection& annotations = node.validation.annotations;
    // Growth of the collection shows that the annotation was new; an error that leaves the size as
    // it was is not counted again.
    const std::size_t before = annotations.size();
    annotations.addAnnotation(std::move(relative), std::move(annotation));
    if (error && annotations.size() > before) {
      ++node.errors;
      ++m_errors;
    }
  }

  // Compares the pointers behind the addresses, not the addresses, and accepts a plain pointer on
  // either side, so a lookup needs no stored key.
  struct PointerLess {
    using is_transparent = void;
    bool operator()(const json_pointer* a, const json_pointer* b) const { return *a < *b; }
    bool operator()(const json_pointer* a, const json_pointer& b) const { return *a < b; }
    bool operator()(const json_pointer& a, const json_pointer* b) const { return a < *b; }
  };
  // In the pointers' own order, which is not the table's text order: inserted once per
  // pass, looked up once or more per finding.
  std::map<const json_pointer*, JsonItemModel::Node*, PointerLess> m_items;
  JsonItemModel::Node* m_last = nullptr;
  jsv::AnnotationCollection m_unshown;
  int m_errors = 0;
};

bool startsWith(const json_pointer& pointer, const json_pointer& prefix) {
  const std::string text = pointer.to_string();
  const std::string head = prefix.to_string();
  // The character after the prefix must end a token, else /a/1 would count as a prefix of /a/10.
  return text.compare(0, head.size(), head) == 0 && (text.size() == head.size() || text[head.size()] == '/');
}

}  // namespace

// Gives the row of a member, which is its position in the object's key order: in {"a", "b", "c"}
// the key "c" is row 2. A key that is absent gives the number of members, so callers pass keys
// that exist.
int jsonObjectIndex(const Json& object, const std::string& key) {
  int position = 0;
  for (auto it = object.begin(); it != object.end(); ++it, ++position)
    if (it.key() == key) return position;
  return position;
}

// Derives the table key from the same pointer that the node stores, so the two always match. An
// entry that already exists is left as it is, findings included.
void assertedEmptyInsert(const json_pointer& pointer, JsonItemModel::ValidationTable& table) {
  table.try_emplace(pointer.to_string(), JsonItemModel::Node{pointer, {}});
}

// Enters the items below the node but not the node itself, which the caller has to insert. From
// the empty pointer, {"a": [1, 2]} gives /a, /a/0 and /a/1.
void addSubpathsToValidation(const Json& node, const json_pointer& pointer, JsonItemModel::ValidationTable& table) {
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      const json_pointer child = jsv::appendToPointer(pointer, it.key());
      assertedEmptyInsert(child, table);
      addSubpathsToValidation(it.value(), child, table);
    }
  } else if (node.is_array()) {
    for (std::size_t i = 0; i < node.size(); ++i) {
      const json_pointer child = jsv::appendToPointer(pointer, std::to_string(i));
      assertedEmptyInsert(child, table);
      addSubpathsToValidation(node[i], child, table);
    }
  }
}

JsonItemModel::JsonItemModel(QObject* parent, std::string baseKey)
    : QAbstractItemModel(parent),
      m_baseKey(std::move(baseKey)),
      m_json(std::make_unique<Json>(Json::object())),
      m_schema(std::make_unique<Json>(true)) {
  // The base item must exist before the table is built, because generateValidationKeys() looks it
  // up with at(), which throws for a missing member.
  if (!m_baseKey.empty()) (*m_json)[m_baseKey] = Json::object();
  regenerateValidation();
}

JsonItemModel::~JsonItemModel() = default;

// Qt overrides: each forwards to its twin.

QModelIndex JsonItemModel::index(int row, int column, const QModelIndex& parent) const {
  return index_noexcept(row, column, parent);
}
QModelIndex JsonItemModel::parent(const QModelIndex& child) const { return parent_noexcept(child); }
int JsonItemModel::rowCount(const QModelIndex& parent) const { return rowCount_noexcept(parent); }
int JsonItemModel::columnCount(const QModelIndex& parent) const { return columnCount_noexcept(parent); }
QVariant JsonItemModel::data(const QModelIndex& index, int role) const { return data_noexcept(index, role); }
bool JsonItemModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  return setData_noexcept(index, value, role);
}
QVariant JsonItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
  return headerData_noexcept(section, orientation, role);
}
bool JsonItemModel::removeRows(int row, int count, const QModelIndex& parent) {
  return removeRows_noexcept(row, count, parent);
}
Qt::ItemFlags JsonItemModel::flags(const QModelIndex& index) const { return flags_noexcept(index); }

// Tree structure

QModelIndex JsonItemModel::createIndexForKey(int row, int column, const json_pointer* key) const {
  // A null key becomes the invalid index, which movePersistentRow() relies on to drop an item. The
  // cast below is needed because Qt stores a non-const address; the model only reads through it.
  if (key == nullptr) return QModelIndex();
  return createIndex(row, column, const_cast<json_pointer*>(key));
}

// hasIndex() checks row and column against the counts, so the step to the member at that row stays
// inside the object. The top level has a single row, the base item. Since the function is
// noexcept, a lookup that throws ends the program, so plain indexes must not be used after their
// item is gone.
QModelIndex JsonItemModel::index_noexcept(int row, int column, const QModelIndex& parent) const noexcept {
  if (!hasIndex(row, column, parent)) return QModelIndex();
  if (!parent.isValid()) return createIndexForKey(row, column, pointerToPtr(basePointer()));
  const Json& node = indexToJson(parent);
  const json_pointer pointer = indexToPointer(parent);
  if (node.is_object()) {
    const auto& members = node.get_ref<const Json::object_t&>();
    return createIndexFromJsonObject(node, pointer, std::next(members.begin(), row)->first, column);
  }
  if (node.is_array()) return createIndexFromJsonArray(node, pointer, row, column);
  return QModelIndex();
}

QModelIndex JsonItemModel::parent_noexcept(const QModelIndex& child) const noexcept {
  if (!child.isValid()) return QModelIndex();
  json_pointer parentPointer = indexToPointer(child);
  if (parentPointer.empty()) return QModelIndex();
  parentPointer.pop_back();
  if (parentPointer.empty()) return QModelIndex();
  const json_pointer grandParent = parentPointer.parent_pointer();
  // With a base key this is the base item, which is row 0 of the tree whatever other members stand
  // beside it in the document.
  if (grandParent.empty()) return createIndexForKey(0, 0, pointerToPtr(parentPointer));
  const Json& node = m_json->at(grandParent);
  if (node.is_array())
    return createIndexForKey(std::atoi(parentPointer.back().c_str()), 0, pointerToPtr(parentPointer));
  if (node.is_object())
    return createIndexForKey(jsonObjectIndex(node, parentPointer.back()), 0, pointerToPtr(parentPointer));
  return QModelIndex();
}

int JsonItemModel::rowCount_noexcept(const QModelIndex& parent) const noexcept {
  if (!parent.isValid()) return 1;
  // Only the first column has children, as Qt's views expect of a tree.
  if (parent.column() != ParameterColumn) return 0;
  const Json& node = indexToJson(parent);
  return node.is_object() || node.is_array() ? static_cast<int>(node.size()) : 0;
}

int JsonItemModel::columnCount_noexcept(const QModelIndex&) const noexcept { return ColumnCount; }

QModelIndex JsonItemModel::createIndexFromJsonArray(const Json& node, const json_pointer& pointer, int row,
                                                    int column) const {
  if (!node.is_array()) return QModelIndex();
  return createIndexForKey(row, column, pointerToPtr(elementPointer(pointer, row)));
}

QModelIndex JsonItemModel::createIndexFromJsonObject(const Json& node, const json_pointer& pointer,
                                                     const std::string& key, int column) const {
  if (!node.is_object()) return QModelIndex();
  return createIndexForKey(jsonObjectIndex(node, key), column, pointerToPtr(jsv::appendToPointer(pointer, key)));
}

QModelIndex JsonItemModel::root(int column) const { return index(0, column, QModelIndex()); }

JsonItemModel::json_pointer JsonItemModel::basePointer() const {
  return m_baseKey.empty() ? json_pointer() : jsv::appendToPointer(json_pointer(), m_baseKey);
}

// Returns a copy, which stays usable after the table entry is erased. An invalid index gives the
// empty pointer, which names the whole document, so test the index first where an item is meant.
JsonItemModel::json_pointer JsonItemModel::indexToPointer(const QModelIndex& index) const {
  if (!index.isValid() || index.internalPointer() == nullptr) return json_pointer();
  return *static_cast<const json_pointer*>(index.internalPointer());
}

const Json& JsonItemModel::indexToJson(const QModelIndex& index) const { return m_json->at(indexToPointer(index)); }

Json& JsonItemModel::indexToJson(const QModelIndex& index) { return m_json->at(indexToPointer(index)); }

// Returns the address of the pointer stored in the table, not of the argument. All indexes of one
// item thus carry the same address, and Qt, which compares that address, treats them as equal. A
// pointer without an entry gives null and so an invalid index.
const json_pointer* JsonItemModel::pointerToPtr(const json_pointer& pointer) const {
  const auto entry = m_validation.find(pointer.to_string());
  return entry == m_validation.end() ? nullptr : &entry->second.pointer;
}

// Values

QVariant JsonItemModel::itemName(const QModelIndex& index) const {
  const json_pointer pointer = indexToPointer(index);
  if (pointer.empty()) return QVariant();
  const QModelIndex parentIndex = parent(index);
  // Elements are named by position, so the third one reads [2], while members go by their key.
  if (parentIndex.isValid() && indexToJson(parentIndex).is_array()) return QStringLiteral("[%1]").arg(index.row());
  return QString::fromStdString(pointer.back());
}

QVariant JsonItemModel::data_noexcept(const QModelIndex& index, int role) const noexcept {
  if (!index.isValid()) return QVariant();
  switch (index.column()) {
    case ParameterColumn:
      if (role == Qt::DisplayRole) return itemName(index);
      if (role == Qt::ToolTipRole) return descriptionText(index);
      return QVariant();
    case ValueColumn:
      if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const Json& node = indexToJson(index);
        if (node.is_null()) return QStringLiteral("");
        // Strings keep their JSON quotes, so the delegate can parse the cell's text and tell the
        // string 12 from the number 12.
        if (node.is_string() || node.is_number()) return QString::fromStdString(compactJson(node));
      }
      return QVariant();
    case ValidationColumn: {
      if (role == Qt::DisplayRole) return validationText(index, QStringLiteral(" "));
      if (role != Qt::ToolTipRole && role != Qt::DecorationRole) return QVariant();
      const int below = errorCountBelow(index);
      if (role == Qt::ToolTipRole) {
        QString text = validationText(index, QStringLiteral("\n"));
        if (below == 0) return text;
        if (!text.isEmpty()) text += QStringLiteral("\n");
        return text + (below == 1 ? tr("1 error in the items below.") : tr("%1 errors in the items below.").arg(below));
      }
      // A collapsed parent would hide its items' errors: it carries a mark.
      if (role == Qt::DecorationRole && below > 0 && qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
      return QVariant();
    }
    default:
      return QVariant();
  }
}

// Replaces one plain value by another, so no item appears or vanishes and the table keeps its
// keys. The text 12 becomes a number, "12" in quotes a string, and abc, which does not parse, the
// string abc. Empty text does not parse either and becomes an empty string; null has to be written
// out.
bool JsonItemModel::setData_noexcept(const QModelIndex& index, const QVariant& value, int role) noexcept {
  if (!index.isValid() || role != Qt::EditRole) return false;
  Json& node = indexToJson(index);
  if (!isEditableValue(node)) return false;
  const std::string text = value.toString().toStdString();
  Json parsed;
  bool isJson = true;
  try {
    parsed = Json::parse(text);
  } catch (const Json::exception&) {
    isJson = false;
  }
  // Text that is no JSON value of an editable kind is kept as the string typed.
  node = isJson && isEditableValue(parsed) ? std::move(parsed) : Json(text);
  // The value lives in the Value column whichever column was edited.
  const QModelIndex valueIndex = index.sibling(index.row(), ValueColumn);
  emit dataChanged(valueIndex, valueIndex, {Qt::DisplayRole, Qt::EditRole});
  if (index.column() != ValueColumn) emit dataChanged(index, index, {Qt::DisplayRole});
  // The whole document is checked again, because a value can decide whether the schema accepts
  // other items.
  updateValidation();
  return true;
}

QVariant JsonItemModel::headerData_noexcept(int section, Qt::Orientation orientation, int role) const noexcept {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
  switch (section) {
    case ParameterColumn:
      return tr("Parameter");
    case ValueColumn:
      return tr("Value");
    case ValidationColumn:
      return tr("Validation");
    default:
      return QVariant();
  }
}

Qt::ItemFlags JsonItemModel::flags_noexcept(const QModelIndex& index) const noexcept {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags result = QAbstractItemModel::flags(index);
  if (index.column() == ValueColumn && isEditableValue(indexToJson(index))) result |= Qt::ItemIsEditable;
  return result;
}

void JsonItemModel::setJSON(Json document) {
  // A document that is no object, or has no object under the base key, is ignored and the current
  // one stays.
  if (!document.is_object()) return;
  if (!m_baseKey.empty()) {
    const auto base = document.find(m_baseKey);
    if (base == document.end() || !base->is_object()) return;
  }
  beginResetModel();
  // Keeps notifyValidationChanged() from emitting dataChanged within the reset; jsonHasErrors is
  // still emitted.
  m_resetting = true;
  *m_json = std::move(document);
  // Must come before endResetModel(), after which views ask for rows again and need the new table
  // to get valid indexes.
  regenerateValidation();
  m_resetting = false;
  endResetModel();
}

void JsonItemModel::setSchema(Json schema) {
  beginResetModel();
  m_resetting = true;
  *m_schema = std::move(schema);
  regenerateValidation();
  m_resetting = false;
  endResetModel();
}

const Json& JsonItemModel::json() const { return *m_json; }
const Json& JsonItemModel::schema() const { return *m_schema; }

void JsonItemModel::setDocumentDirectory(const QString& directory) { m_documentDirectory = directory; }

const QString& JsonItemModel::documentDirectory() const { return m_documentDirectory; }

void JsonItemModel::setRecursiveDeleteRequester(std::function<bool()> requester) {
  m_recursiveDeleteRequester = std::move(requester);
}

const std::function<bool()>& JsonItemModel::recursiveDeleteRequester() const { return m_recursiveDeleteRequester; }

// Node table

JsonItemModel::ValidationTable JsonItemModel::generateValidationKeys() const {
  ValidationTable table;
  const json_pointer base = basePointer();
  assertedEmptyInsert(base, table);
  addSubpathsToValidation(m_json->at(base), base, table);
  return table;
}

// Replaces the nodes whose pointers existing indexes refer to. Call it only where no index has to
// survive, as within a model reset or the constructor.
void JsonItemModel::regenerateValidation() {
  m_validation = generateValidationKeys();
  updateValidation();
}

// Checks the table's invariant: one key for the base item and one for each item below it, and no
// others. Both tables are sorted alike, so comparing them pairwise is enough.
bool JsonItemModel::consistentValidationKeys() const {
  const ValidationTable fresh = generateValidationKeys();
  return fresh.size() == m_validation.size() &&
         std::equal(fresh.begin(), fresh.end(), m_validation.begin(),
                    [](const auto& a, const auto& b) { return a.first == b.first; });
}

void JsonItemModel::insertNewKeyIntoValidation(const json_pointer& pointer) {
  assertedEmptyInsert(pointer, m_validation);
}

// Throws for a pointer without an entry. The reference leads into the table, and the next
// updateValidation() replaces what it shows.
const jsv::AnnotationCollection& JsonItemModel::getValidationAt(const json_pointer& pointer) const {
  return m_validation.at(pointer.to_string()).validation.annotations;
}

// Validation

void JsonItemModel::updateValidation() {
  std::vector<PassResult> previous;
  previous.reserve(m_validation.size());
  for (auto& entry : m_validation) {
    Node& node = entry.second;
    // The old findings are moved out in table order, so that notifyValidationChanged() can pair
    // them with the new ones. The collection is cleared afterwards because a moved-from object
    // need not be empty.
    previous.push_back({std::move(node.validation.annotations), node.errorsBelow});
    node.validation.annotations.clear();
    node.errors = 0;
    node.errorsBelow = 0;
  }

  ItemSink sink(m_validation);
  // Covers the whole document, not only the part below the base item, so an error beside the base
  // item also makes jsonHasErrors true.
  jsv::BaseSchemaValidator(m_json.get(), m_schema.get()).check(json_pointer(), json_pointer(), &sink);
  emit jsonHasErrors(sink.errors() > 0);
  // Needs the errors that the sink has just counted, and must precede the notification, which
  // compares these sums too.
  countErrorsBelow();
  notifyValidationChanged(previous);
}

void JsonItemModel::countErrorsBelow() {
  for (const auto& entry : m_validation) {
    const int errors = entry.second.errors;
    if (errors == 0) continue;
    const std::string& text = entry.first;
    // Cuts the text at each slash from the end: /a/b/0 with 2 errors adds 2 to /a/b, then to /a,
    // then to the empty pointer, as far as they are items. An item's own errors are not part of
    // its errorsBelow.
    for (std::size_t cut = text.size(); cut > 0;) {
      cut = tokenAbove(text, cut);
      const auto above = m_validation.find(std::string_view(text).substr(0, cut));
      if (above != m_validation.end()) above->second.errorsBelow += errors;
    }
  }
}

void JsonItemModel::notifyValidationChanged(const std::vector<PassResult>& previous) {
  // Views read everything anew after a reset, so single changes need no signal.
  if (m_resetting) return;
  // Backwards through the table, whose text order puts every item after the items above
  // it: children before their parent, the base item last.
  auto before = previous.rbegin();
  // Both sequences advance together, which holds only while the table has the same keys as when
  // the old findings were taken.
  for (auto entry = m_validation.rbegin(); entry != m_validation.rend(); ++entry, ++before) {
    const Node& node = entry->second;
    const jsv::AnnotationCollection& now = node.validation.annotations;
    // The sizes are compared first, because std::equal reads as many old findings as there are new
    // ones.
    if (before->errorsBelow == node.errorsBelow && before->annotations.size() == now.size() &&
        std::equal(now.begin(), now.end(), before->annotations.begin()))
      continue;
    const QModelIndex name = pointerToIndex(node.pointer, ParameterColumn);
    if (!name.isValid()) continue;
    const QModelIndex messages = name.sibling(name.row(), ValidationColumn);
    emit dataChanged(name, name, {Qt::ToolTipRole});
    emit dataChanged(messages, messages, {Qt::DisplayRole, Qt::ToolTipRole, Qt::DecorationRole});
  }
}

const JsonItemModel::Node* JsonItemModel::nodeOf(const QModelIndex& index) const {
  if (!index.isValid() || index.internalPointer() == nullptr) return nullptr;
  const auto entry = m_validation.find(static_cast<const json_pointer*>(index.internalPointer())->to_string());
  return entry == m_validation.end() ? nullptr : &entry->second;
}

int JsonItemModel::errorCount(const QModelIndex& index) const {
  const Node* node = nodeOf(index);
  return node == nullptr ? 0 : node->errors;
}

int JsonItemModel::errorCountBelow(const QModelIndex& index) const {
  const Node* node = nodeOf(index);
  return node == nullptr ? 0 : node->errorsBelow;
}

QModelIndex JsonItemModel::pointerToIndex(const json_pointer& pointer, int column) const {
  const json_pointer* key = pointerToPtr(pointer);
  if (key == nullptr) return QModelIndex();
  // The base item is row 0 of the tree even if its key stands further down among the document's
  // members.
  if (*key == basePointer()) return createIndexForKey(0, column, key);
  const Json& parentNode = m_json->at(key->parent_pointer());
  const int row = parentNode.is_array() ? std::atoi(key->back().c_str()) : jsonObjectIndex(parentNode, key->back());
  return createIndexForKey(row, column, key);
}

QString JsonItemModel::validationText(const QModelIndex& index, const QString& separator) const {
  QString text;
  for (const auto& entry : getValidationAt(indexToPointer(index))) {
    if (jsv::annotationType(entry.second) == jsv::AnnotationType::Info) continue;
    if (!text.isEmpty()) text += separator;
    // Findings that belong deeper than the item, at a place that is no item, name that place: one
    // for /a/x/y held by /a starts with (/x/y).
    if (!entry.first.empty()) text += QStringLiteral("(%1) ").arg(QString::fromStdString(entry.first.to_string()));
    text += QString::fromStdString(jsv::DefaultAnnotationToMessageConverter::toMessage(entry.second));
  }
  return text;
}

QString JsonItemModel::descriptionText(const QModelIndex& index) const {
  QStringList texts;
  for (const auto& entry :
       jsv::annotationTypeRange<jsv::DescriptionAnnotation>(json_pointer(), getValidationAt(indexToPointer(index))))
    texts << QString::fromStdString(absl::get<jsv::DescriptionAnnotation>(entry.second).description());
  return texts.join(QStringLiteral(" "));
}

JsonItemType::Variant JsonItemModel::itemType(const QModelIndex& index) const {
  if (!index.isValid()) return JsonItemType::Unknown{};
  // The type comes from the findings of the last validation, not from the value held, and the
  // empty pointer asks for those about the item itself. Where there are several types, the first
  // decides.
  const jsv::AnnotationCollection& annotations = getValidationAt(indexToPointer(index));
  const auto types = jsv::annotationTypeRange<jsv::RequiredTypeAnnotation>(json_pointer(), annotations);
  if (types.empty()) return JsonItemType::Unknown{};
  switch (absl::get<jsv::RequiredTypeAnnotation>(types.begin()->second).type()) {
    case jsv::JsonTypeClass::Integer:
      return JsonItemType::Numeric<JsonItemType::IntegerTag>{};
    case jsv::JsonTypeClass::Number:
      return JsonItemType::Numeric<JsonItemType::NumberTag>{};
    case jsv::JsonTypeClass::String: {
      // Tested before the URI mark, so a string with both is edited as a choice from the list.
      const auto options = jsv::annotationTypeRange<jsv::EnumRequiredAnnotation>(json_pointer(), annotations);
      if (!options.empty()) {
        const auto& list = absl::get<jsv::EnumRequiredAnnotation>(options.begin()->second).enumOptions();
        return JsonItemType::Enum{std::vector<std::string>(list.begin(), list.end())};
      }
      if (!jsv::annotationTypeRange<jsv::StringIsURIAnnotation>(json_pointer(), annotations).empty())
        return JsonItemType::File{};
      return JsonItemType::String{};
    }
    default:
      return JsonItemType::Unknown{};
  }
}

// Additions

bool JsonItemModel::isRemovable(const QModelIndex& index) const {
  if (!index.isValid()) return false;
  return parent(index.sibling(index.row(), ParameterColumn)).isValid();
}

std::set<QString> JsonItemModel::additionsAtIndex(const QModelIndex& index) const {
  std::set<QString> additions;
  if (!index.isValid()) return additions;
  const QModelIndex item = index.sibling(index.row(), ParameterColumn);
  const Json& node = indexToJson(item);
  if (node.is_array()) {
    // A null key stands for a new element at the end of an array; addItem() accepts no other key
    // there.
    additions.insert(QString());
  } else if (node.is_object()) {
    for (const auto& entry : jsv::annotationTypeRange<jsv::ValidAdditionalKeyAnnotation>(
             json_pointer(), getValidationAt(indexToPointer(item))))
      additions.insert(QString::fromStdString(absl::get<jsv::ValidAdditionalKeyAnnotation>(entry.second).key()));
  }
  return additions;
}

// Inserts a null value, validates so that the schema's findings for the new place are known, and
// lets autoFix() fill it. That may call addItem() again for required members, so one call can
// build a whole subtree. The result is invalid when nothing was added: a key that exists, a named
// key for an array, or a parent that is no container.
QModelIndex JsonItemModel::addItem(const QModelIndex& index, const QString& key) {
  if (!index.isValid()) return QModelIndex();
  if (index.column() != ParameterColumn) return addItem(index.sibling(index.row(), ParameterColumn), key);
  Json& node = indexToJson(index);
  const json_pointer pointer = indexToPointer(index);
  QModelIndex added;
  if (node.is_object()) {
    const std::string member = key.toStdString();
    if (node.contains(member)) return QModelIndex();
    const auto& members = node.get_ref<const Json::object_t&>();
    // Members are sorted by key, so the row has to be worked out before the insertion: "b" added
    // to {"a", "c"} goes to row 1.
    const int row = static_cast<int>(std::distance(members.begin(), members.lower_bound(member)));
    // The document and the table must both have the new item before endInsertRows(), since views
    // then ask for its index, which needs a table entry.
    beginInsertRows(index, row, row);
    node[member] = nullptr;
    insertNewKeyIntoValidation(jsv::appendToPointer(pointer, member));
    endInsertRows();
    updateValidation();
    added = createIndexFromJsonObject(node, pointer, member, ParameterColumn);
  } else if (node.is_array()) {
    if (!key.isNull()) return QModelIndex();
    const int row = static_cast<int>(node.size());
    beginInsertRows(index, row, row);
    insertNewKeyIntoValidation(elementPointer(pointer, row));
    node.push_back(nullptr);
    endInsertRows();
    updateValidation();
    // Possible only now that the element has its table entry; before that the index would be
    // invalid.
    added = createIndexFromJsonArray(node, pointer, row, ParameterColumn);
  } else {
    return QModelIndex();
  }
  // Held as a persistent index, because autoFix() may insert rows before it is returned.
  const QPersistentModelIndex held(added);
  autoFix(held);
  return held;
}

// Fills a null item with the schema's default or, lacking one, with the empty value of the
// required type, then adds required members while the validation reports one missing. An item that
// needs an object thus becomes {} first, and only the validation of that {} tells which members it
// lacks. An item with a value keeps it and only gets missing members.
void JsonItemModel::autoFix(const QModelIndex& index) {
  if (!index.isValid()) return;
  const QPersistentModelIndex item(index.sibling(index.row(), ParameterColumn));
  if (indexToJson(item).is_null()) {
    const jsv::AnnotationCollection& annotations = getValidationAt(indexToPointer(item));
    const auto defaults = jsv::annotationTypeRange<jsv::DefaultValueAnnotation>(json_pointer(), annotations);
    const auto types = jsv::annotationTypeRange<jsv::RequiredTypeAnnotation>(json_pointer(), annotations);
    Json value;
    if (!defaults.empty())
      value = absl::get<jsv::DefaultValueAnnotation>(defaults.begin()->second).value();
    else if (!types.empty())
      value = jsv::generateEmpty(absl::get<jsv::RequiredTypeAnnotation>(types.begin()->second).type());
    const bool changed = !value.is_null();
    indexToJson(item) = std::move(value);
    if (changed) {
      const QModelIndex valueIndex = item.sibling(item.row(), ValueColumn);
      emit dataChanged(valueIndex, valueIndex, {Qt::DisplayRole, Qt::EditRole});
    }
    updateValidation();
  }
  if (!indexToJson(item).is_object()) return;
  for (;;) {
    // Fetched anew in each round, because addItem() validates again and replaces the findings.
    const jsv::AnnotationCollection& annotations = getValidationAt(indexToPointer(item));
    const auto missing = std::find_if(annotations.begin(), annotations.end(), [](const auto& entry) {
      return absl::holds_alternative<jsv::MissingItem>(entry.second);
    });
    if (missing == annotations.end() || missing->first.empty()) return;
    // A missing member is reported at its object's pointer plus its key.
    json_pointer relative = missing->first;
    // Tokens come off the end, so the key left over is the first one: /x gives x, and /x/y gives x
    // as well. The pointer is a copy, since the finding itself does not survive the addItem()
    // call.
    std::string key;
    while (!relative.empty()) key = jsv::popFromPointer(relative);
    // A member that exists cannot be added again; stop rather than ask forever.
    if (!addItem(item, QString::fromStdString(key)).isValid()) return;
  }
}

// Removals

bool JsonItemModel::removeRows_noexcept(int row, int count, const QModelIndex& parent) noexcept {
  if (!parent.isValid()) return false;
  const int rows = rowCount(parent);
  if (row < 0 || count <= 0 || row + count > rows) return false;
  const Json& node = indexToJson(parent);
  if (!node.is_object() && !node.is_array()) return false;
  const QModelIndex parentItem = parent.sibling(parent.row(), ParameterColumn);

  // Collected before anything changes, while each row still matches the document and has its table
  // entry.
  std::vector<QModelIndex> removed;
  for (int r = row; r < row + count; ++r) removed.push_back(index(r, ParameterColumn, parentItem));
  // Asks once for the whole range and before the first change, so a refusal leaves the model as it
  // was. Without a requester, filled containers go unasked.
  if (m_recursiveDeleteRequester) {
    const bool asks = std::any_of(removed.begin(), removed.end(),
                                  [this](const QModelIndex& item) { return isNonEmptyContainer(indexToJson(item)); });
    if (asks && !m_recursiveDeleteRequester()) return false;
  }

  const json_pointer pointer = indexToPointer(parentItem);
  const QList<QPersistentModelIndex> parents{QPersistentModelIndex(parentItem)};
  // Announced as a layout change, because the model itself redirects Qt's persistent indexes:
  // elements after the gap get a new row and a new pointer, and the items below them a new
  // pointer. Such redirection belongs between the two layout signals.
  emit layoutAboutToBeChanged(parents, QAbstractItemModel::NoLayoutChangeHint);
  std::vector<std::string> removedKeys;
  for (const QModelIndex& item : removed) {
    // Read first, because the pointer behind the index disappears with the table entry.
    removedKeys.push_back(indexToPointer(item).back());
    removeIndexRecursively(item);
  }
  Json& container = indexToJson(parentItem);
  if (container.is_array()) {
    // Goes upwards, so each target name is already free: with element 1 of four removed, 2 becomes
    // 1, then 3 becomes 2. Downwards, 3 would meet the entry still held by 2. The document is cut
    // only afterwards, because the walk over the items reads it under their old positions.
    for (int r = row + count; r < rows; ++r)
      changePathRecursively(index(r, ParameterColumn, parentItem), elementPointer(pointer, r),
                            elementPointer(pointer, r - count), -count);
    container.erase(container.begin() + row, container.begin() + row + count);
  } else {
    // Members keep their pointers, as these hold keys and not positions; only their rows move up.
    for (int r = row + count; r < rows; ++r) changeIndexRow(index(r, ParameterColumn, parentItem), -count);
    // Erased by key, since every erasure shifts the rows of the members after it.
    for (const std::string& key : removedKeys) container.erase(key);
  }
  emit layoutChanged(parents, QAbstractItemModel::NoLayoutChangeHint);
  // Elements after the gap are named by their new positions.
  if (container.is_array() && row < rows - count)
    emit dataChanged(index(row, ParameterColumn, parentItem), index(rows - count - 1, ParameterColumn, parentItem),
                     {Qt::DisplayRole});
  updateValidation();
  return true;
}

// Redirects the persistent indexes of all columns, as a view or a menu may hold any of them. A
// null new key makes them invalid, which is how a removed item is dropped.
void JsonItemModel::movePersistentRow(int row, const json_pointer* key, int newRow, const json_pointer* newKey) {
  for (int column = 0; column < ColumnCount; ++column)
    changePersistentIndex(createIndexForKey(row, column, key), createIndexForKey(newRow, column, newKey));
}

void JsonItemModel::removeIndexRecursively(const QModelIndex& index) {
  const auto drop = [this](const QModelIndex& item) {
    const json_pointer* key = static_cast<const json_pointer*>(item.internalPointer());
    const std::string text = key->to_string();
    // Before the erasure, because the key is an address inside the entry that is about to go.
    movePersistentRow(item.row(), key, item.row(), nullptr);
    m_validation.erase(text);
  };
  // The items below go first: finding them takes the pointer of the index itself, which is gone
  // once its own entry is erased.
  forAllChildRows(drop, index);
  if (index.isValid()) drop(index);
}

void JsonItemModel::changePathRecursively(const QModelIndex& index, const json_pointer& oldPrefix,
                                          const json_pointer& newPrefix, int rowShift) {
  const auto rename = [&](const QModelIndex& item, int shift) {
    const json_pointer* key = static_cast<const json_pointer*>(item.internalPointer());
    if (!startsWith(*key, oldPrefix)) return;
    const json_pointer renamed = replacePrefix(*key, oldPrefix, newPrefix);
    // The order matters: the new entry must exist before the indexes can point to it, and the old
    // one must last until they have left it. The new node starts without findings, which the
    // following updateValidation() fills in.
    insertNewKeyIntoValidation(renamed);
    const std::string text = key->to_string();
    movePersistentRow(item.row(), key, item.row() + shift, pointerToPtr(renamed));
    m_validation.erase(text);
  };
  // Items below keep their row within their own parent; only the element itself moves, by
  // rowShift.
  forAllChildRows([&](const QModelIndex& item) { rename(item, 0); }, index);
  if (index.isValid()) rename(index, rowShift);
}

void JsonItemModel::changeIndexRow(const QModelIndex& index, int rowOffset) {
  const json_pointer* key = static_cast<const json_pointer*>(index.internalPointer());
  movePersistentRow(index.row(), key, index.row() + rowOffset, key);
}

}  // namespace gui
