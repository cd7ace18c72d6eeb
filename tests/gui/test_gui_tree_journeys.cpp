// The tree editor in the real window: messages where they belong, the start buttons
// following the schema errors, additions and deletions from the context menu, values
// through their editors, and a saved model that the setup program turns into the same
// setup file as the hand-written one.
#include <functional>

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include "GuiTestSupport.h"
#include "TreeTestSupport.h"
#include "gui/EditView.h"
#include "gui/tree/AbstractJsonEditor.h"
#include "gui/tree/EnumJsonEditor.h"
#include "gui/tree/ExtendedTreeView.h"
#include "gui/tree/IntegerJsonEditor.h"
#include "gui/tree/NumberJsonEditor.h"

using gui::ViewType;
using guitest::itemAt;
using guitest::readAll;
using guitest::TestWindow;
using guitest::writeFile;
using nlohmann::json;

namespace {

// The whole text is compared, so it has to agree letter for letter with what the delete messenger
// shows.
const QString DELETE_QUESTION = "Deleting this item will also delete its child items.";

// A scenario directory with the dam-break example, one file replaced where asked.
void writeScenario(const QString& directory, const QString& replaced = QString(), const QByteArray& content = {}) {
  const QDir example(QString::fromStdString(guitest::examplePath("")));
  for (const QString& name : example.entryList(QDir::Files)) {
    if (name == replaced)
      writeFile(QDir(directory).absoluteFilePath(name), content);
    else
      QVERIFY(QFile::copy(example.absoluteFilePath(name), QDir(directory).absoluteFilePath(name)));
  }
}

// Drives one page's tree as a user does: its context menu and its value editors.
class TreeDriver {
 public:
  TreeDriver(TestWindow& window, ViewType type)
      : m_tree(window.page(type)->findChild<gui::ExtendedTreeView*>()), m_view(m_tree->findChild<QTreeView*>()) {}

  gui::JsonItemModel& model() const { return *m_tree->model(); }

  QStringList menu(const QModelIndex& item) const {
    QStringList texts;
    const auto shown = m_tree->createMenu(item);
    for (const QAction* action : shown->actions())
      if (!action->isSeparator()) texts << action->text();
    return texts;
  }

  // Chooses a menu entry of the item; false when the menu does not offer it.
  bool choose(const QModelIndex& item, const QString& text) const {
    const auto menu = m_tree->createMenu(item);
    for (QAction* action : menu->actions())
      if (action->text() == text) {
        action->trigger();
        return true;
      }
    return false;
  }
  // A null key chooses the plain entry by which arrays grow. An object's members are offered by
  // name instead, as in "Add item 'format'".
  bool add(const QModelIndex& item, const QString& key) const {
    return choose(item, key.isNull() ? QString("Add item") : "Add item '" + key + "'");
  }
  bool remove(const QModelIndex& item) const { return choose(item, "Delete item"); }

  // Opens the value's editor, lets `change` work on it and commits it as Return does.
  void edit(const QModelIndex& value, const std::function<void(gui::AbstractJsonEditor&)>& change) const {
    // Values stand in column 1, so the edit moves there from whichever column the index has. The
    // view creates the editor as a child of its viewport, which is where it is then found.
    m_view->edit(value.sibling(value.row(), 1));
    auto* editor = m_view->viewport()->findChild<gui::AbstractJsonEditor*>();
    QVERIFY(editor != nullptr);
    change(*editor);
    // The value has to be committed before the editor is closed, or the change is lost. The view
    // deletes a closed editor later, through the event loop, so the wait below keeps the next edit
    // from finding the old one.
    emit m_view->itemDelegate()->commitData(editor);
    emit m_view->itemDelegate()->closeEditor(editor);
    QTRY_VERIFY(m_view->viewport()->findChild<gui::AbstractJsonEditor*>() == nullptr);
  }

  // Enters a value in the editor its schema type gives it.
  void enter(const QModelIndex& value, const json& target) const {
    edit(value, [&](gui::AbstractJsonEditor& editor) {
      if (auto* choice = dynamic_cast<gui::EnumJsonEditor*>(&editor)) {
        choice->findChild<QComboBox*>()->setCurrentText(QString::fromStdString(target.get<std::string>()));
      } else if (auto* number = dynamic_cast<gui::NumberJsonEditor*>(&editor)) {
        typeInto(number->findChild<QDoubleSpinBox*>()->findChild<QLineEdit*>(), target.dump());
      } else if (auto* integer = dynamic_cast<gui::IntegerJsonEditor*>(&editor)) {
        typeInto(integer->findChild<QSpinBox*>()->findChild<QLineEdit*>(), target.dump());
      } else {
        // Strings as they read; anything else as JSON text.
        typeInto(editor.findChild<QLineEdit*>(), target.is_string() ? target.get<std::string>() : target.dump());
      }
    });
  }

