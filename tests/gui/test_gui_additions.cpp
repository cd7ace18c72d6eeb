// Adding, auto-fixing and removing items: the document, the node table, persistent
// indexes and the views' expansion stay in step, with the real schemas.
#include <memory>

#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

#include "TreeTestSupport.h"
#include "gui/tree/ResultsItemModel.h"
#include "gui/tree/SetupItemModel.h"
#include "gui/tree/SimulationItemModel.h"

using guitest::itemAt;
using nlohmann::json;

namespace {

// Each tag equals the element's first position, so a test can tell which element it sees after
// others have moved.
const json FOUR_EXPORTS = json::parse(R"({"RESULTS": {"EXPORT": [
  {"format": "xdmf", "tag": 0}, {"format": "xdmf", "tag": 1}, {"format": "xdmf", "tag": 2}, {"format": "xdmf", "tag": 3}]}})");

// The texts of column 0 in row order, which shows both the naming and the sorting of the children.
QStringList childNames(const QAbstractItemModel& model, const QModelIndex& parent) {
  QStringList names;
  for (int row = 0; row < model.rowCount(parent); ++row) names << model.data(model.index(row, 0, parent)).toString();
  return names;
}

}  // namespace

class AdditionsTest : public QObject {
  Q_OBJECT

 private slots:
  void newExportElementBecomesAnObjectWithItsRequiredFormat() {
    gui::ResultsItemModel model(nullptr);
    model.setJSON(json::parse(R"({"RESULTS": {"EXPORT": []}})"));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // A null name asks an array for a new element; a member of an object is added by its name.
    const QModelIndex element = model.addItem(itemAt(model, "RESULTS/EXPORT"), QString());
    QVERIFY(element.isValid());
    QCOMPARE(model.data(element).toString(), QString("[0]"));
    // The required member is created along with the element, but without a default it holds null.
    QCOMPARE(model.json()["RESULTS"]["EXPORT"], json::parse(R"([{"format": null}])"));
    // One announcement for the element's row and one for the format row below it.
    QCOMPARE(inserted.count(), 2);
    // Column 2 shows validation messages: the new object itself has none, while its null format is
    // reported on its own row.
    QCOMPARE(model.data(element.sibling(element.row(), 2)).toString(), QString());
    QVERIFY(model.data(itemAt(model, "RESULTS/EXPORT/[0]/format", 2)).toString().startsWith("Error: "));
    QVERIFY(model.consistentValidationKeys());
  }

  void newMembersTakeTheirSchemaDefaultsAndRequiredMembersDepthFirst() {
    gui::SimulationItemModel model(nullptr);
    // No document was set, so the model's initial one already holds the top item SIMULATION.
    const QModelIndex time = model.addItem(model.root(0), "TIME");
    QVERIFY(time.isValid());
    // "start" has a default; "end" and "out" have none and stay empty numbers.
    QCOMPARE(model.json()["SIMULATION"]["TIME"], json::parse(R"({"end": null, "out": null, "start": 0.0})"));
    const QModelIndex steps = model.addItem(model.root(0), "TIMESTEP");
    QVERIFY(steps.isValid());
    // Both members of TIMESTEP come with defaults, so none is left null.
    QCOMPARE(model.json()["SIMULATION"]["TIMESTEP"], json::parse(R"({"init": 0.02, "minimum": 0.0001})"));
    QCOMPARE(model.data(itemAt(model, "SIMULATION/TIMESTEP/init", 1)).toString(), QString("0.02"));
    QVERIFY(model.consistentValidationKeys());
  }

  void autoFixFillsTheWholeSetupSkeleton() {
    gui::SetupItemModel model(nullptr);
    model.setJSON(json::parse(R"({"SETUP": {}})"));
    // One call on the top item is enough to fill all levels below it, down to the CFL number four
    // levels deeper.
    model.autoFix(model.root(0));
    const json& setup = model.json()["SETUP"];
    QCOMPARE(setup["simulation_name"], json("RUNFILE"));
    QCOMPARE(setup["DOMAIN"]["PHYSICAL_PROPERTIES"]["gravity"], json(9.81));
    // Only its presence is checked here, not its value.
    QVERIFY(setup["DOMAIN"]["VELMARO_2D"]["GEOMETRY"].contains("mesh_file"));
    QCOMPARE(setup["DOMAIN"]["VELMARO_2D"]["HYDRAULICS"]["PARAMETER"]["CFL"], json(0.9));
    QVERIFY(model.consistentValidationKeys());
  }

  void autoFixNeverChangesAValueNorRemovesAnything() {
    gui::ResultsItemModel model(nullptr);
    const json document = json::parse(R"({"RESULTS": {"EXPORT": [{"format": "vtk", "tag": 1}]}})");
    model.setJSON(document);
    // Tried on a value and on the object around it; the required format is there already, so
    // nothing is to be added.
    model.autoFix(itemAt(model, "RESULTS/EXPORT/[0]/format"));
    model.autoFix(itemAt(model, "RESULTS/EXPORT/[0]"));
    QCOMPARE(model.json(), document);
  }

