// Model assembly: derived lists, solution flags, outputs, look-ups and temporary components.
#include <gtest/gtest.h>

#include <memory>

#include "ModelTestUtil.h"
#include "model/Definitions.h"
#include "model/Model.h"

using namespace model;
using modeltest::failureOf;
using modeltest::stdoutOf;

namespace {

// Building takes two steps: the constructor takes the aggregates and already rejects unknown ids,
// and create then assembles the components. Tests that look components up need both.
std::unique_ptr<Model> created(std::vector<AggregateID> const& aggregates, bool setupFlag) {
  std::unique_ptr<Model> m(new Model(aggregates, setupFlag));
  m->create();
  return m;
}

template <typename ID>
std::vector<int> ints(std::vector<ID> const& ids) {
  std::vector<int> r;
  for (ID const& id : ids) r.push_back(static_cast<int>(id));
  return r;
}

// Gives the ids from 0 up to but excluding count, in ascending order and without those in left:
// allBut(5, {1, 3}) is 0, 2, 4. An empty left gives the whole range.
std::vector<int> allBut(int count, std::vector<int> const& left) {
  std::vector<int> r;
  for (int i = 0; i < count; ++i)
    if (std::find(left.begin(), left.end(), i) == left.end()) r.push_back(i);
  return r;
}

// The names addOutputs accepts, read from the message of a refused request.
std::vector<std::string> validNames(Model& m) {
  // The request holds a single unknown name, so nothing is added to the model before it is
  // refused, and the caller can go on using it.
  std::string const err = failureOf([&] { m.addOutputs({"no_such_output"}); });
  std::vector<std::string> names;
  std::istringstream lines(err);
  std::string line;
  // The first line is the refusal itself. Each following line is " -> " and a name, so dropping
  // four characters leaves the name, until a line with the bare arrow ends the list.
  std::getline(lines, line);
  EXPECT_EQ(line, " -> output <no_such_output> cannot be defined within this model setup, valid are:");
  while (std::getline(lines, line) && line != " -> ") names.push_back(line.substr(4));
  // The loop also stops when the text runs out. This check tells a list that was properly closed
  // from one that was cut short.
  EXPECT_EQ(line, " -> ");
  return names;
}

}  // namespace

TEST(Model, FullModelCounts) {
  auto m = created(Model::getFullModel(), true);
  EXPECT_EQ(ints(m->getAggregates()), allBut(12, {}));
  EXPECT_EQ(ints(m->getKernels()), allBut(26, {}));
  EXPECT_EQ(ints(m->getSets()), allBut(21, {}));
  // The ids left out of the data and map lists belong to no aggregate's needs, even in the full
  // model. They can still be defined: TemporaryComponents creates one of these maps on demand.
  EXPECT_EQ(ints(m->getDats()), allBut(46, {static_cast<int>(DataID::CellsAll_NrTrueNb)}));
  EXPECT_EQ(ints(m->getMaps()),
            allBut(36, {static_cast<int>(MapID::ClHydSrc_ClRegion), static_cast<int>(MapID::ClMorSrc_ClRegion)}));
  // The two holes differ. Parameter 0 has a definition but is not listed, and can be made as a
  // temporary component; parameter 20 has no definition at all.
  std::vector<int> pars = allBut(28, {0, 20});
  EXPECT_EQ(ints(m->getPars()), pars);
  EXPECT_TRUE(m->getVars().empty());
  // No output was requested, so this one comes from the flood aggregate alone.
  EXPECT_EQ(m->getOuts(), std::vector<OutputID>{OutputID::flood_tracking});
  EXPECT_TRUE(m->getOutput(OutputID::flood_tracking)->isTracking());
  std::vector<std::string> expected;
  // The names are taken from the definitions in ascending id order, and the message must list them
  // in that same order.
  for (int o = 0; o < 12; ++o) expected.push_back(OutputProps.at(static_cast<OutputID>(o)).name);
  EXPECT_EQ(validNames(*m), expected);
  // Every listed component exists and answers to its own id.
  for (KernelID k : m->getKernels()) EXPECT_EQ(m->getKernel(k)->getID(), k);
  for (DataID d : m->getDats()) EXPECT_EQ(m->getData(d)->getID(), d);
  for (MapID mp : m->getMaps()) EXPECT_EQ(m->getMap(mp)->getID(), mp);
  for (SetID s : m->getSets()) EXPECT_EQ(m->getSet(s)->getID(), s);
  for (ParameterID p : m->getPars()) EXPECT_EQ(m->getParameter(p)->getID(), p);
  for (AggregateID a : m->getAggregates()) EXPECT_EQ(m->getAggregate(a)->getID(), a);
}