  // Makes the item equal to `target` through menus and editors only.
  void rebuild(const QModelIndex& item, const json& target) const {
    if (target.is_object()) {
      for (const auto& member : target.items()) {
        QModelIndex child = childNamed(item, QString::fromStdString(member.key()));
        // The index found before the addition is invalid, so the new row is looked up again. It
        // stays invalid if the menu had no such entry.
        if (!child.isValid() && add(item, QString::fromStdString(member.key())))
          child = childNamed(item, QString::fromStdString(member.key()));
        if (child.isValid()) rebuild(child, member.value());
      }
      // Runs from the last row to the first: a removal shifts the rows after it, which have been
      // visited by then.
      for (int row = model().rowCount(item) - 1; row >= 0; --row)
        if (!target.contains(model().data(model().index(row, 0, item)).toString().toStdString()))
          QVERIFY(remove(model().index(row, 0, item)));
    } else if (target.is_array()) {
      while (model().rowCount(item) < static_cast<int>(target.size())) QVERIFY(add(item, QString()));
      // Elements are taken from the end, so the ones that remain keep their positions for the loop
      // below, which matches them to the target by index.
      while (model().rowCount(item) > static_cast<int>(target.size()))
        QVERIFY(remove(model().index(model().rowCount(item) - 1, 0, item)));
      for (std::size_t i = 0; i < target.size(); ++i) rebuild(model().index(static_cast<int>(i), 0, item), target[i]);
    } else if (model().indexToJson(item) != target) {
      enter(item, target);
    }
  }

 private:
  // Compares the names in column 0 and returns an invalid index when none matches, which the
  // caller takes as "not there yet".
  QModelIndex childNamed(const QModelIndex& parent, const QString& name) const {
    for (int row = 0; row < model().rowCount(parent); ++row)
      if (model().data(model().index(row, 0, parent)).toString() == name) return model().index(row, 0, parent);
    return QModelIndex();
  }

  static void typeInto(QLineEdit* line, const std::string& text) {
    // The line is emptied first, since the keys would otherwise be added to the value already
    // shown. Key clicks then pass through the line's own input handling as a user's typing does.
    line->selectAll();
    line->del();
    QTest::keyClicks(line, QString::fromStdString(text));
  }

  gui::ExtendedTreeView* m_tree;
  QTreeView* m_view;
};

// The dam-break scenario, one file replaced where asked, open in a window.
struct OpenScenario {
  // The files must be in place before the directory is chosen, because choosing it is what loads
  // them into the window.
  explicit OpenScenario(const QString& replaced = QString(), const QByteArray& content = {}) {
    writeScenario(dir.path(), replaced, content);
    window.chooseDirectory(dir.path());
  }
  QString file(const QString& name) const { return QDir(dir.path()).absoluteFilePath(name); }

  // The directory is declared before the window and so is destroyed after it. The window can still
  // reach its files while it closes.
  QTemporaryDir dir;
  TestWindow window;
};

// Returns the program's exit code, or -1 when it could not be started, crashed or took more than a
// minute. The relative file names are resolved in the given directory.
int runSetup(const QString& directory) {
  QProcess setup;
  setup.setWorkingDirectory(directory);
  setup.start(TORREX_SETUP_PROGRAM, {"--file", "model.json", "--output", "setup.h5"});
  return setup.waitForFinished(60000) && setup.exitStatus() == QProcess::NormalExit ? setup.exitCode() : -1;
}

}  // namespace

// Each test opens a window on a temporary directory of its own, so an edit made in one cannot be
// seen by another.
class TreeJourneys : public QObject {
  Q_OBJECT

