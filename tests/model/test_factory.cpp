// Model specifications, command files, archives and the factory's failure messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "ModelTestUtil.h"
#include "common/RunProcess.h"
#include "dataio/Archive.h"
#include "dataio/Factory.h"
#include "model/Definitions.h"
#include "model/Factory.h"

using namespace model;
using modeltest::failureOf;
using modeltest::stdoutOf;

namespace {

// A setup command file with the blocks of every aggregate but the flood tracking.
const char* const kCommandFile = R"({
  "SETUP": {"DOMAIN": {"VELMARO_2D": {
    "GEOMETRY": {"STRINGDEF": [{"name": "in"}], "REGIONDEF": [{"name": "r"}]},
    "HYDRAULICS": {"PARAMETER": {"minimum_water_depth": 0.001},
                   "BOUNDARY": {"STANDARD": [{"type": "x"}]},
                   "FRICTION": {"type": "chezy"},
                   "SOURCE": [{"type": "q"}]},
    "MORPHOLOGY": {"BEDLOAD": {"BOUNDARY": {"STANDARD": [{"type": "x"}]},
                               "DIRECTION": {"IKEDA": {"factor": 0.5}}},
                   "BEDMATERIAL": {"FIXED_BED": {"depth": 1}},
                   "INCIPIENT_MOTION": {"type": 1}}
  }}}
})";

// Factory::createModel hands over a raw pointer that the caller must delete, so it is wrapped at
// once. The call runs inside stdoutOf to keep its notices off the test log, and out receives them
// when a test wants to compare them.
std::unique_ptr<api::IModel> build(std::string const& spec, std::string* out = nullptr) {
  api::IModel* m = nullptr;
  std::string const printed = stdoutOf([&] { m = Factory::createModel(spec); });
  if (out) *out = printed;
  return std::unique_ptr<api::IModel>(m);
}

// Turns ids into plain numbers, so that lists can be compared with integer literals and a failed
// check prints readable values.
template <typename ID>
std::vector<int> ints(std::vector<ID> const& ids) {
  std::vector<int> r;
  for (ID const& id : ids) r.push_back(static_cast<int>(id));
  return r;
}

struct TempDir : testing::Test {
  // The testutil:: prefix is needed, because the fixture has the same name as the helper class it
  // holds.
  testutil::TempDir dir{"torrex_model"};
  // Returns the full path, so the result can be passed straight on as a model specification.
  std::string file(std::string const& name, std::string const& text) {
    std::string const path = dir + "/" + name;
    testutil::writeFile(path, text);
    return path;
  }
  // Runs the driver as a process of its own, since the exit status and the standard error of a
  // whole program are what is checked. The driver's path goes in front of the arguments, as the
  // program to start.
  testutil::ProcessResult run(std::vector<std::string> args, std::string const& cwd = "") {
    args.insert(args.begin(), TORREX_MODEL_DRIVER);
    return testutil::runProcess(args, cwd);
  }
};

// Everything a component says about itself, as one comparable text.
std::string describe(api::IBase* c) {
  std::ostringstream s;
  s << c->getName() << "|" << c->getH5Path() << "|" << c->getSize() << "|" << c->isSimulationOnly() << c->isSetupOnly()
    << "|" << c->getDescription();
  // Each cast that succeeds adds the fields of that interface, so one function serves every kind
  // of component. An output, for example, passes several of these casts and collects all their
  // parts.
  if (auto* d = dynamic_cast<api::IBaseData*>(c)) s << "|" << d->getType() << d->isSolution() << d->isVariableInTime();
  // Sets are compared by path, not by pointer, because two models hold separate set objects even
  // when they are equal in content.
  if (auto* b = dynamic_cast<api::IBaseSet*>(c)) s << "|" << b->getSet()->getH5Path();
  if (auto* m = dynamic_cast<api::IMap*>(c)) s << "|" << m->getSetMapped()->getH5Path();
  // Only the number of optional data enters the text, so two kernels with equally many but
  // different optional data would look the same here.
  if (auto* k = dynamic_cast<api::IKernel*>(c)) s << "|" << ints(k->getOptionalData()).size();
  if (auto* o = dynamic_cast<api::IOutput*>(c))
    s << "|" << o->getDataColumns().size() << o->getNrDataFunctions() << o->isTracking();
  return s.str();
}

// The ids select the getComponent overload for their kind. They must exist in both models, as a
// look-up of an absent id fails; callers therefore compare the id lists first.
template <typename ID>
void expectSameComponents(api::IModel& a, api::IModel& b, std::vector<ID> const& ids) {
  for (ID const& id : ids) EXPECT_EQ(describe(a.getComponent(id)), describe(b.getComponent(id)));
}

}  // namespace

