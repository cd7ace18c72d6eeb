// Value editors and the delegate: the editor fits the item's schema type, and a value
// goes through it into the document as the user typed or chose it.
#include <algorithm>
#include <memory>

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QtTest>

#include "TreeTestSupport.h"
#include "gui/tree/DefaultJsonEditor.h"
#include "gui/tree/EnumJsonEditor.h"
#include "gui/tree/FileJsonEditor.h"
#include "gui/tree/IntegerJsonEditor.h"
#include "gui/tree/JsonDelegate.h"
#include "gui/tree/NumberJsonEditor.h"
#include "gui/tree/SetupItemModel.h"
#include "gui/tree/SimulationItemModel.h"
#include "gui/tree/StringJsonEditor.h"

using guitest::itemAt;
using nlohmann::json;

// The data tables below have json columns, and both QTest::addColumn<json> and QFETCH(json, ...)
// need the type known to Qt's meta-type system. The macro specialises a template in Qt's scope, so
// it has to stand at global scope, outside the anonymous namespace and ahead of the first use.
Q_DECLARE_METATYPE(json)

namespace {

// Prefix of the paths given to itemAt; the tests append member names and array positions, as in
// "/REGIONDEF/[0]/index/[0]". exampleSetup walks the same keys one by one, so the two must change
// together.
const QString GEOMETRY = "SETUP/DOMAIN/VELMARO_2D/GEOMETRY";

// The example setup with one extra member the schema does not describe.
json exampleSetup() {
  json document = guitest::readJson(guitest::examplePath("model.json"));
  // Tests reach this member as GEOMETRY + "/note" and expect the default editor for it, so the
  // name has to stay out of the schema. Non-const operator[] adds the member, or overwrites it if
  // the example file already has one.
  document["SETUP"]["DOMAIN"]["VELMARO_2D"]["GEOMETRY"]["note"] = "free text";
  return document;
}

// One edit as a view makes it: an editor from the delegate, filled from the model,
// changed by `change`, and written back.
template <class Editor>
json editThroughDelegate(gui::JsonItemModel& model, const QModelIndex& value,
                         const std::function<void(Editor&)>& change) {
  gui::JsonDelegate delegate(nullptr);
  // The parent is declared before the owning pointer, so the editor is destroyed first and takes
  // itself off the parent's child list. In the other order the parent would delete its child and
  // the pointer would then delete it a second time.
  QWidget parent;
  std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), value));
  // Editor may be a base class such as gui::AbstractJsonEditor, in which case each editor derived
  // from it is accepted.
  auto* typed = dynamic_cast<Editor*>(editor.get());
  // QCOMPARE returns without a value, so it cannot be used in a function that returns json. The
  // marker string makes the caller's comparison fail instead, and `change` is not run.
  if (typed == nullptr) return json("wrong editor");
  delegate.setEditorData(editor.get(), value);
  // The editor is already filled here, so `change` can inspect the opening state as well as alter
  // it. An empty `change` means opening and committing untouched.
  change(*typed);
  delegate.setModelData(editor.get(), &model, value);
  // The result is read from the model and not from the editor, so the write into the document is
  // tested along with the editor's own conversion.
  return model.indexToJson(value);
}