 private slots:
  void exportStaysDisabledUntilTheMissingFormatIsAddedAndChosen() {
    OpenScenario scenario("results.json", R"({"RESULTS": {"EXPORT": [{}]}})");
    TestWindow& w = scenario.window;
    TreeDriver tree(w, ViewType::Results);
    auto& model = tree.model();
    // Column 2 holds the validation messages. An item that is absent has no row to show one, so
    // the message stands at its parent and names the item by the relative path /format.
    QCOMPARE(model.data(itemAt(model, "RESULTS/EXPORT/[0]", 2)).toString(),
             QString("(/format) Error: This item is required but missing."));
    QCOMPARE(w.startButton(ViewType::Results)->text(), QString("Export"));
    QVERIFY(!w.startButton(ViewType::Results)->isEnabled());
    // The errors count per page: a fault in the results leaves the setup program free to start.
    QVERIFY(w.startButton(ViewType::Setup)->isEnabled());

    QCOMPARE(tree.menu(itemAt(model, "RESULTS/EXPORT/[0]")), QStringList({"Add item 'format'", "Delete item"}));
    QVERIFY(tree.add(itemAt(model, "RESULTS/EXPORT/[0]"), "format"));
    // Adding the item is not enough. It has no valid value until a format is chosen, so the button
    // stays disabled.
    QVERIFY(!w.startButton(ViewType::Results)->isEnabled());
    tree.edit(itemAt(model, "RESULTS/EXPORT/[0]/format", 1), [](gui::AbstractJsonEditor& editor) {
      auto* choice = editor.findChild<QComboBox*>();
      QCOMPARE(choice->count(), 1);
      choice->setCurrentIndex(choice->findText("xdmf"));
    });
    // The choice clears the parent's message and enables the button without a save in between.
    QCOMPARE(model.data(itemAt(model, "RESULTS/EXPORT/[0]", 2)).toString(), QString());
    QVERIFY(w.startButton(ViewType::Results)->isEnabled());

    w.clickSave();
    QVERIFY(w.dialogs.boxes.empty());
    QCOMPARE(
        readAll(scenario.file("results.json")),
        QString(
            "{\n  \"RESULTS\": {\n    \"EXPORT\": [\n      {\n        \"format\": \"xdmf\"\n      }\n    ]\n  }\n}"));
  }