TEST(ModelFactory, FullModelFromEmptyOrDots) {
  for (std::string spec : {"", ".", "..."}) {
    std::string out;
    auto m = build(spec, &out);
    EXPECT_EQ(out, " -> composing the full model\n");
    EXPECT_EQ(m->getAggregates().size(), 12u);
    // Topology is setup-only data, which a model holds only when built with the setup flag.
    // Finding it shows that the full model is built with that flag on.
    EXPECT_EQ(m->getData(DataID::CellsAll_Topology)->isSetupOnly(), true);
  }
}

TEST(ModelFactory, SingleAggregateOrKernel) {
  std::string out;
  auto a = build("a.3", &out);
  EXPECT_EQ(out, " -> composing the model for aggregate <3>\n");
  EXPECT_EQ(a->getAggregates(), std::vector<AggregateID>{AggregateID::mor_boundary_aggr});
  // The part after the dot is read as a number, so "03" and "3" both select aggregate 3 and give
  // the same kernels.
  auto leadingZero = build("a.03");
  EXPECT_EQ(ints(leadingZero->getKernels()), ints(a->getKernels()));
  // Without the setup flag the setup-only data stay out.
  EXPECT_EQ(failureOf([&] { a->getData(DataID::NodesAll_Coordnts); }).rfind(" -> data <0> not found", 0), 0u);
}

TEST(ModelFactory, SingleKernel) {
  std::string out;
  auto k = build("k.21", &out);
  EXPECT_EQ(out, " -> composing the model for kernel <21>\n");
  EXPECT_EQ(k->getKernels(), std::vector<KernelID>{KernelID::Update});
  // A model made from a kernel does not report the aggregates that contain it; its aggregate list
  // stays empty.
  EXPECT_TRUE(k->getAggregates().empty());
}

TEST(ModelFactory, ComponentFunctionsReportMissingRows) {
  struct Case {
    std::function<void()> call;
    std::string message;
  };
  // Most of these ids lie just past the last one in use: the full model has aggregates 0 to 11,
  // sets 0 to 20 and kernels 0 to 25. Parameter 20 is instead a hole inside its range. The null
  // sets do no harm, as the definition is looked up first and that look-up fails. The delete only
  // matters if a call should succeed against expectation, when it frees the result.
  std::vector<Case> const cases = {
      {[] { delete Factory::createAggregate(static_cast<AggregateID>(12)); },
       " -> aggregate property definition not found (id = 12), in file: src/model/Factory on line "},
      {[] { delete Factory::createSet(static_cast<SetID>(21)); }, " -> set property definition not found, in file: "},
      {[] { delete Factory::createKernel(static_cast<KernelID>(26), nullptr); },
       " -> kernel property definition not found"},
      {[] { delete Factory::createData(static_cast<DataID>(46), nullptr, false); },
       " -> data property definition not found"},
      {[] { delete Factory::createMap(static_cast<MapID>(36), nullptr, nullptr); },
       " -> map property definition not found"},
      {[] { delete Factory::createParameter(static_cast<ParameterID>(20)); },
       " -> parameter property definition not found"},
      {[] { delete Factory::createVariable(static_cast<VariableID>(0)); },
       " -> variable property definition not found"},
      {[] { delete Factory::createOutput(static_cast<OutputID>(13), nullptr); },
       " -> output property definition not found"},
      {[] { delete Factory::getModelFromAggregates({}, true); },
       " -> no aggregates found...something went wrong with the model definition, in file: src/model/Factory"},
      {[] { delete Factory::getModelFromKernels({}, true); },
       " -> no kernels found...something went wrong with the model definition, in file: src/model/Factory"},
  };
  for (Case const& c : cases) {
    std::string const err = failureOf(c.call);
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
  }
}

TEST(ModelFactory, ComponentFunctionsTakeTheirFlags) {
  // The set is declared first and so destroyed last, after the components that were given its
  // address.
  std::unique_ptr<api::ISet> cells(Factory::createSet(SetID::CellsAll));
  std::unique_ptr<api::IOutput> flood(Factory::createOutput(OutputID::flood_tracking, cells.get()));
  std::unique_ptr<api::IOutput> depth(Factory::createOutput(OutputID::water_depth, cells.get()));
  // No tracking flag is passed to createOutput; it follows from the output's id.
  EXPECT_TRUE(flood->isTracking());
  EXPECT_FALSE(depth->isTracking());
  // The last argument here is false, while the setup-only flag and the type word come from the
  // definition of the data.
  std::unique_ptr<api::IData> topo(Factory::createData(DataID::CellsAll_Topology, cells.get(), false));
  EXPECT_TRUE(topo->isSetupOnly());
  EXPECT_EQ(topo->getType(), "int");
  std::unique_ptr<api::IParameter> inv(Factory::createParameter(ParameterID::InvGravity));
  EXPECT_TRUE(inv->isSimulationOnly());
  std::unique_ptr<api::IKernel> kernel(Factory::createKernel(KernelID::Update, cells.get()));
  // The kernel takes its size from the set, which has not been given one yet.
  EXPECT_EQ(kernel->getSize(), 0);
  EXPECT_EQ(kernel->getDescription(), KernelDescription.at(KernelID::Update));
}