// Replaces a line's text as typing does.
void typeInto(QLineEdit* line, const QString& text) {
  line->selectAll();
  line->del();
  // keyClicks sends one key event per character, so the line and its validator see each
  // intermediate text. setText would put the whole text in at once and skip those states.
  QTest::keyClicks(line, text);
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending. Each test builds its own model or editor, so no state
// passes between tests and their order does not matter.
class EditorsTest : public QObject {
  Q_OBJECT

 private slots:
  // The second column is the class name as Qt's meta-object reports it, namespace included. An
  // editor class without Q_OBJECT would report its base class's name and fail its row.
  void delegateOpensTheEditorOfTheItemsSchemaType_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("editor");
    QTest::newRow("string") << "SETUP/simulation_name"
                            << "gui::StringJsonEditor";
    QTest::newRow("file") << GEOMETRY + "/mesh_file"
                          << "gui::FileJsonEditor";
    QTest::newRow("enum") << GEOMETRY + "/STRINGDEF/[0]/upstream_direction"
                          << "gui::EnumJsonEditor";
    QTest::newRow("integer") << GEOMETRY + "/REGIONDEF/[0]/index/[0]"
                             << "gui::IntegerJsonEditor";
    QTest::newRow("number") << "SETUP/DOMAIN/PHYSICAL_PROPERTIES/gravity"
                            << "gui::NumberJsonEditor";
    QTest::newRow("no schema") << GEOMETRY + "/note"
                               << "gui::DefaultJsonEditor";
  }
  void delegateOpensTheEditorOfTheItemsSchemaType() {
    QFETCH(QString, path);
    QFETCH(QString, editor);
    gui::SetupItemModel model(nullptr);
    model.setJSON(exampleSetup());
    gui::JsonDelegate delegate(nullptr);
    QWidget parent;
    const std::unique_ptr<QWidget> made(delegate.createEditor(&parent, QStyleOptionViewItem(), itemAt(model, path, 1)));
    QCOMPARE(QString(made->metaObject()->className()), editor);
    // A view passes its viewport as the parent and lays the editor over the cell. An editor made
    // without that parent would open as a window of its own.
    QCOMPARE(made->parentWidget(), &parent);
  }

  void valueInAModelOfAnotherKindGetsTheDefaultEditor() {
    QStandardItemModel model(1, 1);
    // The text is a valid JSON string, yet no string editor is expected: the choice follows the
    // schema type of the item, and a plain Qt model has none to give.
    model.setData(model.index(0, 0), "\"x\"");
    gui::JsonDelegate delegate(nullptr);
    QWidget parent;
    const std::unique_ptr<QWidget> made(delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0)));
    QVERIFY(dynamic_cast<gui::DefaultJsonEditor*>(made.get()) != nullptr);
  }

  void emptyValueOpensTheStartStateAndCommitsIt_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<json>("committed");
    QTest::newRow("string: empty text") << "SETUP/simulation_name" << json("");
    QTest::newRow("enum: first option") << GEOMETRY + "/STRINGDEF/[0]/upstream_direction" << json("left");
    QTest::newRow("integer: 0") << GEOMETRY + "/REGIONDEF/[0]/index/[0]" << json(0);
    QTest::newRow("number: 0.0") << "SETUP/DOMAIN/PHYSICAL_PROPERTIES/gravity" << json(0.0);
    QTest::newRow("unknown: null") << GEOMETRY + "/note" << json();
  }
  void emptyValueOpensTheStartStateAndCommitsIt() {
    QFETCH(QString, path);
    QFETCH(json, committed);
    gui::SetupItemModel model(nullptr);
    model.setJSON(exampleSetup());
    const QModelIndex value = itemAt(model, path, 1);
    // The model takes an edit as JSON text, so this stores a JSON null, not the word "null". For
    // the string row the commit must therefore give "" and not "null".
    QVERIFY(model.setData(value, "null", Qt::EditRole));
    // Asking for the common base class lets one test body serve all five rows, whichever editor
    // the delegate makes.
    const json result = editThroughDelegate<gui::AbstractJsonEditor>(model, value, [](gui::AbstractJsonEditor&) {});
    QCOMPARE(result, committed);
    // The json library treats 0 and 0.0 as equal, so the comparison above would accept an integer
    // 0 for gravity. This line tells them apart; in the rows that hold no float both sides are
    // false.
    QCOMPARE(result.is_number_float(), committed.is_number_float());
  }

  void enumOffersExactlyTheSchemasOptionsAndAnUnknownValueCommitsTheFirst() {
    gui::SimulationItemModel model(nullptr);
    model.setJSON(json::parse(R"({"SIMULATION": {"OUTPUT": ["depth"]}})"));
    const QModelIndex value = itemAt(model, "SIMULATION/OUTPUT/[0]", 1);
    // Filled from inside the edit, because the editor is already destroyed when
    // editThroughDelegate returns.
    std::vector<std::string> offered;
    const json result = editThroughDelegate<gui::EnumJsonEditor>(
        model, value, [&](gui::EnumJsonEditor& editor) { offered = editor.options(); });
    // The validator hands the options over in byte order.
    auto options = model.schema()["properties"]["SIMULATION"]["properties"]["OUTPUT"]["items"]["enum"]
                       .get<std::vector<std::string>>();
    // std::string compares byte by byte, so sorting the schema's list gives the same order as the
    // editor's, and options[0] is then the entry the editor shows first.
    std::sort(options.begin(), options.end());
    QCOMPARE(offered, options);
    // The stored "depth" matches none of the options, so the untouched commit replaces it with the
    // first one. The next edit therefore starts from options[0], not from "depth".
    QCOMPARE(result, json(options[0]));

    const json chosen = editThroughDelegate<gui::EnumJsonEditor>(model, value, [](gui::EnumJsonEditor& editor) {
      editor.findChild<QComboBox*>()->setCurrentText("flow_velocity");
    });
    QCOMPARE(chosen, json("flow_velocity"));
  }

  // The saved column is the text of the stored JSON value, so it can differ from the typed one in
  // form but not in value: "E23" is written as "e+23", and a whole 5 as "5.0" because it stays a
  // floating-point number. A plain QDoubleSpinBox rounds to two decimals and would turn 0.0002
  // into 0.
  void numberKeepsEveryDigitTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("small") << "0.0002"
                           << "0.0002";
    QTest::newRow("exponent") << "1e-12"
                              << "1e-12";
    QTest::newRow("five digits") << "0.12345"
                                 << "0.12345";
    QTest::newRow("long") << "9.806650000000001"
                          << "9.806650000000001";
    QTest::newRow("negative large") << "-6.02214076E23"
                                    << "-6.02214076e+23";
    QTest::newRow("whole") << "5"
                           << "5.0";
  }
  void numberKeepsEveryDigitTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    gui::SetupItemModel model(nullptr);
    model.setJSON(exampleSetup());
    const QModelIndex value = itemAt(model, "SETUP/DOMAIN/PHYSICAL_PROPERTIES/gravity", 1);
    const json result = editThroughDelegate<gui::NumberJsonEditor>(model, value, [&](gui::NumberJsonEditor& editor) {
      // The keys go to the line edit inside the spin box, so the box judges the text after each
      // key. On the way to "1e-12" it has to let "1e" and "1e-" pass, though neither is a number
      // yet.
      typeInto(editor.findChild<QDoubleSpinBox*>()->findChild<QLineEdit*>(), typed);
    });
    QCOMPARE(QString::fromStdString(result.dump()), saved);
    // Opening and committing again changes nothing.
    const json again = editThroughDelegate<gui::NumberJsonEditor>(model, value, [](gui::NumberJsonEditor&) {});
    QCOMPARE(QString::fromStdString(again.dump()), saved);
  }

  // Fractions are cut towards zero, so -2.9 gives -2 where rounding down would give -3. Values
  // outside the int range stop at the nearest limit instead of wrapping: 5000000000 reduced to 32
  // bits would come out as 705032704.
  void integerEditorTruncatesAndSaturatesNumbers_data() {
    QTest::addColumn<json>("stored");
    QTest::addColumn<json>("committed");
    QTest::newRow("2.9 to 2") << json(2.9) << json(2);
    QTest::newRow("-2.9 to -2") << json(-2.9) << json(-2);
    QTest::newRow("above the int range") << json(5000000000LL) << json(2147483647);
    QTest::newRow("below the int range") << json(-1e12) << json(-2147483648LL);
    QTest::newRow("a string keeps the start state") << json("7") << json(0);
  }
  void integerEditorTruncatesAndSaturatesNumbers() {
    QFETCH(json, stored);
    QFETCH(json, committed);
    gui::SetupItemModel model(nullptr);
    model.setJSON(exampleSetup());
    const QModelIndex value = itemAt(model, GEOMETRY + "/REGIONDEF/[0]/index/[0]", 1);
    // dump() writes the value as JSON text, so the string "7" goes in with its quotes and stays a
    // string. Without them the last row would store the number 7.
    QVERIFY(model.setData(value, QString::fromStdString(stored.dump()), Qt::EditRole));
    const json result = editThroughDelegate<gui::IntegerJsonEditor>(model, value, [](gui::IntegerJsonEditor&) {});
    QCOMPARE(result, committed);
    // json(2) and json(2.0) compare equal, so the type needs its own check.
    QVERIFY(result.is_number_integer());
  }

  void defaultEditorShowsRawJsonAndTextThatIsNoJsonBecomesNull() {
    gui::SetupItemModel model(nullptr);
    model.setJSON(exampleSetup());
    const QModelIndex value = itemAt(model, GEOMETRY + "/note", 1);
    QString shown;
    const json unchanged = editThroughDelegate<gui::DefaultJsonEditor>(
        model, value, [&](gui::DefaultJsonEditor& editor) { shown = editor.findChild<QLineEdit*>()->text(); });
    // The quotes have to be shown, because the line's text is read back as JSON. With the bare
    // words in the line, even an untouched commit would turn the string into null.
    QCOMPARE(shown, QString("\"free text\""));
    QCOMPARE(unchanged, json("free text"));
    const json unquoted = editThroughDelegate<gui::DefaultJsonEditor>(
        model, value, [](gui::DefaultJsonEditor& editor) { typeInto(editor.findChild<QLineEdit*>(), "free text"); });
    QCOMPARE(unquoted, json());
  }

  void stringEditorSavesTheTextAsAString() {
    gui::SetupItemModel model(nullptr);
    model.setJSON(exampleSetup());
    const QModelIndex value = itemAt(model, "SETUP/simulation_name", 1);
    const json result = editThroughDelegate<gui::StringJsonEditor>(model, value, [](gui::StringJsonEditor& editor) {
      // Inside a lambda a failing QCOMPARE leaves only the lambda. The test is still marked as
      // failed, but the edit goes on to commit.
      QCOMPARE(editor.findChild<QLineEdit*>()->text(), QString("dambreak"));
      typeInto(editor.findChild<QLineEdit*>(), "12");
    });
    // Text made only of digits must stay a string here; the number 12 would not compare equal.
    QCOMPARE(result, json("12"));
  }

  void fileEditorFillsItsLineFromTheChooser() {
    QString answer = "/data/river.2dm";
    QWidget parent;
    // The function passed in stands for the file dialog, so no window opens. It captures `answer`
    // by reference, which lets the test change the reply between two triggers.
    gui::FileJsonEditor editor(&parent, std::make_unique<QLineEdit>(), [&](const QString&) { return answer; });
    editor.fromJSON(json("old.2dm"));
    auto* line = editor.findChild<QLineEdit*>();
    QCOMPARE(line->text(), QString("old.2dm"));
    QCOMPARE(line->actions().size(), 1);
    line->actions().first()->trigger();
    QCOMPARE(editor.toJSON(), json("/data/river.2dm"));
    answer.clear();  // a cancelled chooser keeps the value
    line->actions().first()->trigger();
    QCOMPARE(editor.toJSON(), json("/data/river.2dm"));
    // A value that is not a string leaves the line as it was, so the earlier path is still
    // returned.
    editor.fromJSON(json(3));
    QCOMPARE(editor.toJSON(), json("/data/river.2dm"));
  }

  void fileMemberOffersTheChooserButton() {
    gui::SetupItemModel model(nullptr);
    model.setJSON(exampleSetup());
    gui::JsonDelegate delegate(nullptr);
    QWidget parent;
    const std::unique_ptr<QWidget> made(
        delegate.createEditor(&parent, QStyleOptionViewItem(), itemAt(model, GEOMETRY + "/mesh_file", 1)));
    auto* line = made->findChild<QLineEdit*>();
    QCOMPARE(line->actions().size(), 1);
    // A line edit draws its action as an icon, so a null icon would leave a button nobody can see.
    QVERIFY(!line->actions().first()->icon().isNull());
    QVERIFY(!line->hasFrame());
  }

  void editorsHoldTheirLimitsAndOptions() {
    QWidget parent;
    gui::IntegerJsonEditor integer(&parent);
    // Written as a difference because 2147483648 does not fit an int: negating that literal gives
    // a wider type, and QCOMPARE wants both sides of the same type.
    QCOMPARE(integer.minimum(), -2147483647 - 1);
    QCOMPARE(integer.maximum(), 2147483647);
    integer.setMaximum(10);
    QCOMPARE(integer.maximum(), 10);
    gui::NumberJsonEditor number(&parent);
    // This is the largest finite double, so the limits themselves shut out no finite number.
    QCOMPARE(number.maximum(), 1.7976931348623157e308);
    QCOMPARE(number.minimum(), -1.7976931348623157e308);
    gui::EnumJsonEditor choice(&parent);
    QCOMPARE(choice.toJSON(), json(""));
    choice.addOption("a");
    choice.addOption("b");
    QCOMPARE(choice.options(), std::vector<std::string>({"a", "b"}));
    // "c" is not among the options, so the first one is taken. Options therefore have to be added
    // before the value is loaded.
    choice.fromJSON(json("c"));
    QCOMPARE(choice.toJSON(), json("a"));
  }

  void delegateIgnoresWhatIsNoJsonEditor() {
    gui::SetupItemModel model(nullptr);
    model.setJSON(exampleSetup());
    const json before = model.json();
    gui::JsonDelegate delegate(nullptr);
    QLineEdit plain;
    delegate.setEditorData(&plain, itemAt(model, "SETUP/simulation_name", 1));
    delegate.setModelData(&plain, &model, itemAt(model, "SETUP/simulation_name", 1));
    delegate.setModelData(nullptr, &model, itemAt(model, "SETUP/simulation_name", 1));
    // The plain line is empty, so had its text been written, the name "dambreak" would be gone.
    // Comparing the whole document also catches a change anywhere else.
    QCOMPARE(model.json(), before);
  }
};

QTEST_MAIN(EditorsTest)
#include "test_gui_editors.moc"
