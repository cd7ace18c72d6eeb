// Qt's own model tester watches each item model through a scripted session of adds,
// removes and edits on the example command files, with a view attached.
#include <memory>
#include <vector>

#include <QAbstractItemModelTester>
#include <QTreeView>
#include <QtTest>

#include "TreeTestSupport.h"
#include "gui/tree/ResultsItemModel.h"
#include "gui/tree/SetupItemModel.h"
#include "gui/tree/SimulationItemModel.h"

using nlohmann::json;

namespace {

// Puts a JSON item model through loading, adding, retyping and removing while
// QAbstractItemModelTester and a tree view listen to its signals. modelFor picks the model class
// from the base name, and allItems lists the tree as persistent indexes that follow their rows
// through the edits. The first two rounds must leave the JSON equal to the example; the last two
// change it for good, so the example is loaded again at the end.
std::unique_ptr<gui::JsonItemModel> modelFor(const QString& base) {
  if (base == "SETUP") return std::make_unique<gui::SetupItemModel>(nullptr);
  if (base == "SIMULATION") return std::make_unique<gui::SimulationItemModel>(nullptr);
  return std::make_unique<gui::ResultsItemModel>(nullptr);
}

// Lists column 0 with each parent ahead of its children: A with children a and b, followed by B,
// gives A, a, b, B. Read backwards, the list has children before their parents.
std::vector<QPersistentModelIndex> allItems(const QAbstractItemModel& model,
                                            const QModelIndex& parent = QModelIndex()) {
  std::vector<QPersistentModelIndex> items;
  for (int row = 0; row < model.rowCount(parent); ++row) {
    const QModelIndex item = model.index(row, 0, parent);
    items.emplace_back(item);
    const auto below = allItems(model, item);
    items.insert(items.end(), below.begin(), below.end());
  }
  return items;
}

}  // namespace

class ModelTesterTest : public QObject {
  Q_OBJECT

 private slots:
  void testerFindsNothingWhileTheTreeIsEdited_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("file");
    QTest::newRow("setup, the full example") << "SETUP"
                                             << "model.json";
    QTest::newRow("simulation") << "SIMULATION"
                                << "simulation.json";
    QTest::newRow("results") << "RESULTS"
                             << "results.json";
  }
  void testerFindsNothingWhileTheTreeIsEdited() {
    QFETCH(QString, base);
    QFETCH(QString, file);
    const auto model = modelFor(base);
    // Attached before any data is loaded, so the first setJSON is watched as well; a broken model
    // rule is reported as a test failure.
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTreeView view;
    view.setModel(model.get());
    const json example = guitest::readJson(guitest::examplePath(file.toStdString()));
    model->setJSON(example);
    // Expanding makes the view lay out nested rows too, so later changes reach rows it is showing.
    view.expandAll();
    QVERIFY(model->consistentValidationKeys());

    // Every offered member and element, added with its auto-fill and removed again.
    int additions = 0;
    // The list is taken once, which works because each addition is removed before the next one is
    // made.
    for (const QPersistentModelIndex& item : allItems(*model)) {
      for (const QString& key : model->additionsAtIndex(item)) {
        const QPersistentModelIndex added = model->addItem(item, key);
        QVERIFY(added.isValid());
        ++additions;
        view.expandAll();
        QVERIFY(model->consistentValidationKeys());
        QVERIFY(model->removeRows(added.row(), 1, added.parent()));
        // A persistent index turns invalid only if the model announces the removal properly.
        QVERIFY(!added.isValid());
      }
    }
    // Without this, a model that offers no additions would pass the loop untested.
    QVERIFY(additions > 0);
    QCOMPARE(model->json(), example);

    // Every value typed over with a number, a word, null, and its own text again.
    for (const QPersistentModelIndex& item : allItems(*model)) {
      const QModelIndex value = item.sibling(item.row(), 1);
      if (!model->flags(value).testFlag(Qt::ItemIsEditable)) continue;
      // The original text comes last, so a value of 5 goes through 12, abc and null and must be
      // read back as the number 5, not as a string.
      const QString text = model->data(value, Qt::EditRole).toString();
      for (const QString& typed : {QString("12"), QString("abc"), QString("null"), text})
        QVERIFY(model->setData(value, typed, Qt::EditRole));
    }
    QCOMPARE(model->json(), example);

    // Arrays grow by three elements, lose two in the middle and the first.
    for (const QPersistentModelIndex& item : allItems(*model)) {
      if (!model->indexToJson(item).is_array()) continue;
      for (int i = 0; i < 3; ++i) QVERIFY(model->addItem(item, QString()).isValid());
      view.expandAll();
      const int rows = model->rowCount(item);
      // Three additions guarantee at least three rows. With 3 rows this removes rows 0 and 1; with
      // 5 it removes rows 1 and 2. The array ends at its earlier length, but with other elements.
      QVERIFY(model->removeRows(rows / 2 - 1, 2, item));
      QVERIFY(model->removeRows(0, 1, item));
      QVERIFY(model->consistentValidationKeys());
    }
    // Objects lose their second member, then their first, last to first.
    auto items = allItems(*model);
    // Going backwards empties the children first; forwards, removing a member would take along
    // descendants still waiting in the list.
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
      if (!item->isValid() || !model->indexToJson(*item).is_object()) continue;
      // The second member goes first while the first still stands, so an object of three keeps one
      // member and smaller ones end empty.
      if (model->rowCount(*item) > 1) QVERIFY(model->removeRows(1, 1, *item));
      if (model->rowCount(*item) > 0) QVERIFY(model->removeRows(0, 1, *item));
      QVERIFY(model->consistentValidationKeys());
    }
    // Loading over the stripped tree must replace what is left of it, with the view and tester
    // still attached.
    model->setJSON(example);
    QCOMPARE(model->json(), example);
  }
};

QTEST_MAIN(ModelTesterTest)
#include "test_gui_model_tester.moc"