  void offeredAdditionsAreAbsentDeclaredMembersOrOneNewElement() {
    gui::SimulationItemModel model(nullptr);
    model.setJSON(json::parse(R"({"SIMULATION": {"TIME": {"start": 0, "end": 1, "out": 1}, "OUTPUT": []}})"));
    // TIME and OUTPUT are present, which leaves TIMESTEP as the only declared member to offer.
    QCOMPARE(model.additionsAtIndex(model.root(0)), std::set<QString>({"TIMESTEP"}));
    // The same row asked through column 2 must give the same answer.
    QCOMPARE(model.additionsAtIndex(model.root(2)), std::set<QString>({"TIMESTEP"}));
    QVERIFY(model.additionsAtIndex(itemAt(model, "SIMULATION/TIME")).empty());
    const auto element = model.additionsAtIndex(itemAt(model, "SIMULATION/OUTPUT"));
    QCOMPARE(element.size(), std::size_t(1));
    // The null name stands for "one new element", the same name that addItem takes for an array.
    QVERIFY(element.begin()->isNull());
    QVERIFY(model.additionsAtIndex(itemAt(model, "SIMULATION/TIME/end")).empty());
    QVERIFY(model.additionsAtIndex(QModelIndex()).empty());
  }

  void additionsThatCannotBeMadeChangeNothing() {
    gui::ResultsItemModel model(nullptr);
    model.setJSON(FOUR_EXPORTS);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // Refused in turn: a member that exists already, a named member in an array, an empty but not
    // null name, a child of a plain number, and a parent outside the tree.
    QVERIFY(!model.addItem(itemAt(model, "RESULTS/EXPORT/[0]"), "format").isValid());
    QVERIFY(!model.addItem(itemAt(model, "RESULTS/EXPORT"), "format").isValid());
    QVERIFY(!model.addItem(itemAt(model, "RESULTS/EXPORT"), "").isValid());
    QVERIFY(!model.addItem(itemAt(model, "RESULTS/EXPORT/[0]/tag"), "x").isValid());
    QVERIFY(!model.addItem(QModelIndex(), "RESULTS").isValid());
    // A refused addition must not announce rows either, or attached views would count rows that do
    // not exist.
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(model.json(), FOUR_EXPORTS);
  }

  void memberSortingFirstIsAnnouncedAtRowZero() {
    gui::ResultsItemModel model(nullptr);
    model.setJSON(json::parse(R"({"RESULTS": {"EXPORT": [{"format": "xdmf"}]}})"));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // The parent is given through column 1, yet the new item comes back in column 0. "Colour"
    // sorts before "format" because members are ordered by key and capitals come first.
    const QModelIndex added = model.addItem(itemAt(model, "RESULTS/EXPORT/[0]", 1), "Colour");
    QCOMPARE(inserted.count(), 1);
    // Argument 1 of rowsInserted is the first new row. Announcing the end of the list instead
    // would make views and persistent indexes point to the wrong member.
    QCOMPARE(inserted.first().at(1).toInt(), 0);
    QCOMPARE(added.row(), 0);
    QCOMPARE(added.column(), 0);
    QCOMPARE(childNames(model, itemAt(model, "RESULTS/EXPORT/[0]")), QStringList({"Colour", "format"}));
  }

  void removingAMiddleElementRenamesTheLaterOnesAndKeepsTheirExpansion() {
    gui::ResultsItemModel model(nullptr);
    model.setJSON(FOUR_EXPORTS);
    QTreeView view;
    view.setModel(&model);
    const QModelIndex exports = itemAt(model, "RESULTS/EXPORT");
    view.expand(model.root(0));
    view.expand(exports);
    // Elements 2 and 3 are expanded and element 0 is not, so a shift by one in either direction
    // would show.
    view.expand(itemAt(model, "RESULTS/EXPORT/[2]"));
    view.expand(itemAt(model, "RESULTS/EXPORT/[3]"));
    view.selectionModel()->select(itemAt(model, "RESULTS/EXPORT/[3]/tag", 1), QItemSelectionModel::Select);
    // One persistent index lies in an element that moves and the other in the element that is
    // removed.
    const QPersistentModelIndex tag3(itemAt(model, "RESULTS/EXPORT/[3]/tag", 2));
    const QPersistentModelIndex removed(itemAt(model, "RESULTS/EXPORT/[1]/format"));

    // Removes tag 1: [2] becomes [1] and [3] becomes [2], while [0] stays.
    QVERIFY(model.removeRows(1, 1, exports));
    QCOMPARE(childNames(model, exports), QStringList({"[0]", "[1]", "[2]"}));
    QCOMPARE(model.json()["RESULTS"]["EXPORT"][1]["tag"], json(2));
    QVERIFY(!view.isExpanded(itemAt(model, "RESULTS/EXPORT/[0]")));
    // Expansion follows the element and not its name: the old [2] and [3] are still open under
    // their new names.
    QVERIFY(view.isExpanded(itemAt(model, "RESULTS/EXPORT/[1]")));
    QVERIFY(view.isExpanded(itemAt(model, "RESULTS/EXPORT/[2]")));
    QVERIFY(view.selectionModel()->isSelected(itemAt(model, "RESULTS/EXPORT/[2]/tag", 1)));
    // The index moved with its element from [3] to [2] and kept its row and column inside it.
    QCOMPARE(QModelIndex(tag3), itemAt(model, "RESULTS/EXPORT/[2]/tag", 2));
    // An index below a removed element must become invalid, not slide onto the element that takes
    // its place.
    QVERIFY(!removed.isValid());
    QVERIFY(model.consistentValidationKeys());
    QCOMPARE(model.data(itemAt(model, "RESULTS/EXPORT/[2]/tag", 1)).toString(), QString("3"));
  }

