// Validation in the item model: messages on the items they concern, descriptions as
// tooltips, item types for the editors and the error signal, with the real schemas.
#include <functional>
#include <memory>
#include <string>

#include <QIcon>
#include <QSignalSpy>
#include <QtTest>

#include "TreeTestSupport.h"
#include "gui/tree/ResultsItemModel.h"
#include "gui/tree/SetupItemModel.h"
#include "gui/tree/SimulationItemModel.h"

using guitest::itemAt;
using nlohmann::json;

namespace {

// The path in brackets is relative to the item that shows the message: the missing member has no
// row of its own, so its parent element names it.
const QString MISSING_FORMAT = "(/format) Error: This item is required but missing.";
const QString NOT_USED = "Warning: The value of this item will not be used.";
const QString GEOMETRY = "SETUP/DOMAIN/VELMARO_2D/GEOMETRY";

// Any name other than SETUP and SIMULATION gives the results model. The caller sees only the base
// class and owns the result.
std::unique_ptr<gui::JsonItemModel> modelFor(const std::string& base) {
  if (base == "SETUP") return std::make_unique<gui::SetupItemModel>(nullptr);
  if (base == "SIMULATION") return std::make_unique<gui::SimulationItemModel>(nullptr);
  return std::make_unique<gui::ResultsItemModel>(nullptr);
}

// The schema node that describes the item at `pointer`, following "properties" and
// "items" only; null where the schema chooses by other means.
const json* schemaOf(const json& schema, const json::json_pointer& pointer) {
  // The recursion goes up to the empty pointer, which stands for the whole document, and resolves
  // one step per level on the way back. For /RESULTS/EXPORT/0/format it takes the properties
  // RESULTS and EXPORT, then "items" for the 0, then the property format. The result points into
  // `schema`, which must outlive it.
  if (pointer.empty()) return &schema;
  const json* parent = schemaOf(schema, pointer.parent_pointer());
  if (parent == nullptr) return nullptr;
  const auto properties = parent->find("properties");
  if (properties != parent->end() && properties->contains(pointer.back())) return &(*properties)[pointer.back()];
  const auto items = parent->find("items");
  // Reached when no property has this name, as for an array index. A list of schemas in "items" is
  // not an object and ends in null, which the levels above pass on.
  if (items != parent->end() && items->is_object()) return &*items;
  return nullptr;
}

// Every item below the base item, children after their parent.
void forEachItem(const gui::JsonItemModel& model, const std::function<void(const QModelIndex&)>& visit,
                 const QModelIndex& parent = QModelIndex()) {
  for (int row = 0; row < model.rowCount(parent); ++row) {
    // The visitor gets the item in column 0 and takes a sibling when it needs the value or message
    // column. It must not add or remove rows, as the walk is still counting them.
    const QModelIndex item = model.index(row, 0, parent);
    visit(item);
    forEachItem(model, visit, item);
  }
}

}  // namespace

// Each test builds its own model, loads a document and reads back what the rows and signals say.
// Column 1 holds the value that is edited, column 2 the messages. Apart from one test that sets a
// schema of its own, the models check against the schemas they bring along.
class ValidationTest : public QObject {
  Q_OBJECT

 private slots:
  void missingFormatShowsOnTheExportElementUntilItIsGiven() {
    gui::ResultsItemModel model(nullptr);
    // Connected before the load, so that the signal of the load itself is counted.
    QSignalSpy errors(&model, &gui::JsonItemModel::jsonHasErrors);
    model.setJSON(json::parse(R"({"RESULTS": {"EXPORT": [{}]}})"));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.last().at(0).toBool(), true);
    const QModelIndex element = itemAt(model, "RESULTS/EXPORT/[0]", 2);
    QCOMPARE(model.data(element).toString(), MISSING_FORMAT);
    QCOMPARE(model.data(element, Qt::ToolTipRole).toString(), MISSING_FORMAT);
    QCOMPARE(model.data(itemAt(model, "RESULTS/EXPORT", 2)).toString(), QString());

