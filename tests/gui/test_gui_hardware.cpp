// The choice of build, precision and core count: the model's rules, the panel's views
// on their own (they spring back without a model) and the panel bound to the model in
// the editor area.
#include "GuiTestSupport.h"

#include "gui/EditView.h"
#include "gui/JSONEditWidget.h"
#include "gui/SimulationBuilds.h"
#include "gui/SimulationHardwareModel.h"
#include "gui/SimulationHardwareView.h"
#include "gui/TorrexProcessesController.h"

#include <QComboBox>
#include <QGroupBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

using namespace gui;

namespace {

// Indexed by the numeric value of HardwareType: 0 seq, 1 omp, 2 cuda, 3 cudaC, 4 cudaO. A change
// in the enum's order needs the same change here.
const char* const BUILD_LABELS[] = {"Single-threaded on CPU", "Multi-threaded on CPU (recommended)", "GPU only",
                                    "GPU, single-threaded on CPU (recommended)", "GPU, multi-threaded on CPU"};

// Finds a button by its exact text and returns null if none matches. The tests call click() or
// setChecked() on the result directly, so the labels above must equal the view's letter for
// letter.
NonExclusiveRadioButton* buildButton(QWidget& view, HardwareType type) {
  for (auto* button : view.findChildren<NonExclusiveRadioButton*>()) {
    if (button->text() == BUILD_LABELS[static_cast<int>(type)]) {
      return button;
    }
  }
  return nullptr;
}

// The builds whose buttons are marked, by their labels.
QStringList markedBuilds(QWidget& view) {
  // A list rather than a single label, so that a comparison also fails when no button or more than
  // one is marked.
  QStringList marked;
  for (auto* button : view.findChildren<NonExclusiveRadioButton*>()) {
    if (button->isChecked()) {
      marked << button->text();
    }
  }
  return marked;
}

// The model's announcements in the order they came.
class Announcements {
 public:
  // Four signals write into one list, so the order between different signals can be checked as
  // well. The connections are direct within one thread, so an entry is already there when the
  // model's setter returns.
  explicit Announcements(SimulationHardwareModel& model) {
    QObject::connect(&model, &SimulationHardwareModel::newType, &m_context,
                     [this](HardwareType type) { seen << QString("type %1").arg(static_cast<int>(type)); });
    QObject::connect(&model, &SimulationHardwareModel::newMaxCoresUsedStatus, &m_context,
                     [this](bool used) { seen << QString("cores used %1").arg(used); });
    QObject::connect(&model, &SimulationHardwareModel::newPrecision, &m_context, [this](PrecisionType precision) {
      seen << QString("precision %1").arg(static_cast<int>(precision));
    });
    QObject::connect(&model, &SimulationHardwareModel::newMaxCores, &m_context,
                     [this](int cores) { seen << QString("cores %1").arg(cores); });
  }
  QStringList seen;

 private:
  // Receiver of the connections: when it is destroyed Qt drops them, so a model that lives longer
  // cannot call into a dead recorder. Being declared after `seen` it is destroyed before it, so
  // the connections end while the list still exists.
  QObject m_context;
};

}  // namespace

// The tests climb from the model alone, through the views alone, to the panel joined to a model.
// The rule behind them is that a view only asks for a change and shows a choice when told to. With
// a model the answer comes back at once and the new choice stays; without one the view returns to
// what it showed before.
class HardwareChoice : public QObject {
  Q_OBJECT
 private slots:
  // --- model -------------------------------------------------------------------------
  void theWindowOffersExactlyTheProgramsOfTheBuildTable() {
    QStringList offered;
    for (const auto& build : HARDWARE_BUILDS) {
      for (const auto& precision : PRECISION_BUILDS) {
        offered << simulationProgramName(build.type, precision.precision);
      }
    }
    QStringList table = QString(TORREX_TABLE_PROGRAMS).split(',');
    // Sorting both lists leaves the order out of the comparison, while a missing, extra or
    // repeated program name still fails it.
    offered.sort();
    table.sort();
    QCOMPARE(offered, table);
  }

  void theChoiceStartsAtTheOpenMpDoubleBuildOnOneCore() {
    SimulationHardwareModel model;
    QCOMPARE(model.type(), HardwareType::omp);
    QCOMPARE(model.precision(), PrecisionType::Double);
    QCOMPARE(model.maxCores(), 1);
    QVERIFY(model.maxCoresUsed());
    // The cast gives QCOMPARE two operands of the same pointer type, which a bare nullptr is not.
    QCOMPARE(model.parent(), static_cast<QObject*>(nullptr));
  }