TEST_F(TempDir, CommandFileFindsItsAggregatesInIdOrder) {
  std::string const path = file("model.json", kCommandFile);
  std::string out;
  auto m = build(path, &out);
  // The order follows the ids and not the file: the bedload boundary is written before the fixed
  // bed and after friction, yet friction, id 8, is printed near the end. Ids 4, 10 and 11 are not
  // found in this file, which leaves the gaps in the number list below.
  EXPECT_EQ(out,
            " -> composing the model from the input file\n"
            " -> found aggregate <hydraulics_aggr>\n -> found aggregate <morphology_aggr>\n"
            " -> found aggregate <hyd_boundary_aggr>\n -> found aggregate <mor_boundary_aggr>\n"
            " -> found aggregate <mor_direction_ikeda_aggr>\n -> found aggregate <mor_fixedbed_aggr>\n"
            " -> found aggregate <mor_local_bed_slope>\n -> found aggregate <hyd_friction_aggr>\n"
            " -> found aggregate <hyd_source_aggr>\n");
  EXPECT_EQ(ints(m->getAggregates()), (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8, 9}));
  // Outputs do not come from the command file's blocks here; apart from flood tracking, which its
  // own aggregate brings, they have to be requested through addOutputs.
  EXPECT_TRUE(m->getOuts().empty());
}

TEST_F(TempDir, BoundaryNeedsTheStringDefinitions) {
  // The boundary block is filled, but there is no STRINGDEF beside it, so hyd_boundary_aggr must
  // not be added.
  std::string const path = file("model.json", R"({"SETUP": {"DOMAIN": {"VELMARO_2D": {"HYDRAULICS": {
      "PARAMETER": {"a": 1}, "BOUNDARY": {"STANDARD": [1]}}}}}})");
  auto m = build(path);
  EXPECT_EQ(m->getAggregates(), std::vector<AggregateID>{AggregateID::hydraulics_aggr});
}

TEST_F(TempDir, StringDefinitionsAloneBringTheNodestringStates) {
  // A cross section without any boundary still reports its discharge and level.
  std::string const path = file("model.json", R"({"SETUP": {"DOMAIN": {"VELMARO_2D": {"HYDRAULICS": {
      "PARAMETER": {"a": 1}}, "GEOMETRY": {"STRINGDEF": [{"name": "section"}]}}}}})");
  auto m = build(path);
  EXPECT_EQ(m->getAggregates(),
            (std::vector<AggregateID>{AggregateID::hydraulics_aggr, AggregateID::hyd_boundary_aggr}));
  std::vector<KernelID> const kernels = m->getKernels();
  // The aggregate matters for this kernel, which computes the nodestring states; checking the
  // kernel list as well shows that the aggregate really brought it in.
  EXPECT_NE(std::find(kernels.begin(), kernels.end(), KernelID::NodeStringStateCalc), kernels.end());
}

TEST_F(TempDir, DottedDirectoryAndAJsonFileNamedLikeAnAggregate) {
  // The dot in the directory name must not make the path look like the short form "a.<id>". The
  // directory is asserted because writing the file below depends on it.
  std::string const sub = dir + "/a.b";
  ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
  testutil::writeFile(sub + "/model.json", kCommandFile);
  EXPECT_EQ(build(sub + "/model.json")->getAggregates().size(), 9u);
  // The specification is the full path ending in "/a.json", so it must be read as a command file
  // and not as aggregate "json".
  EXPECT_EQ(build(file("a.json", kCommandFile))->getAggregates().size(), 9u);
}