TEST(Model, HydraulicsOnly) {
  auto m = created({AggregateID::hydraulics_aggr}, false);
  // Only the aggregate is given; its kernels and, from there on, the sets, maps and parameters are
  // derived. Comparing whole vectors checks their order too.
  EXPECT_EQ(ints(m->getKernels()), (std::vector<int>{0, 3, 13, 15, 21}));
  EXPECT_EQ(m->getSets(), (std::vector<SetID>{SetID::CellsAll, SetID::EdgesAll, SetID::EdgHydWL, SetID::EdgesSWE}));
  EXPECT_EQ(m->getMaps(),
            (std::vector<MapID>{MapID::CellsAll_EdgesAll, MapID::EdgesAll_CellsAll, MapID::EdgHydWL_EdgesAll,
                                MapID::EdgHydWL_CellsAll, MapID::EdgesSWE_EdgesAll, MapID::EdgesSWE_CellsAll}));
  EXPECT_EQ(m->getPars(),
            (std::vector<ParameterID>{ParameterID::CFLnumber, ParameterID::DTmax, ParameterID::MinWaterDepth,
                                      ParameterID::Gravity, ParameterID::MorphStart, ParameterID::SafeMode}));
  EXPECT_TRUE(m->getOuts().empty());
  // Whether data count as solution depends on the model: the bottom elevation is not a solution
  // here, but becomes one in SharedKernelsAppearOnce, where morphology is included.
  EXPECT_TRUE(m->getData(DataID::CellsAll_HydState)->isSolution());
  EXPECT_FALSE(m->getData(DataID::CellsAll_BottomEl)->isSolution());
  // The flux is an optional input of the update kernel, tied to morphology, which this model does
  // not have.
  EXPECT_EQ(m->getKernel(KernelID::Update)->getOptionalData(), std::vector<DataID>{DataID::EdgesAll_FluxesMo});
  EXPECT_EQ(validNames(*m),
            (std::vector<std::string>{"water_surface", "water_depth", "bottom_elevation", "spec_discharge", "delta_z",
                                      "flow_velocity", "flow_velocity_abs"}));
  auto withSetup = created({AggregateID::hydraulics_aggr}, true);
  EXPECT_EQ(withSetup->getSets(), (std::vector<SetID>{SetID::NodesAll, SetID::CellsAll, SetID::EdgesAll,
                                                      SetID::EdgHydWL, SetID::EdgesSWE, SetID::NodeStrg}));
  std::vector<DataID> dats = withSetup->getDats();
  for (DataID d : {DataID::NodesAll_Coordnts, DataID::CellsAll_Topology, DataID::NodeStrg_StrNames})
    EXPECT_NE(std::find(dats.begin(), dats.end(), d), dats.end());
  // Together with the three finds above, this shows that the setup flag brings three more data and
  // no others in number.
  EXPECT_EQ(dats.size(), m->getDats().size() + 3);
}

TEST(Model, SharedKernelsAppearOnce) {
  // The aggregates are given in reverse id order on purpose. The aggregate list keeps the order
  // given, while the kernel list is sorted and holds Update once, even when more than one
  // aggregate uses it.
  auto m = created({AggregateID::morphology_aggr, AggregateID::hydraulics_aggr}, false);
  std::vector<KernelID> k = m->getKernels();
  EXPECT_EQ(std::count(k.begin(), k.end(), KernelID::Update), 1);
  EXPECT_TRUE(std::is_sorted(k.begin(), k.end()));
  EXPECT_EQ(m->getAggregates(), (std::vector<AggregateID>{AggregateID::morphology_aggr, AggregateID::hydraulics_aggr}));
  EXPECT_TRUE(m->getData(DataID::CellsAll_BottomEl)->isSolution());
  auto b = created({AggregateID::hyd_boundary_aggr, AggregateID::mor_boundary_aggr}, false);
  EXPECT_EQ(ints(b->getKernels()), (std::vector<int>{4, 5, 7, 11, 12}));
}

