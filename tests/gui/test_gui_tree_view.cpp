// The tree view: its context menu adds what the model offers and deletes the clicked
// item, additions show expanded, and Ctrl+Shift+A expands everything.
#include <memory>

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtTest>

#include "TreeTestSupport.h"
#include "gui/tree/ExtendedTreeView.h"
#include "gui/tree/JsonDelegate.h"
#include "gui/tree/ResultsItemModel.h"
#include "gui/tree/SimulationItemModel.h"

using guitest::itemAt;
using nlohmann::json;

namespace {

// Action texts of a menu, the separator as "--".
QStringList entries(const QMenu& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions()) texts << (action->isSeparator() ? QString("--") : action->text());
  return texts;
}

// Returns null when no action has exactly this text. The tests trigger the result without checking
// it, so pass a text the menu is known to offer, and use the pointer while the menu is alive.
QAction* entry(const QMenu& menu, const QString& text) {
  for (QAction* action : menu.actions())
    if (action->text() == text) return action;
  return nullptr;
}

struct Tree {
  // The document is loaded before the view is attached, so the view does not see the load as an
  // addition. Tests therefore start from a view that has had nothing added to it.
  explicit Tree(const json& document) {
    model.setJSON(document);
    tree.setModel(&model);
  }
  // ExtendedTreeView wraps an inner QTreeView. Expansion state, current item and key presses
  // belong to that inner view, so the tests look it up among the children; the result is null if
  // there is none.
  QTreeView* view() const { return tree.findChild<QTreeView*>(); }

  // The model is declared before the view, so it is destroyed after it and the view never outlives
  // the model it shows.
  gui::ResultsItemModel model{nullptr};
  gui::ExtendedTreeView tree{nullptr};
};

}  // namespace

// Qt Test calls each private slot as a separate test function. Each one builds its own model and
// view, so no test depends on the order or outcome of another.
class TreeViewTest : public QObject {
  Q_OBJECT

 private slots:
  // No document is set here: the model has a base item from the start. The separator stays at the
  // end of the menu although no delete entry follows it.
  void baseItemOffersItsAbsentMembersAndNoDelete() {
    gui::SimulationItemModel model(nullptr);
    gui::ExtendedTreeView tree(nullptr);
    tree.setModel(&model);
    QCOMPARE(tree.model(), &model);
    const auto menu = tree.createMenu(model.root(0));
    QVERIFY(menu);
    QCOMPARE(entries(*menu), QStringList({"Add item 'OUTPUT'", "Add item 'TIME'", "Add item 'TIMESTEP'", "--"}));
  }

  // Array elements have positions and not keys, so the single add entry carries no name, unlike
  // the named entries offered for an object.
  void arrayOffersOneNewElementThenSeparatorThenDelete() {
    Tree t(json::parse(R"({"RESULTS": {"EXPORT": [{"format": "xdmf"}]}})"));
    const auto menu = t.tree.createMenu(itemAt(t.model, "RESULTS/EXPORT"));
    QCOMPARE(entries(*menu), QStringList({"Add item", "--", "Delete item"}));
  }

  // The element gets no add entry because its "format" member is already present; with an empty
  // element the menu would offer it, as choosingTheOfferedMemberAddsIt shows.
  void scalarOffersOnlyDeleteAndEveryColumnGivesTheSameMenu() {
    Tree t(json::parse(R"({"RESULTS": {"EXPORT": [{"format": "xdmf"}]}})"));
    for (int column = 0; column < 3; ++column) {
      const auto menu = t.tree.createMenu(itemAt(t.model, "RESULTS/EXPORT/[0]/format", column));
      QCOMPARE(entries(*menu), QStringList({"--", "Delete item"}));
      const auto element = t.tree.createMenu(itemAt(t.model, "RESULTS/EXPORT/[0]", column));
      QCOMPARE(entries(*element), QStringList({"--", "Delete item"}));
    }
  }

  // An invalid index is what QTreeView::indexAt gives for a point beside the rows. The second case
  // passes a valid index of another model to a view without one, and still gets no menu.
  void noMenuBesideTheRowsOrWithoutAJsonModel() {
    Tree t(json::parse(R"({"RESULTS": {}})"));
    QVERIFY(!t.tree.createMenu(QModelIndex()));
    gui::ExtendedTreeView empty(nullptr);
    QVERIFY(!empty.createMenu(t.model.root(0)));
    QVERIFY(empty.model() == nullptr);
  }

  void addingAnElementLeavesArrayElementAndItsContentExpanded() {
    Tree t(json::parse(R"({"RESULTS": {"EXPORT": []}})"));
    const auto menu = t.tree.createMenu(itemAt(t.model, "RESULTS/EXPORT", 2));
    entry(*menu, "Add item")->trigger();
    // The new element is not empty: it arrives with "format" set to null, which gives it a child
    // row to show once it is expanded.
    QCOMPARE(t.model.json()["RESULTS"]["EXPORT"], json::parse(R"([{"format": null}])"));
    QVERIFY(t.view()->isExpanded(itemAt(t.model, "RESULTS/EXPORT")));
    QVERIFY(t.view()->isExpanded(itemAt(t.model, "RESULTS/EXPORT/[0]")));
  }