TEST_F(TempDir, ArchiveRebuildsTheSameModel) {
  std::string const path = file("model.json", kCommandFile);
  auto fromFile = build(path);
  std::string const h5 = dir + "/setup.h5";
  {
    // The writer and reader live only inside this block, so the writer is destroyed before build
    // opens the same archive for reading.
    std::unique_ptr<api::ICommandFileReader> reader(dataio::Factory::createCommandFileReader(path));
    std::unique_ptr<api::IH5Writer> writer(dataio::Factory::createH5Writer(h5));
    dataio::Archive::addModel(writer.get(), reader->getHash());
  }
  std::string out;
  auto fromArchive = build(h5, &out);
  EXPECT_EQ(out.rfind(" -> composing the model from archive\n -> found aggregate <hydraulics_aggr>\n", 0), 0u);
  // These are assertions that stop the test, because the component comparison below looks up the
  // ids of one model in the other and needs equal lists.
  ASSERT_EQ(fromArchive->getAggregates(), fromFile->getAggregates());
  ASSERT_EQ(fromArchive->getKernels(), fromFile->getKernels());
  ASSERT_EQ(fromArchive->getSets(), fromFile->getSets());
  ASSERT_EQ(fromArchive->getDats(), fromFile->getDats());
  ASSERT_EQ(fromArchive->getMaps(), fromFile->getMaps());
  ASSERT_EQ(fromArchive->getPars(), fromFile->getPars());
  ASSERT_EQ(fromArchive->getOuts(), fromFile->getOuts());
  expectSameComponents(*fromFile, *fromArchive, fromFile->getAggregates());
  expectSameComponents(*fromFile, *fromArchive, fromFile->getKernels());
  expectSameComponents(*fromFile, *fromArchive, fromFile->getSets());
  expectSameComponents(*fromFile, *fromArchive, fromFile->getDats());
  expectSameComponents(*fromFile, *fromArchive, fromFile->getMaps());
  expectSameComponents(*fromFile, *fromArchive, fromFile->getPars());
  // Both output lists are still empty at this point, so the comparison above says little about
  // outputs. The same two are added to each model to compare real output components.
  fromFile->addOutputs({"water_depth", "flow_velocity"});
  fromArchive->addOutputs({"water_depth", "flow_velocity"});
  expectSameComponents(*fromFile, *fromArchive, fromFile->getOuts());
}

TEST_F(TempDir, ProgramsEndWithStatusOneOnModelErrors) {
  // This is valid JSON with an empty domain. It passes the recognition of the specification and
  // fails only later, when no aggregate has been found.
  std::string const empty = file("empty.json", R"({"SETUP": {"DOMAIN": {}}})");
  std::string const good = file("model.json", kCommandFile);
  struct Case {
    std::vector<std::string> args;
    std::string err;  // what standard error must start with
  };
  // The cases fall into three groups. "a.12" and "k.26" have the right form but an id past the
  // last one. The next eight are not recognised as any kind of specification: an upper-case
  // extension, a sign, letters or nothing after the dot, an unknown letter and a second dot all
  // end there. The last two are read as command files and fail on their content; water_depth in
  // the final case is accepted before friction is refused.
  std::vector<Case> const cases = {
      {{"-f", "a.12"}, " -> aggregate <12> not defined, in file: src/model/Model on line "},
      {{"-f", "k.26"}, " -> kernel <26> not defined, in file: src/model/Model on line "},
      {{"-f", "model"}, " -> no model definition found\n"},
      {{"-f", "model.JSON"}, " -> no model definition found\n"},
      {{"-f", "run.v2.json"}, " -> no model definition found\n"},
      {{"-f", "a.-1"}, " -> no model definition found\n"},
      {{"-f", "a.x"}, " -> no model definition found\n"},
      {{"-f", "a."}, " -> no model definition found\n"},
      {{"-f", "b.3"}, " -> no model definition found\n"},
      {{"-f", "k.1.2"}, " -> no model definition found\n"},
      {{"-f", empty},
       " -> no aggregates found...something went wrong with the model definition, in file: src/model/Factory"},
      {{"-f", good, "-u", "water_depth,friction"},
       " -> output <friction> cannot be defined within this model setup, valid are:\n -> water_surface\n"},
  };
  for (Case const& c : cases) {
    testutil::ProcessResult const r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.args[1];
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << c.args[1] << ": " << r.err;
  }
  testutil::ProcessResult const r = run({"-f", "a.12"});
  // The notice is printed before the id is checked, so it appears on standard output even though
  // the run fails. It is searched for anywhere, as the program may print other lines before it.
  EXPECT_NE(r.out.find(" -> composing the model for aggregate <12>\n"), std::string::npos);
  // 99999999999 does not fit a 32-bit int, whose largest value is 2147483647.
  testutil::ProcessResult const big = run({"-f", "a.99999999999"});
  EXPECT_EQ(big.status, 1);
  // An id too long for an id names itself instead of the conversion that failed.
  EXPECT_EQ(big.err.rfind(" -> aggregate <99999999999> not defined", 0), 0u) << big.err;
}

TEST_F(TempDir, RelativeCommandFileFromTheWorkingDirectory) {
  // The returned path is not needed: the program is started inside the directory and finds the
  // file through the relative "./model.json".
  file("model.json", kCommandFile);
  testutil::ProcessResult const r = run({"-f", "./model.json", "-u", "water_depth,delta_z"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(" -> composing the model from the input file\n"), std::string::npos);
}