TEST(Model, MorphologyAloneHoldsTheFluxButNotChezy) {
  auto m = created({AggregateID::morphology_aggr}, false);
  std::vector<DataID> d = m->getDats();
  EXPECT_NE(std::find(d.begin(), d.end(), DataID::EdgesAll_FluxesMo), d.end());
  // A result of end() means not found, so this wants the data absent, whereas the check before it
  // wants the flux present.
  EXPECT_EQ(std::find(d.begin(), d.end(), DataID::CellsAll_ChezyCoe), d.end());
}

TEST(Model, FloodAggregateTracksByItself) {
  auto m = created({AggregateID::hydraulics_aggr, AggregateID::hyd_flood_aggr}, false);
  EXPECT_EQ(m->getOuts(), std::vector<OutputID>{OutputID::flood_tracking});
  // Tracking comes with its aggregate and cannot be requested, not even in a model that already
  // holds it.
  std::string const err = failureOf([&] { m->addOutputs({"flood_tracking"}); });
  EXPECT_EQ(err.rfind(" -> output <flood_tracking> cannot be defined", 0), 0u);
  // The refused name stands in the first line of the message between angle brackets. Searching
  // with the arrow and both line ends matches only an entry in the list of valid names.
  EXPECT_EQ(err.find("\n -> flood_tracking\n"), std::string::npos);
}

TEST(Model, AddOutputs) {
  auto hyd = created({AggregateID::hydraulics_aggr}, false);
  // Hydraulics alone does not offer this output; the next model, which adds morphology, accepts
  // it.
  EXPECT_NE(failureOf([&] { hyd->addOutputs({"flow_curvature"}); }).find("valid are:"), std::string::npos);
  auto mor = created({AggregateID::hydraulics_aggr, AggregateID::morphology_aggr}, false);
  mor->addOutputs({"flow_curvature", "delta_z"});
  // Outputs are kept in the order of the request.
  EXPECT_EQ(mor->getOuts(), (std::vector<OutputID>{OutputID::flow_curvature, OutputID::delta_z}));
  api::IOutput* dz = mor->getOutput(OutputID::delta_z);
  // The entry is a column position: column 0 of delta_z is taken from the initial state, and its
  // operation subtracts that from the current value, so 5 and 7 give 2.
  EXPECT_EQ(dz->getInitData(), std::vector<int>{0});
  EXPECT_EQ(dz->getNrDataFunctions(), 1u);
  EXPECT_EQ(dz->getH5Path(), "CellsAll/delta_z");

  // An earlier name of a refused request stays in the model.
  hyd->addOutputs({});
  EXPECT_TRUE(hyd->getOuts().empty());
  // Names are handled one after the other and nothing is undone on failure, so a caller that
  // catches the error has a changed model.
  failureOf([&] { hyd->addOutputs({"water_depth", "nonsense"}); });
  EXPECT_EQ(hyd->getOuts(), std::vector<OutputID>{OutputID::water_depth});
  EXPECT_EQ(hyd->getOutput(OutputID::water_depth)->getDataFunction(0).expression, "$0-$1");
  // Asking again keeps one component and one entry.
  hyd->addOutputs({"water_depth"});
  EXPECT_EQ(hyd->getOuts(), std::vector<OutputID>{OutputID::water_depth});
}

TEST(Model, NodestringOutputsNeedTheBoundaryAggregates) {
  auto m = created({AggregateID::hydraulics_aggr, AggregateID::hyd_boundary_aggr}, false);
  // The hydraulic boundary aggregate is enough for both outputs, including ns_mor_discharge,
  // although no morphology aggregate is present.
  m->addOutputs({"ns_hyd_discharge", "ns_mor_discharge"});
  EXPECT_EQ(m->getOutput(OutputID::ns_hyd_discharge)->getH5Path(), "NodeStrg/ns_hyd_discharge");
  auto h = created({AggregateID::hydraulics_aggr}, false);
  failureOf([&] { h->addOutputs({"ns_hyd_discharge"}); });
}