    const QModelIndex format = model.addItem(itemAt(model, "RESULTS/EXPORT/[0]"), "format");
    QVERIFY(format.isValid());
    // The added member has no allowed value yet, so the document still has an error although the
    // item is no longer missing.
    QCOMPARE(errors.last().at(0).toBool(), true);
    // The edit text may be JSON, here a string in quotes; other tests pass a bare xdmf with the
    // same effect.
    QVERIFY(model.setData(format.sibling(format.row(), 1), "\"xdmf\"", Qt::EditRole));
    QCOMPARE(model.data(itemAt(model, "RESULTS/EXPORT/[0]", 2)).toString(), QString());
    QCOMPARE(model.data(itemAt(model, "RESULTS/EXPORT/[0]/format", 2)).toString(), QString());
    QCOMPARE(errors.last().at(0).toBool(), false);
  }

  void twoErrorsOfOneItemShowInKindOrderSeparatedByBlankOrLineBreak() {
    gui::SimulationItemModel model(nullptr);
    model.setJSON(json::parse(R"({"SIMULATION": {"OUTPUT": ["depth"], "TIME": {"start": 0, "end": 1, "out": 1}}})"));
    // A negative number for a string option: not a string (kind 7) and none of the options (kind 1).
    const QModelIndex element = itemAt(model, "SIMULATION/OUTPUT/[0]", 1);
    // The text -1 is read as a number, not as a string, which breaks both rules at once. The edit
    // is accepted all the same: validation reports bad values and does not refuse them.
    QVERIFY(model.setData(element, "-1", Qt::EditRole));
    const QString shown = model.data(element.sibling(element.row(), 2)).toString();
    const QString tip = model.data(element.sibling(element.row(), 2), Qt::ToolTipRole).toString();
    QVERIFY2(shown.startsWith("Error: This value must be equal to one of the following: 'bottom_elevation',"),
             qPrintable(shown));
    QVERIFY2(shown.endsWith("'. Error: This value must be a string."), qPrintable(shown));
    // The two roles differ only in what joins the messages, so the expected tooltip is the shown
    // text with the blank at the joint replaced by a line break. The quote and full stop that end
    // the list of options mark the joint.
    QCOMPARE(tip, QString(shown).replace("'. Error:", "'.\nError:"));
  }

  void memberTheSchemaDoesNotDescribeIsMarkedNotUsedOnItsOwnRow() {
    gui::ResultsItemModel model(nullptr);
    QSignalSpy errors(&model, &gui::JsonItemModel::jsonHasErrors);
    model.setJSON(json::parse(R"({"RESULTS": {"EXPORT": [{"format": "xdmf", "colour": "red"}]}})"));
    QCOMPARE(model.data(itemAt(model, "RESULTS/EXPORT/[0]/colour", 2)).toString(), NOT_USED);
    QCOMPARE(model.data(itemAt(model, "RESULTS/EXPORT/[0]", 2)).toString(), QString());
    // The note on the unused member is a warning, so the signal still reports a document without
    // errors.
    QCOMPARE(errors.last().at(0).toBool(), false);
  }

  void memberBesideTheBaseItemShowsNothingAnywhere() {
    gui::ResultsItemModel model(nullptr);
    QSignalSpy errors(&model, &gui::JsonItemModel::jsonHasErrors);
    model.setJSON(json::parse(R"({"RESULTS": {"EXPORT": []}, "extra": 1})"));
    // A failing QCOMPARE returns from the lambda only: the failure is recorded, but the walk goes
    // on to the next item.
    forEachItem(model, [&](const QModelIndex& item) {
      QCOMPARE(model.data(item.sibling(item.row(), 2)).toString(), QString());
      QCOMPARE(model.data(item.sibling(item.row(), 2), Qt::ToolTipRole).toString(), QString());
    });
    QCOMPARE(errors.last().at(0).toBool(), false);
  }

  void missingBaseItemOfTheRootStillCountsAsError() {
    gui::JsonItemModel model(nullptr, "RESULTS");
    // The schema requires OTHER beside the base item, and the document lacks it. That error
    // belongs to the document root, which has no row, so the signal is the one place where it can
    // be noticed.
    model.setSchema(json::parse(R"({"type": "object", "required": ["OTHER"], "optional": ["RESULTS"]})"));
    QSignalSpy errors(&model, &gui::JsonItemModel::jsonHasErrors);
    model.setJSON(json::parse(R"({"RESULTS": {}})"));
    QCOMPARE(errors.last().at(0).toBool(), true);
    QCOMPARE(model.data(model.root(2)).toString(), QString());
  }

  void everyParameterTooltipIsItsSchemaDescription_data() {
    // The base name picks the model through modelFor, and the file is the example document loaded
    // into it.
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("file");
    QTest::newRow("setup") << "SETUP"
                           << "model.json";
    QTest::newRow("simulation") << "SIMULATION"
                                << "simulation.json";
    QTest::newRow("results") << "RESULTS"
                             << "results.json";
  }
  void everyParameterTooltipIsItsSchemaDescription() {
    QFETCH(QString, base);
    QFETCH(QString, file);
    const auto model = modelFor(base.toStdString());
    model->setJSON(guitest::readJson(guitest::examplePath(file.toStdString())));
    int described = 0;
    forEachItem(*model, [&](const QModelIndex& item) {
      const json* schema = schemaOf(model->schema(), model->indexToPointer(item));
      // Where the schema cannot be followed by properties and items alone there is no expectation
      // to compare with, so the item is passed over.
      if (schema == nullptr) return;
      // An item whose schema has no description is checked too: its tooltip must be empty.
      const QString expected = QString::fromStdString(schema->value("description", ""));
      QCOMPARE(model->data(item, Qt::ToolTipRole).toString(), expected);
      if (!expected.isEmpty()) ++described;
    });
    // Without this count the test would also pass if every item were skipped or had no
    // description.
    QVERIFY(described > 0);
  }

  void itemTypeComesFromTheSchemaInEveryColumn_data() {
    QTest::addColumn<QString>("path");
    // The number is the position of the type in JsonItemType::Variant: 1 string, 2 uri, 3 enum, 4
    // integer, 5 number. Objects, arrays and items without a schema share 0. Reordering the
    // variant changes these numbers.
    QTest::addColumn<int>("alternative");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("string") << "SETUP/simulation_name" << 1 << QStringList();
    QTest::newRow("uri") << GEOMETRY + "/mesh_file" << 2 << QStringList();
    QTest::newRow("enum") << GEOMETRY + "/STRINGDEF/[0]/upstream_direction" << 3 << QStringList({"left", "right"});
    QTest::newRow("integer") << GEOMETRY + "/REGIONDEF/[0]/index/[0]" << 4 << QStringList();
    QTest::newRow("number") << "SETUP/DOMAIN/PHYSICAL_PROPERTIES/gravity" << 5 << QStringList();
    QTest::newRow("object") << GEOMETRY << 0 << QStringList();
    QTest::newRow("array") << GEOMETRY + "/REGIONDEF" << 0 << QStringList();
    QTest::newRow("no schema") << GEOMETRY + "/colour" << 0 << QStringList();
  }
  void itemTypeComesFromTheSchemaInEveryColumn() {
    QFETCH(QString, path);
    QFETCH(int, alternative);
    QFETCH(QStringList, options);
    gui::SetupItemModel model(nullptr);
    json document = guitest::readJson(guitest::examplePath("model.json"));
    // Adds a member that the schema does not describe, which the "no schema" row needs.
    document["SETUP"]["DOMAIN"]["VELMARO_2D"]["GEOMETRY"]["colour"] = "red";
    model.setJSON(document);
    for (int column = 0; column < 3; ++column) {
      const QModelIndex item = itemAt(model, path, column);
      QVERIFY(item.isValid());
      const gui::JsonItemType::Variant type = model.itemType(item);
      QCOMPARE(static_cast<int>(type.index()), alternative);
      // Options are compared for the enum alone; the other rows leave their list empty and it is
      // not looked at.
      if (const auto* choice = absl::get_if<gui::JsonItemType::Enum>(&type)) {
        QStringList texts;
        for (const auto& option : choice->options) texts << QString::fromStdString(option);
        QCOMPARE(texts, options);
      }
    }
    QCOMPARE(static_cast<int>(model.itemType(QModelIndex()).index()), 0);
  }

  void typeDoesNotFollowTheCurrentValue() {
    gui::SetupItemModel model(nullptr);
    model.setJSON(guitest::readJson(guitest::examplePath("model.json")));
    const QModelIndex gravity = itemAt(model, "SETUP/DOMAIN/PHYSICAL_PROPERTIES/gravity", 1);
    QVERIFY(model.setData(gravity, "heavy", Qt::EditRole));
    // The value is now the string "heavy", yet the type is still a number, because it is taken
    // from the schema. An editor chosen by type thus stays a number editor, in which the mistake
    // can be put right.
    QVERIFY(absl::holds_alternative<gui::JsonItemType::Numeric<gui::JsonItemType::NumberTag>>(model.itemType(gravity)));
  }

  void parentsCountAndMarkTheErrorsOfTheItemsBelowThem() {
    gui::ResultsItemModel model(nullptr);
    model.setJSON(json::parse(R"({"RESULTS": {"EXPORT": [{}, {"format": "xdmf"}, {"format": "vtk"}]}})"));
    const QModelIndex exports = itemAt(model, "RESULTS/EXPORT");
    // The missing format counts on element [0] itself, the bad value on [2]/format. EXPORT has no
    // error of its own but 2 below it, and so has the root. An item's own errors are not part of
    // its count below, hence the 0 for [0].
    QCOMPARE(model.errorCount(itemAt(model, "RESULTS/EXPORT/[0]")), 1);
    QCOMPARE(model.errorCount(itemAt(model, "RESULTS/EXPORT/[2]/format")), 1);
    QCOMPARE(model.errorCount(exports), 0);
    QCOMPARE(model.errorCountBelow(exports), 2);
    QCOMPARE(model.errorCountBelow(model.root(0)), 2);
    QCOMPARE(model.errorCountBelow(itemAt(model, "RESULTS/EXPORT/[0]")), 0);
    // The mark is an icon and a line of the tooltip; the cell's own text stays empty.
    const QModelIndex cell = exports.sibling(exports.row(), 2);
    QVERIFY(!model.data(cell, Qt::DecorationRole).value<QIcon>().isNull());
    QCOMPARE(model.data(cell).toString(), QString());
    QCOMPARE(model.data(cell, Qt::ToolTipRole).toString(), QString("2 errors in the items below."));
    const QModelIndex element = itemAt(model, "RESULTS/EXPORT/[0]", 2);
    // The icon marks errors further down, so an element with just its own error shows the message
    // and no icon.
    QVERIFY(!model.data(element, Qt::DecorationRole).isValid());
    QCOMPARE(model.data(element, Qt::ToolTipRole).toString(), MISSING_FORMAT);

    // Connected after the load, so that it records the signals of the edit alone.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setData(itemAt(model, "RESULTS/EXPORT/[2]/format", 1), "xdmf", Qt::EditRole));
    QCOMPARE(model.errorCountBelow(exports), 1);
    QCOMPARE(model.data(cell, Qt::ToolTipRole).toString(), QString("1 error in the items below."));
    bool markRefreshed = false;
    // The edit happens two levels below, so the cell of EXPORT needs a signal of its own, naming
    // the decoration role; without it a view could keep showing the old mark. Argument 0 is the
    // top left index, argument 2 the list of roles.
    for (const auto& signal : changed)
      markRefreshed |=
          signal.at(0).value<QModelIndex>() == cell && signal.at(2).value<QVector<int>>().contains(Qt::DecorationRole);
    QVERIFY(markRefreshed);
    // Element [0] held the last error, so removing it brings the count to 0 and takes the mark
    // away.
    QVERIFY(model.removeRows(0, 1, exports));
    QCOMPARE(model.errorCountBelow(model.root(0)), 0);
    QVERIFY(!model.data(cell, Qt::DecorationRole).isValid());
  }

  // Renaming a region takes it from the names that other items may refer to, and
  // renaming it back gives it back: after every edit each item shows what it shows
  // when the same document is loaded afresh.
  void everyEditShowsWhatAFreshLoadOfTheSameDocumentShows() {
    gui::SetupItemModel edited(nullptr);
    edited.setJSON(guitest::readJson(guitest::examplePath("model.json")));
    const QModelIndex name = itemAt(edited, GEOMETRY + "/REGIONDEF/[0]/name", 1);
    QVERIFY(name.isValid());
    const QString original = edited.data(name).toString();
    // The same model goes through all four edits, so anything left over from one would show in the
    // next. The sequence renames, restores, sets a number where a name belongs, and restores
    // again.
    for (const QString& value : {QString("\"renamed\""), original, QString("-1"), original}) {
      QVERIFY(edited.setData(name, value, Qt::EditRole));
      gui::SetupItemModel fresh(nullptr);
      fresh.setJSON(edited.json());
      forEachItem(fresh, [&](const QModelIndex& item) {
        // An index is valid only in the model that made it, so the JSON pointer carries the
        // position from the fresh model to the edited one.
        const QModelIndex same = edited.pointerToIndex(fresh.indexToPointer(item), 2);
        for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)})
          QCOMPARE(edited.data(same, role).toString(), fresh.data(item.sibling(item.row(), 2), role).toString());
        QCOMPARE(edited.errorCountBelow(same), fresh.errorCountBelow(item));
        const auto type = edited.itemType(same);
        const auto freshType = fresh.itemType(item);
        // When the types differ this returns from the lambda, so the comparison of options below
        // can read both sides as an enum.
        QCOMPARE(type.index(), freshType.index());
        if (absl::holds_alternative<gui::JsonItemType::Enum>(type))
          QVERIFY(absl::get<gui::JsonItemType::Enum>(type).options ==
                  absl::get<gui::JsonItemType::Enum>(freshType).options);
      });
    }
  }

  void everyPassReportsErrorsOnceAndRefreshesMessagesAndTooltips() {
    gui::ResultsItemModel model(nullptr);
    model.setJSON(json::parse(R"({"RESULTS": {"EXPORT": [{"format": "xdmf"}]}})"));
    QSignalSpy errors(&model, &gui::JsonItemModel::jsonHasErrors);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setData(itemAt(model, "RESULTS/EXPORT/[0]/format", 1), "\"vtk\"", Qt::EditRole));
    // The spies start after the load, so a single edit must give exactly one error signal, not one
    // for each item checked.
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.last().at(0).toBool(), true);
    bool messagesOfFormat = false;
    for (const auto& signal : changed) {
      const auto index = signal.at(0).value<QModelIndex>();
      // The edit is in column 1, but the message is in column 2 and has to be refreshed as well.
      // The comparison is with the top left index, so a signal for a range starting at column 1
      // would not count.
      if (index == itemAt(model, "RESULTS/EXPORT/[0]/format", 2)) messagesOfFormat = true;
    }
    QVERIFY(messagesOfFormat);
    QVERIFY(model.data(itemAt(model, "RESULTS/EXPORT/[0]/format", 2)).toString().startsWith("Error: "));
  }
};

QTEST_MAIN(ValidationTest)
#include "test_gui_validation.moc"