  void newElementsComeFilledAndDeletingAnItemWithChildrenAsksFirst() {
    OpenScenario scenario;
    TestWindow& w = scenario.window;
    TreeDriver tree(w, ViewType::Setup);
    auto& model = tree.model();
    auto* view = w.page(ViewType::Setup)->findChild<QTreeView*>();
    const QString regions = "SETUP/DOMAIN/VELMARO_2D/HYDRAULICS/INITIAL/regions";

    QVERIFY(tree.add(itemAt(model, regions), QString()));
    // The example has two regions, so the new one gets index 2. It comes with its members filled
    // in, but a null region name is not valid, which is why the button is disabled below.
    const json added = model.json()["SETUP"]["DOMAIN"]["VELMARO_2D"]["HYDRAULICS"]["INITIAL"]["regions"][2];
    QVERIFY2(added == json::parse(R"({"region_name": null, "u": 0.0, "v": 0.0})"), added.dump().c_str());
    QVERIFY(view->isExpanded(itemAt(model, regions)));
    QVERIFY(view->isExpanded(itemAt(model, regions + "/[2]")));
    QVERIFY(!w.startButton(ViewType::Setup)->isEnabled());

    // Both elements are opened before the deletions, so that it can be seen later whether the
    // expansion follows an element to its new row.
    view->expand(itemAt(model, regions + "/[1]"));
    view->expand(itemAt(model, regions + "/[2]"));
    w.dialogs.answers = {QMessageBox::Cancel};
    // The call is true although the answer was Cancel, since the menu did offer the entry. The row
    // count of 3 shows that nothing was deleted.
    QVERIFY(tree.remove(itemAt(model, regions + "/[0]")));
    QCOMPARE(w.dialogs.boxes.size(), std::size_t(1));
    QCOMPARE(w.dialogs.boxes[0].icon, QMessageBox::Warning);
    QCOMPARE(w.dialogs.boxes[0].text, DELETE_QUESTION);
    QCOMPARE(w.dialogs.boxes[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(model.rowCount(itemAt(model, regions)), 3);

    w.dialogs.answers = {QMessageBox::Ok};
    // With [1] gone, the added region moves from [2] to [1] and must still be expanded there,
    // while [0] keeps its name. The name is compared with its quotes because the tree shows
    // strings as JSON text.
    QVERIFY(tree.remove(itemAt(model, regions + "/[1]")));
    QCOMPARE(w.dialogs.boxes.size(), std::size_t(2));
    QCOMPARE(model.rowCount(itemAt(model, regions)), 2);
    QCOMPARE(model.data(itemAt(model, regions + "/[0]/region_name", 1)).toString(), QString("\"reservoir\""));
    QVERIFY(view->isExpanded(itemAt(model, regions + "/[1]")));
    QVERIFY(tree.remove(itemAt(model, regions + "/[1]/region_name")));  // a value: no question
    QCOMPARE(w.dialogs.boxes.size(), std::size_t(2));
    w.dialogs.answers = {QMessageBox::Ok};
    // The element still has u and v as children after losing its name, so the question comes
    // again. Its removal takes the last error away and the button is enabled.
    QVERIFY(tree.remove(itemAt(model, regions + "/[1]")));
    QCOMPARE(w.dialogs.boxes.size(), std::size_t(3));
    QCOMPARE(model.rowCount(itemAt(model, regions)), 1);
    QVERIFY(w.startButton(ViewType::Setup)->isEnabled());
  }

  void valuesTypedIntoTheTreeAreSavedAsTheJsonTheySpell() {
    OpenScenario scenario;
    TestWindow& w = scenario.window;
    TreeDriver tree(w, ViewType::Setup);
    auto& model = tree.model();
    const QModelIndex name = itemAt(model, "SETUP/simulation_name", 1);
    struct Case {
      QString typed;
      json saved;
      bool valid;
    };
    // Text that parses as JSON is stored as that value, other text as a string. So 12 becomes a
    // number and null a null, both invalid for a name, while abc is kept as "abc". Saving works in
    // each case: errors block the start, not the save.
    for (const Case& c : {Case{"12", json(12), false}, Case{"abc", json("abc"), true}, Case{"null", json(), false}}) {
      QVERIFY(model.setData(name, c.typed, Qt::EditRole));
      QCOMPARE(w.startButton(ViewType::Setup)->isEnabled(), c.valid);
      w.clickSave();
      const json saved = guitest::readJson(scenario.file("model.json").toStdString());
      QCOMPARE(saved["SETUP"]["simulation_name"], c.saved);
    }
    QVERIFY(w.dialogs.boxes.empty());
  }

  void exampleRebuiltInTheEditorGivesTheSameSetupFile() {
    OpenScenario edited;
    QTemporaryDir handWritten;
    writeScenario(handWritten.path());
    const json example = guitest::readJson(guitest::examplePath("model.json"));
    TestWindow& w = edited.window;
    TreeDriver tree(w, ViewType::Setup);
    auto& model = tree.model();

    // Everything below SETUP goes, then comes back through menus and editors.
    for (int row = model.rowCount(model.root(0)) - 1; row >= 0; --row) {
      w.dialogs.answers = {QMessageBox::Ok};  // the question defaults to keeping the block
      QVERIFY(tree.remove(model.index(row, 0, model.root(0))));
    }
    // A row without children asks nothing and leaves its answer unused. Clearing the list keeps
    // such an answer from reaching a later question.
    w.dialogs.answers.clear();
    QCOMPARE(model.json(), json::parse(R"({"SETUP": {}})"));
    // A choice made later may offer members that an earlier pass could not add.
    for (int pass = 0; pass < 4 && model.json() != example; ++pass) tree.rebuild(model.root(0), example["SETUP"]);
    QVERIFY2(model.json() == example, model.json().dump(1).c_str());
    QVERIFY(w.startButton(ViewType::Setup)->isEnabled());
    w.clickSave();
    QVERIFY(w.dialogs.boxes.size() >= 1);  // the deletion questions, and no save error
    for (const auto& box : w.dialogs.boxes) QCOMPARE(box.text, DELETE_QUESTION);

    QCOMPARE(runSetup(edited.dir.path()), 0);
    QCOMPARE(runSetup(handWritten.path()), 0);
    QProcess diff;
    // h5diff compares the contents of the two files, and exit code 0 means that it found no
    // difference. The tool has to be on the search path.
    diff.start("h5diff", {edited.file("setup.h5"), QDir(handWritten.path()).absoluteFilePath("setup.h5")});
    QVERIFY(diff.waitForFinished(60000));
    // What h5diff printed becomes the failure message, so a failed run shows which objects differ.
    QVERIFY2(diff.exitCode() == 0, diff.readAllStandardOutput().constData());
  }
};

// These tests need the widget application and its event loop as well, and the class is again
// declared in the source file, so its .moc output is included here.
QTEST_MAIN(TreeJourneys)
#include "test_gui_tree_journeys.moc"