TEST(Model, LookUpFailures) {
  auto m = created({AggregateID::hydraulics_aggr}, false);
  struct Case {
    std::function<void()> call;
    std::string message;
  };
  // The number in each message is the id's integer value, so HydFlood shows as 23. Look-ups fail
  // with a message rather than return null, and getComponent gives the same message as the
  // specific function. The output cases use an id that is defined but was never added to this
  // model.
  std::vector<Case> const cases = {
      {[&] { m->getKernel(KernelID::HydFlood); }, " -> kernel <23> not found, in file: src/model/Model on line "},
      {[&] { m->getComponent(KernelID::HydFlood); }, " -> kernel <23> not found, in file: src/model/Model"},
      {[&] { m->getData(DataID::CellsAll_FlowCurv); }, " -> data <18> not found, in file: src/model/Model"},
      {[&] { m->getSet(SetID::NodeStrg); }, " -> set <11> not found"},
      {[&] { m->getMap(MapID::CellsAll_NbrCells); }, " -> map <1> not found"},
      {[&] { m->getParameter(ParameterID::RefBottomEl); }, " -> parameter <0> not found"},
      {[&] { m->getVariable(static_cast<VariableID>(0)); }, " -> variable <0> not found"},
      {[&] { m->getOutput(OutputID::water_depth); }, " -> output <1> not found"},
      {[&] { m->getAggregate(AggregateID::hyd_flood_aggr); }, " -> aggregate <11> not found"},
      {[&] { m->defineOutput(OutputID::water_depth); }, " -> output <1> not existing"},
  };
  for (Case const& c : cases) {
    std::string const err = failureOf(c.call);
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
  }
}

TEST(Model, ConstructionFailures) {
  EXPECT_EQ(failureOf([] {
              // The constructor alone must fail; create is not called. Ids 12 and 26 are the first
              // after the last aggregate and the last kernel.
              Model m(std::vector<AggregateID>{static_cast<AggregateID>(12)}, false);
            }).rfind(" -> aggregate <12> not defined, in file: src/model/Model on line ", 0),
            0u);
  EXPECT_EQ(failureOf([] {
              Model m(std::vector<KernelID>{static_cast<KernelID>(26)}, false);
            }).rfind(" -> kernel <26> not defined, in file: src/model/Model on line ", 0),
            0u);
}

TEST(Model, FromKernelsKeepsTheGivenOrder) {
  Model m(std::vector<KernelID>{KernelID::Update, KernelID::TimeStepCalculation}, false);
  m.create();
  // Unlike kernels derived from aggregates, which come out sorted, a kernel list given directly is
  // left as it is.
  EXPECT_EQ(m.getKernels(), (std::vector<KernelID>{KernelID::Update, KernelID::TimeStepCalculation}));
  EXPECT_TRUE(m.getAggregates().empty());
  EXPECT_EQ(m.getKernel(KernelID::Update)->getH5Path(), "CellsAll/Update");
}

TEST(Model, TemporaryComponents) {
  auto m = created({AggregateID::hydraulics_aggr}, false);
  // A copy of the list, taken before any temporary component exists, for the comparison further
  // down.
  std::vector<SetID> const sets = m->getSets();
  // For a component the model already has, the existing object is returned and no second one is
  // made. The cast brings both sides to the same pointer type.
  EXPECT_EQ(m->createTempComponent(SetID::CellsAll), static_cast<api::IBase*>(m->getSet(SetID::CellsAll)));
  api::IBase* first = m->createTempComponent(DataID::NodeStrg_ListSize);
  api::IBase* second = m->createTempComponent(DataID::NodeStrg_ListSize);
  // The first call creates the data, the second must find it again; otherwise each request would
  // add another object.
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->getH5Path(), "NodeStrg/ListSize");
  // The data lie on NodeStrg, a set this model does not list. It is needed for the path above, yet
  // the public set list must stay unchanged.
  EXPECT_EQ(m->getSets(), sets);
  api::IBase* map = m->createTempComponent(MapID::ClHydSrc_ClRegion);
  EXPECT_EQ(map->getH5Path(), "ClHydSrc/ClRegion");
  // Temporary components can be found by the ordinary look-ups afterwards, and so can the target
  // set that was needed for the map.
  EXPECT_EQ(m->getMap(MapID::ClHydSrc_ClRegion)->getSetMapped(), m->getSet(SetID::MatIDRgn));
  EXPECT_EQ(m->createTempComponent(ParameterID::RefBottomEl)->getH5Path(), "Parameters/RefBottomEl");
  EXPECT_EQ(m->createTempComponent(KernelID::HydFlood)->getH5Path(), "CellsAll/HydFlood");
  // Six maps and six parameters are what HydraulicsOnly lists for this aggregate, so the temporary
  // ones are not counted.
  EXPECT_EQ(m->getMaps().size(), 6u);
  EXPECT_EQ(m->getPars().size(), 6u);
}