  void choosingTheOfferedMemberAddsIt() {
    Tree t(json::parse(R"({"RESULTS": {"EXPORT": [{}]}})"));
    const auto menu = t.tree.createMenu(itemAt(t.model, "RESULTS/EXPORT/[0]"));
    QCOMPARE(entries(*menu), QStringList({"Add item 'format'", "--", "Delete item"}));
    entry(*menu, "Add item 'format'")->trigger();
    QVERIFY(t.model.json()["RESULTS"]["EXPORT"][0].contains("format"));
    QVERIFY(t.view()->isExpanded(itemAt(t.model, "RESULTS/EXPORT/[0]")));
  }

  void deletingAnItemWithChildrenAsksAndCancelKeepsIt() {
    Tree t(json::parse(R"({"RESULTS": {"EXPORT": [{"format": "xdmf"}, {"format": "xdmf"}]}})"));
    int asked = 0;
    bool answer = false;
    // The callback captures by reference, so changing `answer` later changes what the next
    // deletion is told, and `asked` counts how often the model asked.
    t.model.setRecursiveDeleteRequester([&] {
      ++asked;
      return answer;
    });
    entry(*t.tree.createMenu(itemAt(t.model, "RESULTS/EXPORT/[0]", 2)), "Delete item")->trigger();
    QCOMPARE(asked, 1);
    QCOMPARE(t.model.json()["RESULTS"]["EXPORT"].size(), std::size_t(2));
    answer = true;
    entry(*t.tree.createMenu(itemAt(t.model, "RESULTS/EXPORT/[0]", 2)), "Delete item")->trigger();
    QCOMPARE(asked, 2);
    QCOMPARE(t.model.json()["RESULTS"]["EXPORT"].size(), std::size_t(1));
    // The scalar has no children, so the model deletes it without asking: the counter stays at 2
    // and the one remaining element becomes {}.
    entry(*t.tree.createMenu(itemAt(t.model, "RESULTS/EXPORT/[0]/format")), "Delete item")->trigger();
    QCOMPARE(asked, 2);
    QCOMPARE(t.model.json()["RESULTS"]["EXPORT"], json::parse("[{}]"));
  }

  void ctrlShiftAExpandsTheWholeTree() {
    Tree t(json::parse(R"({"RESULTS": {"EXPORT": [{"format": "xdmf"}, {"format": "xdmf"}]}})"));
    t.tree.show();
    // A shortcut fires only in the active window, so the key press has to wait for activation. The
    // check after it shows that the root starts collapsed and that the expansion comes from the
    // key.
    QVERIFY(QTest::qWaitForWindowActive(&t.tree));
    QVERIFY(!t.view()->isExpanded(t.model.root(0)));
    QTest::keyClick(t.view(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(t.view()->isExpanded(t.model.root(0)));
    QVERIFY(t.view()->isExpanded(itemAt(t.model, "RESULTS/EXPORT/[1]")));
  }

  void viewCarriesTheDelegateTheHintAndStretchedColumns() {
    Tree t(json::parse(R"({"RESULTS": {}})"));
    QVERIFY(dynamic_cast<gui::JsonDelegate*>(t.view()->itemDelegate()) != nullptr);
    QCOMPARE(t.view()->toolTip(), QString("Right click rows to add or delete items, double click values to modify."));
    QCOMPARE(t.view()->contextMenuPolicy(), Qt::CustomContextMenu);
    for (int column = 0; column < 3; ++column)
      QCOMPARE(t.view()->header()->sectionResizeMode(column), QHeaderView::Stretch);
  }

  void f8SelectsEachItemWithErrorsInTurnUnfoldingWhatHidesIt() {
    Tree t(json::parse(R"({"RESULTS": {"EXPORT": [{}, {"format": "xdmf"}, {"format": "vtk"}]}})"));
    t.tree.show();
    QVERIFY(QTest::qWaitForWindowActive(&t.tree));
    const QModelIndex first = itemAt(t.model, "RESULTS/EXPORT/[0]");
    const QModelIndex second = itemAt(t.model, "RESULTS/EXPORT/[2]/format");
    // Element [0] lacks its format and [2] has a value that is not allowed, while [1] is valid.
    // Three presses thus give [0], [2]/format and, after wrapping round, [0] again. Nothing was
    // expanded beforehand, so the expanded ancestors are the work of the key.
    for (const QModelIndex& expected : {first, second, first}) {
      QTest::keyClick(t.view(), Qt::Key_F8);
      QCOMPARE(t.view()->currentIndex(), expected);
      for (QModelIndex above = expected.parent(); above.isValid(); above = above.parent())
        QVERIFY(t.view()->isExpanded(above));
    }
    // From a row below every error it starts over at the top.
    t.view()->setCurrentIndex(itemAt(t.model, "RESULTS/EXPORT/[2]/format", 2));
    // The current cell is in the row of the last error, in another column. That error is not found
    // a second time; the search moves past the row and wraps to the first one.
    QVERIFY(t.tree.showNextError());
    QCOMPARE(t.view()->currentIndex(), first);

    // The value is corrected before the first element is removed, because the removal shifts [2]
    // to [1] and this path would no longer fit. After both steps no error is left.
    QVERIFY(t.model.setData(itemAt(t.model, "RESULTS/EXPORT/[2]/format", 1), "xdmf", Qt::EditRole));
    QVERIFY(t.model.removeRows(0, 1, itemAt(t.model, "RESULTS/EXPORT")));
    // Taken after the removal, which deletes the row that was current and makes the view pick
    // another. A search without result must leave that choice alone.
    const QModelIndex before = t.view()->currentIndex();
    QVERIFY(!t.tree.showNextError());
    QCOMPARE(t.view()->currentIndex(), before);
  }

  void aLongMessageWrapsWithinItsColumnAndTheRowGrows() {
    Tree t(json::parse(R"({"RESULTS": {"EXPORT": [{"format": "a value that is not one of the formats"}]}})"));
    t.tree.resize(2000, 400);
    t.tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.tree));
    t.tree.expandAll();
    const QModelIndex message = itemAt(t.model, "RESULTS/EXPORT/[0]/format", 2);
    const QModelIndex quiet = itemAt(t.model, "RESULTS/EXPORT", 2);
    QVERIFY(!t.model.data(message).toString().isEmpty());
    // At a width of 2000 the message fits on one line, so its row is as high as one without a
    // message. The comparison retries because the view lays out its rows from the event loop.
    QTRY_COMPARE(t.view()->visualRect(message).height(), t.view()->visualRect(quiet).height());
    const int lineHeight = t.view()->visualRect(quiet).height();
    t.tree.resize(300, 400);
    // Three stretched columns share 300 pixels, about 100 each, so the same message needs at least
    // two lines. The line height was measured while the view was still wide.
    QTRY_VERIFY(t.view()->visualRect(message).height() >= 2 * lineHeight);
    QVERIFY(t.view()->wordWrap());
    QCOMPARE(t.view()->textElideMode(), Qt::ElideNone);
  }