  void removingAMemberMovesTheFollowingRowsUpWithoutRenaming() {
    gui::ResultsItemModel model(nullptr);
    model.setJSON(json::parse(R"({"RESULTS": {"EXPORT": [{"a": 1, "b": 2, "c": 3, "format": "xdmf"}]}})"));
    const QModelIndex element = itemAt(model, "RESULTS/EXPORT/[0]");
    QList<QPersistentModelIndex> following;
    // Persistent indexes are kept per column, so all three columns of the row are followed.
    for (int column = 0; column < 3; ++column)
      following << QPersistentModelIndex(itemAt(model, "RESULTS/EXPORT/[0]/c", column));
    // Removes "b", which moves "c" from row 2 to row 1. Members keep their names, unlike array
    // elements, whose names are their positions.
    QVERIFY(model.removeRows(1, 1, element));
    QCOMPARE(childNames(model, element), QStringList({"a", "c", "format"}));
    for (int column = 0; column < 3; ++column) {
      QCOMPARE(following[column].row(), 1);
      QCOMPARE(following[column].column(), column);
      QCOMPARE(QModelIndex(following[column]), itemAt(model, "RESULTS/EXPORT/[0]/c", column));
    }
    QVERIFY(model.consistentValidationKeys());
  }

  void removingAnItemWithChildrenAsksOnceAndCancelKeepsIt() {
    gui::ResultsItemModel model(nullptr);
    // Holds one case of each kind: an object with a member, an empty object and a plain number.
    model.setJSON(json::parse(R"({"RESULTS": {"EXPORT": [{"format": "xdmf"}, {}], "n": 1}})"));
    int asked = 0;
    bool answer = false;
    // Captures by reference, so the test can count the questions and change the answer later on.
    model.setRecursiveDeleteRequester([&] {
      ++asked;
      return answer;
    });
    const json before = model.json();
    // Two rows go in one call and only the first has children: there is one question for the call,
    // and the refusal keeps both rows.
    QVERIFY(!model.removeRows(0, 2, itemAt(model, "RESULTS/EXPORT")));
    QCOMPARE(asked, 1);
    QCOMPARE(model.json(), before);
    QVERIFY(model.consistentValidationKeys());

    QVERIFY(model.removeRows(1, 1, itemAt(model, "RESULTS/EXPORT")));  // empty object: no question
    QVERIFY(model.removeRows(1, 1, model.root(0)));                    // a scalar: no question
    QCOMPARE(asked, 1);
    answer = true;
    // EXPORT still holds an element, so the model asks again, and this time the answer lets the
    // whole branch go.
    QVERIFY(model.removeRows(0, 1, model.root(0)));
    QCOMPARE(asked, 2);
    QCOMPARE(model.json(), json::parse(R"({"RESULTS": {}})"));
    QVERIFY(model.consistentValidationKeys());
  }

  void removalsOutsideTheTreeAreRefused() {
    gui::ResultsItemModel model(nullptr);
    model.setJSON(FOUR_EXPORTS);
    const QModelIndex exports = itemAt(model, "RESULTS/EXPORT");
    // The top item has no parent item and cannot be removed.
    QVERIFY(!model.removeRows(0, 1, QModelIndex()));
    QVERIFY(!model.removeRows(-1, 1, exports));
    // There are four elements, so two rows from row 3 would reach past the end; the valid first
    // row is not removed on its own.
    QVERIFY(!model.removeRows(3, 2, exports));
    QVERIFY(!model.removeRows(0, -1, exports));
    QVERIFY(!model.removeRows(0, 1, itemAt(model, "RESULTS/EXPORT/[0]/tag")));
    // Children belong to column 0, so the same item given through column 1 is no parent to remove
    // from.
    QVERIFY(!model.removeRows(0, 1, exports.sibling(exports.row(), 1)));
    QCOMPARE(model.json(), FOUR_EXPORTS);
    QVERIFY(!model.isRemovable(model.root(0)));
    QVERIFY(!model.isRemovable(QModelIndex()));
    // Unlike removeRows with its parent, this question may be asked from any column of the row,
    // here column 2.
    QVERIFY(model.isRemovable(itemAt(model, "RESULTS/EXPORT", 2)));
  }
};

QTEST_MAIN(AdditionsTest)
#include "test_gui_additions.moc"