  // The numbers are HardwareType values. The core count applies to omp (1) and cudaO (4) only, so
  // going from 1 to 4 announces just the type, while going from 3 to 4 also announces "cores used
  // 1".
  void aNewBuildIsAnnouncedAndThenWhetherTheCoreCountAppliesOnlyWhenThatChanges_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("announced");
    QTest::newRow("omp to seq") << 1 << 0 << QStringList({"type 0", "cores used 0"});
    QTest::newRow("omp to GPU only") << 1 << 2 << QStringList({"type 2", "cores used 0"});
    QTest::newRow("omp to cudaO") << 1 << 4 << QStringList({"type 4"});
    QTest::newRow("seq to cudaC") << 0 << 3 << QStringList({"type 3"});
    QTest::newRow("cudaC to cudaO") << 3 << 4 << QStringList({"type 4", "cores used 1"});
    QTest::newRow("the same build") << 2 << 2 << QStringList();
  }

  void aNewBuildIsAnnouncedAndThenWhetherTheCoreCountAppliesOnlyWhenThatChanges() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, announced);
    SimulationHardwareModel model;
    // Set before the recorder is attached, so that this first change does not appear in the list.
    // Where `from` is 1 it changes nothing, since the model starts at omp.
    model.setType(static_cast<HardwareType>(from));
    Announcements heard(model);
    model.setType(static_cast<HardwareType>(to));
    QCOMPARE(heard.seen, announced);
    QCOMPARE(model.type(), static_cast<HardwareType>(to));
    const bool threads = to == static_cast<int>(HardwareType::omp) || to == static_cast<int>(HardwareType::cudaO);
    QCOMPARE(model.maxCoresUsed(), threads);
  }

  void precisionAndCoreCountAreAnnouncedOnlyOnARealChangeAndCountsBelowOneAreIgnored() {
    SimulationHardwareModel model;
    Announcements heard(model);
    model.setPrecision(PrecisionType::Double);
    model.setPrecision(PrecisionType::Single);
    model.setMaxCores(1);
    model.setMaxCores(0);
    model.setMaxCores(-3);
    model.setMaxCores(8);
    model.setMaxCores(8);
    // Of seven calls two are heard. Double and 1 are already the starting values, 0 and -3 are
    // dropped rather than raised to 1, and the second 8 repeats the first.
    QCOMPARE(heard.seen, QStringList({"precision 1", "cores 8"}));
    QCOMPARE(model.precision(), PrecisionType::Single);
    QCOMPARE(model.maxCores(), 8);
  }

  // --- views without a model -----------------------------------------------------------
  void theBuildsStandInTwoBoxesWithTheCpuBuildsFirstAndOpenMpMarked() {
    HardwareTypeView view(nullptr);
    const auto boxes = view.findChildren<QGroupBox*>();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0]->title(), QString("Standard Hardware"));
    QCOMPARE(boxes[1]->title(), QString("High-performance Hardware"));
    const QStringList expected[] = {{BUILD_LABELS[0], BUILD_LABELS[1]},
                                    {BUILD_LABELS[2], BUILD_LABELS[3], BUILD_LABELS[4]}};
    for (int i = 0; i < 2; ++i) {
      QStringList labels;
      for (auto* button : boxes[i]->findChildren<NonExclusiveRadioButton*>()) {
        labels << button->text();
        // Qt's auto-exclusion works only among buttons with the same parent, so with two boxes it
        // could leave one mark in each. With it switched off, keeping a single mark is the view's
        // own task.
        QVERIFY(!button->autoExclusive());
      }
      QCOMPARE(labels, expected[i]);
    }
    QCOMPARE(markedBuilds(view), QStringList({BUILD_LABELS[1]}));
  }

  void clickingTheMarkedBuildKeepsItMarkedAndAsksForNothing() {
    HardwareTypeView view(nullptr);
    QSignalSpy selected(&view, &HardwareTypeView::typeSelected);
    // Without auto-exclusion Qt's normal handling of a click unchecks a button that is checked, so
    // the mark does not survive this by itself and has to be kept on purpose.
    buildButton(view, HardwareType::omp)->click();
    QCOMPARE(selected.count(), 0);
    QCOMPARE(markedBuilds(view), QStringList({BUILD_LABELS[1]}));
  }

  void withoutAModelAClickedBuildIsAskedForOnceAndTheMarkSpringsBack() {
    HardwareTypeView view(nullptr);
    QSignalSpy selected(&view, &HardwareTypeView::typeSelected);
    buildButton(view, HardwareType::cuda)->click();
    // Putting the marks back changes the state of buttons too, and that must not be taken for a
    // second request.
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected[0][0].value<HardwareType>(), HardwareType::cuda);
    QCOMPARE(markedBuilds(view), QStringList({BUILD_LABELS[1]}));

    // Being told a build marks it, and being told it again restores the marks.
    view.showType(HardwareType::cudaC);
    QCOMPARE(markedBuilds(view), QStringList({BUILD_LABELS[3]}));
    // These two calls disturb the marks without a click and without a new build. showType then
    // gets the build it already shows, so returning early on an equal value could leave the wrong
    // button marked.
    buildButton(view, HardwareType::seq)->setChecked(true);
    buildButton(view, HardwareType::cudaC)->setChecked(false);
    view.showType(HardwareType::cudaC);
    QCOMPARE(markedBuilds(view), QStringList({BUILD_LABELS[3]}));
  }

  void theOptionsOfferOneTo99CoresAndDoubleBeforeSingle() {
    HardwareOptionsView view(nullptr);
    auto* cores = view.findChild<QSpinBox*>();
    auto* precision = view.findChild<QComboBox*>();
    QCOMPARE(view.findChild<QGroupBox*>()->title(), QString("Options"));
    QStringList labels;
    for (auto* label : view.findChildren<QLabel*>()) {
      labels << label->text();
    }
    QCOMPARE(labels, QStringList({"Number of CPU cores:", "Precision:"}));
    QCOMPARE(cores->minimum(), 1);
    QCOMPARE(cores->maximum(), 99);
    QCOMPARE(cores->value(), 1);
    QVERIFY(cores->isEnabled());
    QCOMPARE(precision->count(), 2);
    QCOMPARE(precision->itemText(0), QString("Double"));
    QCOMPARE(precision->itemText(1), QString("Single"));
    QCOMPARE(precision->currentIndex(), 0);
  }

  void withoutAModelACoreCountOrPrecisionIsAskedForOnceAndSpringsBack() {
    HardwareOptionsView view(nullptr);
    auto* cores = view.findChild<QSpinBox*>();
    auto* precision = view.findChild<QComboBox*>();
    QSignalSpy coresSet(&view, &HardwareOptionsView::maxCoresSet);
    QSignalSpy precisionSet(&view, &HardwareOptionsView::precisionSet);
    cores->setValue(2);
    // Nobody answers the request, so the old value is back by the time setValue returns. The count
    // of one below shows that the way back to 1 is not sent out as a request of its own.
    QCOMPARE(cores->value(), 1);
    QCOMPARE(coresSet.count(), 1);
    QCOMPARE(coresSet[0][0].toInt(), 2);
    precision->setCurrentIndex(1);
    QCOMPARE(precision->currentIndex(), 0);
    QCOMPARE(precisionSet.count(), 1);
    QCOMPARE(precisionSet[0][0].value<PrecisionType>(), PrecisionType::Single);
    // The spin box cuts 100 to its maximum before anything is asked for, so the request says 99.
    // It is a new request because the box had gone back to 1, and it lies at index 1 because only
    // one came before it.
    cores->setValue(100);
    QCOMPARE(coresSet[1][0].toInt(), 99);
  }

  void aDisabledCoreCountKeepsItsValue() {
    HardwareOptionsView view(nullptr);
    auto* cores = view.findChild<QSpinBox*>();
    view.showMaxCores(8);
    // Whether the count applies and what it is are shown separately, so switching the box off and
    // on must leave the 8 in place.
    view.showMaxCoresUsed(false);
    QVERIFY(!cores->isEnabled());
    QCOMPARE(cores->value(), 8);
    view.showMaxCoresUsed(true);
    QVERIFY(cores->isEnabled());
    QCOMPARE(cores->value(), 8);
  }

  // --- the panel in the editor area ------------------------------------------------------
  void thePanelStandsBelowTheSimulationTreeShowingTheModelsChoice() {
    guitest::DialogRecorder dialogs;
    auto editor = guitest::makeEditor(dialogs);
    auto* page = editor->findChild<SimulationEditView*>();
    auto* panel = editor->findChild<SimulationHardwareView*>();
    QVERIFY(panel != nullptr);
    QVERIFY(page->isAncestorOf(panel));
    auto* tree = page->findChild<ExtendedTreeView*>();
    // Both need the same parent widget, because the comparison of positions below looks them up in
    // that one parent's layout.
    QCOMPARE(panel->parentWidget(), tree->parentWidget());
    const auto* column = tree->parentWidget()->layout();
    QVERIFY(column->indexOf(tree) < column->indexOf(panel));
    QCOMPARE(markedBuilds(*panel), QStringList({BUILD_LABELS[1]}));
    QVERIFY(panel->findChild<QSpinBox*>()->isEnabled());
    QCOMPARE(panel->findChild<QSpinBox*>()->value(), 1);
    QCOMPARE(panel->findChild<QComboBox*>()->currentIndex(), 0);
  }

  void gpuOnlyDisablesTheCoreCountWhichKeepsItsValueForTheNextCpuBuild() {
    guitest::DialogRecorder dialogs;
    auto owned = std::make_unique<SimulationHardwareModel>();
    // The reference is taken before the pointer is moved into the editor. Moving a unique_ptr
    // leaves the object where it is, so the model can be watched from here for as long as the
    // editor keeps it.
    SimulationHardwareModel& model = *owned;
    auto editor = guitest::makeEditor(dialogs, std::move(owned));
    auto& panel = *editor->findChild<SimulationHardwareView*>();
    auto* cores = panel.findChild<QSpinBox*>();
    cores->setValue(8);
    // Unlike the view on its own, the box keeps the 8 here, because the model accepts the request
    // and the panel is told the new count.
    QCOMPARE(model.maxCores(), 8);
    QCOMPARE(cores->value(), 8);

    // Attached after the core count was set, so "cores 8" is not in the list. Being declared after
    // the editor, it is also destroyed before it.
    Announcements heard(model);
    buildButton(panel, HardwareType::cuda)->click();
    QCOMPARE(heard.seen, QStringList({"type 2", "cores used 0"}));
    QCOMPARE(markedBuilds(panel), QStringList({BUILD_LABELS[2]}));
    QVERIFY(!cores->isEnabled());
    QCOMPARE(cores->value(), 8);

    buildButton(panel, HardwareType::omp)->click();
    QVERIFY(cores->isEnabled());
    QCOMPARE(cores->value(), 8);
    // Drops what the return to omp announced, so that only the next step is checked. Both omp and
    // cudaO use the core count, so that step brings "type 4" alone.
    heard.seen.clear();
    buildButton(panel, HardwareType::cudaO)->click();
    QCOMPARE(heard.seen, QStringList({"type 4"}));
    QVERIFY(cores->isEnabled());
    QCOMPARE(markedBuilds(panel), QStringList({BUILD_LABELS[4]}));
  }

  void runCarriesTheChoiceShownWhenTheButtonIsPressed() {
    guitest::DialogRecorder dialogs;
    auto editor = guitest::makeEditor(dialogs);
    auto& panel = *editor->findChild<SimulationHardwareView*>();
    QSignalSpy run(editor.get(), &JSONEditWidget::runSimulation);
    auto* page = editor->findChild<SimulationEditView*>();
    // Emitting the page's signal stands for pressing the button. This first run comes before any
    // choice is made and so has to carry the starting values: omp, Double and one core.
    emit page->startClicked();
    panel.findChild<QSpinBox*>()->setValue(4);
    panel.findChild<QComboBox*>()->setCurrentIndex(1);
    buildButton(panel, HardwareType::cudaC)->click();
    emit page->startClicked();
    QCOMPARE(run.count(), 2);
    // The spy stores the arguments of each emission, so the first run can still be checked after
    // the choice has changed.
    QCOMPARE(run[0][0].value<HardwareType>(), HardwareType::omp);
    QCOMPARE(run[0][1].value<PrecisionType>(), PrecisionType::Double);
    QCOMPARE(run[0][2].toInt(), 1);
    QCOMPARE(run[1][0].value<HardwareType>(), HardwareType::cudaC);
    QCOMPARE(run[1][1].value<PrecisionType>(), PrecisionType::Single);
    // cudaC does not use the core count, yet the run still carries the 4 that the box shows.
    QCOMPARE(run[1][2].toInt(), 4);
  }
};

// QTEST_MAIN supplies the application object that the widgets need before they can be created.
// Because the test class is declared in a .cpp file, its moc output has to be included below it.
QTEST_MAIN(HardwareChoice)
#include "test_gui_hardware.moc"