  void doubleClickOnAValueEditsItInPlace() {
    Tree t(json::parse(R"({"RESULTS": {"EXPORT": [{"format": "vtk"}]}})"));
    t.tree.resize(600, 400);
    t.tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.tree));
    t.tree.expandAll();
    const QModelIndex value = itemAt(t.model, "RESULTS/EXPORT/[0]/format", 1);
    // Computed after expandAll, since a row inside a collapsed parent has an empty rectangle. The
    // mouse events go to the viewport, whose coordinates visualRect uses.
    const QPoint centre = t.view()->visualRect(value).center();
    // A double click is a press and a second press on the same item.
    QTest::mousePress(t.view()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(t.view()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(t.view()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    auto* combo = t.view()->viewport()->findChild<QComboBox*>();
    QVERIFY(combo != nullptr);
    // The stored "vtk" is not among the options, so the editor starts on "xdmf". Pressing Return
    // without choosing anything then writes that option to the model.
    QCOMPARE(combo->currentText(), QString("xdmf"));
    QTest::keyClick(combo, Qt::Key_Return);
    // The delegate commits on Return from the event loop.
    QTRY_VERIFY(t.model.json()["RESULTS"]["EXPORT"][0]["format"] == json("xdmf"));
  }

  void valueTypedIsKeptWhenFocusMovesOutOfTheTree() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    gui::SimulationItemModel model(nullptr);
    model.setJSON(json::parse(R"({"SIMULATION": {"TIME": {"start": 0.0, "end": 60.0, "out": 10.0}}})"));
    auto* tree = new gui::ExtendedTreeView(nullptr);
    tree->setModel(&model);
    auto* elsewhere = new QLineEdit;
    // Adding the widgets to the layout makes the window their parent, so it deletes them and the
    // bare `new` needs no matching delete.
    layout->addWidget(tree);
    layout->addWidget(elsewhere);
    window.resize(600, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    tree->expandAll();
    auto* view = tree->findChild<QTreeView*>();
    view->edit(itemAt(model, "SIMULATION/TIME/end", 1));
    auto* spinBox = view->viewport()->findChild<QDoubleSpinBox*>();
    QVERIFY(spinBox != nullptr);
    // The editor must really hold the focus first, because losing it is what commits the value
    // later in this test.
    QTRY_VERIFY(spinBox->hasFocus());
    // Selecting the old text makes the typed characters replace 60 and not join it.
    spinBox->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(spinBox, "1e-12");
    elsewhere->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(model.json()["SIMULATION"]["TIME"]["end"] == json(1e-12));
    // The dumped text is compared as well, to show that the tiny number survives in full: an
    // editor rounding to a fixed number of decimals would have turned it into 0.
    QCOMPARE(QString::fromStdString(model.json()["SIMULATION"]["TIME"]["end"].dump()), QString("1e-12"));
  }
};

QTEST_MAIN(TreeViewTest)
#include "test_gui_tree_view.moc"
