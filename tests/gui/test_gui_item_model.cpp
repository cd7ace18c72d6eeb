// The item model as a tree over the document: rows, names, values, editing and the
// node table, with the real embedded schemas.
#include <memory>

#include <QSignalSpy>

#include <QtTest>

#include "TreeTestSupport.h"
#include "gui/tree/ResultsItemModel.h"
#include "gui/tree/SetupItemModel.h"
#include "gui/tree/SimulationItemModel.h"

using guitest::itemAt;
using nlohmann::json;

// Declares json to Qt's meta-type system, because the data-driven tests below keep json values in
// their QTest columns and fetch them back by type.
Q_DECLARE_METATYPE(json)

class ItemModelTest : public QObject {
  Q_OBJECT

 private slots:
  // No document is set here, so the `{"SETUP": {}}` that the model returns comes from its
  // constructor. The three columns are name, value and validation; the other tests address them as
  // 0, 1 and 2.
  void emptySetupShowsOneBaseRowWithoutChildrenOrValue() {
    gui::SetupItemModel model(nullptr);
    QCOMPARE(model.json(), json::parse(R"({"SETUP": {}})"));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.data(model.root(0)).toString(), QString("SETUP"));
    QCOMPARE(model.data(model.root(1)).toString(), QString());
    QCOMPARE(model.rowCount(model.root(0)), 0);
    QVERIFY(!model.parent(model.root(0)).isValid());
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("Parameter"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("Value"));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QString("Validation"));
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
  }

  void valueColumnShowsCompactJsonTextOfScalars_data() {
    QTest::addColumn<json>("value");
    QTest::addColumn<QVariant>("shown");
    QTest::addColumn<bool>("editable");
    // The cell holds JSON text, not the bare string: the three characters a"b are shown as the six
    // characters "a\"b", outer quotes and escape included.
    QTest::newRow("string with its quotes") << json("a\"b") << QVariant(QString("\"a\\\"b\"")) << true;
    QTest::newRow("number") << json(2.5) << QVariant(QString("2.5")) << true;
    QTest::newRow("integer") << json(7) << QVariant(QString("7")) << true;
    // Null gives an empty but valid string and stays editable, so a value can be typed into it.
    // The last three rows expect an invalid QVariant instead, which QCOMPARE tells apart from an
    // empty string.
    QTest::newRow("null as an empty cell") << json() << QVariant(QString("")) << true;
    QTest::newRow("non-ASCII kept") << json("Wörth") << QVariant(QString::fromUtf8("\"Wörth\"")) << true;
    QTest::newRow("boolean shows nothing") << json(true) << QVariant() << false;
    QTest::newRow("object shows nothing") << json::object() << QVariant() << false;
    QTest::newRow("array shows nothing") << json::array() << QVariant() << false;
  }
  void valueColumnShowsCompactJsonTextOfScalars() {
    QFETCH(json, value);
    QFETCH(QVariant, shown);
    QFETCH(bool, editable);
    gui::ResultsItemModel model(nullptr);
    // nlohmann::json reads a brace list whose elements are all pairs led by a string as an object,
    // so this is `{"RESULTS": {"item": value}}`.
    model.setJSON({{"RESULTS", {{"item", value}}}});
    const QModelIndex item = itemAt(model, "RESULTS/item", 1);
    QCOMPARE(model.data(item, Qt::DisplayRole), shown);
    QCOMPARE(model.data(item, Qt::EditRole), shown);
    QCOMPARE(model.flags(item).testFlag(Qt::ItemIsEditable), editable);
    // The name and validation cells of the same row stay read-only whatever the value is.
    QVERIFY(!model.flags(item.sibling(item.row(), 0)).testFlag(Qt::ItemIsEditable));
    QVERIFY(!model.flags(item.sibling(item.row(), 2)).testFlag(Qt::ItemIsEditable));
  }

  void textTypedIntoAValueIsStoredAsTheJsonValueItSpells_data() {
    QTest::addColumn<json>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<json>("stored");
    // The stored type follows the typed text and not the value it replaces: "12" turns a string
    // into a number.
    QTest::newRow("digits into a string: a number") << json("text") << "12" << json(12);
    QTest::newRow("a word: that string") << json(1) << "abc" << json("abc");
    QTest::newRow("a quoted word: the word") << json() << "\"abc\"" << json("abc");
    QTest::newRow("null: null") << json("text") << "null" << json();
    // "true" and "[1]" are valid JSON, yet they are stored as strings. Typing therefore can't turn
    // a cell into a boolean or a container, which would no longer be editable.
    QTest::newRow("true: the text") << json() << "true" << json("true");
    QTest::newRow("a list: the text") << json() << "[1]" << json("[1]");
    QTest::newRow("digits then letters: the text") << json() << "12abc" << json("12abc");
    QTest::newRow("blanks around a number") << json() << " 0.0002 " << json(0.0002);
    QTest::newRow("smallest scale kept") << json() << "1e-12" << json(1e-12);
  }
  void textTypedIntoAValueIsStoredAsTheJsonValueItSpells() {
    QFETCH(json, before);
    QFETCH(QString, typed);
    QFETCH(json, stored);
    gui::ResultsItemModel model(nullptr);
    model.setJSON({{"RESULTS", {{"item", before}}}});
    const QModelIndex item = itemAt(model, "RESULTS/item", 1);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setData(item, typed, Qt::EditRole));
    QCOMPARE(model.json()["RESULTS"]["item"], stored);
    // nlohmann::json compares numbers by value across types, so 12 equals 12.0. This second check
    // makes sure that "12" stays an integer and "1e-12" a float.
    QCOMPARE(model.json()["RESULTS"]["item"].is_number_float(), stored.is_number_float());
    QVERIFY(changed.count() >= 1);
    // One edit may announce several changes, so the count is a lower bound; the first signal must
    // name the edited cell.
    QCOMPARE(changed.first().at(0).value<QModelIndex>(), item);
  }

  void setDataRefusesContainersBooleansAndOtherRoles() {
    gui::ResultsItemModel model(nullptr);
    // `{1}` is not a pair led by a string, so "list" becomes the array [1], while the surrounding
    // pairs become object members.
    const json document = {{"RESULTS", {{"flag", false}, {"list", {1}}, {"text", "a"}}}};
    model.setJSON(document);
    QVERIFY(!model.setData(itemAt(model, "RESULTS/flag", 1), "1", Qt::EditRole));
    QVERIFY(!model.setData(itemAt(model, "RESULTS/list", 1), "1", Qt::EditRole));
    // The text item would accept this edit under EditRole; the role alone makes the call fail.
    QVERIFY(!model.setData(itemAt(model, "RESULTS/text", 1), "1", Qt::DisplayRole));
    QVERIFY(!model.setData(QModelIndex(), "1", Qt::EditRole));
    QCOMPARE(model.json(), document);
  }

  // nlohmann::json keeps object members sorted by their bytes, so "B" (0x42) comes before "a"
  // (0x61) although the text lists "a" first. Array elements keep their position and are named by
  // it.
  void membersShowInByteOrderAndElementsByIndex() {
    gui::ResultsItemModel model(nullptr);
    model.setJSON(json::parse(R"({"RESULTS": {"a": 1, "B": 2, "list": [10, 20, 30]}})"));
    const QModelIndex base = model.root(0);
    QStringList names;
    for (int row = 0; row < model.rowCount(base); ++row) names << model.data(model.index(row, 0, base)).toString();
    QCOMPARE(names, QStringList({"B", "a", "list"}));
    const QModelIndex list = itemAt(model, "RESULTS/list");
    QStringList elements;
    for (int row = 0; row < model.rowCount(list); ++row) elements << model.data(model.index(row, 0, list)).toString();
    QCOMPARE(elements, QStringList({"[0]", "[1]", "[2]"}));
    QCOMPARE(model.data(itemAt(model, "RESULTS/list/[2]", 1)).toString(), QString("30"));
    // Children hang under column 0 alone; the value cell of the same row reports none, as Qt's
    // tree models do by convention.
    QCOMPARE(model.rowCount(itemAt(model, "RESULTS/list", 1)), 0);
  }

  void unusableDocumentsLeaveTheModelAsItWas_data() {
    QTest::addColumn<json>("document");
    QTest::newRow("base member not an object") << json::parse(R"({"SIMULATION": 3})");
    QTest::newRow("an array") << json::parse("[1, 2]");
    QTest::newRow("no base member") << json::parse(R"({"SETUP": {}})");
    QTest::newRow("a string") << json("SIMULATION");
  }
  void unusableDocumentsLeaveTheModelAsItWas() {
    QFETCH(json, document);
    gui::SimulationItemModel model(nullptr);
    const json before = json::parse(R"({"SIMULATION": {"TIME": {"start": 0.0}}})");
    model.setJSON(before);
    // Both spies are attached after the first setJSON, so that the reset of that successful load
    // is not counted.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy errors(&model, &gui::JsonItemModel::jsonHasErrors);
    model.setJSON(document);
    QCOMPARE(model.json(), before);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(errors.count(), 0);
  }

  // Visits the whole tree through index() and checks that parent() undoes each step, also for the
  // cells in columns 1 and 2, whose parent is still the index in column 0 that they were reached
  // from.
  void everyIndexOfTheExampleLeadsBackToItsParent() {
    gui::SetupItemModel model(nullptr);
    model.setJSON(guitest::readJson(guitest::examplePath("model.json")));
    QVERIFY(model.consistentValidationKeys());
    int items = 0;
    // A std::function is used so that the lambda can call itself by name. A failing check inside
    // returns from the current call only, but QtTest still records the failure.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
      for (int row = 0; row < model.rowCount(parent); ++row)
        for (int column = 0; column < 3; ++column) {
          const QModelIndex child = model.index(row, column, parent);
          QVERIFY(child.isValid());
          QCOMPARE(model.parent(child), parent);
          if (column == 0) {
            ++items;
            walk(child);
          }
        }
    };
    walk(QModelIndex());
    // one row per member and element below the root
    std::function<int(const json&)> count = [&](const json& node) {
      // Counts what lies below the node and not the node itself. For `{"SETUP": {"a": [1, 2]}}`
      // the result is 4: SETUP, a and the two elements.
      int n = 0;
      if (node.is_structured())
        for (const auto& child : node) n += 1 + count(child);
      return n;
    };
    QCOMPARE(items, count(model.json()));
  }

  void indexesOutsideTheTreeAreInvalid() {
    gui::ResultsItemModel model(nullptr);
    model.setJSON(json::parse(R"({"RESULTS": {"EXPORT": [{"format": "xdmf"}]}})"));
    QVERIFY(!model.index(1, 0).isValid());
    QVERIFY(!model.index(0, 3).isValid());
    // The row exists, but the parent given is its value cell, which has no children. The next two
    // lines ask for a row past the single member and for a child of a scalar.
    QVERIFY(!model.index(0, 0, model.root(1)).isValid());
    QVERIFY(!model.index(1, 0, model.root(0)).isValid());
    QVERIFY(!model.index(0, 0, itemAt(model, "RESULTS/EXPORT/[0]/format")).isValid());
    QVERIFY(!model.data(QModelIndex()).isValid());
    QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);
  }

  // A member beside the base item gets no row, yet it must come back from json() unchanged;
  // otherwise saving a document would drop it.
  void documentOutsideTheBaseItemStaysInTheDocument() {
    gui::ResultsItemModel model(nullptr);
    const json document = json::parse(R"({"RESULTS": {"EXPORT": []}, "note": "kept"})");
    model.setJSON(document);
    QCOMPARE(model.json(), document);
    QCOMPARE(model.rowCount(), 1);
  }
};

QTEST_MAIN(ItemModelTest)
#include "test_gui_item_model.moc"
