/*
 * Builds a model in two stages. The constructors expand aggregates to kernels, and kernels to
 * data, maps, parameters, variables and sets, working on ids alone and checking that the relation
 * tables fit together. create() then makes one component per id and stores it in the map of its
 * kind, which owns it until the destructor runs. After that, addOutputs can add outputs that the
 * present data allow, the getters look components up, and createTempComponent adds single ones on
 * demand. Sets are built before the components that point to them and deleted after them.
 */
#include "model/Model.h"

#include <algorithm>
#include <iostream>

#include "frame/Check.h"
#include "frame/SortVector.h"
#include "model/Definitions.h"
#include "model/Factory.h"
#include "model/ListSearch.h"
#include "model/Relations.h"

namespace model {

namespace {

// Appends the row of every key found in the table, in key order of `keys`.
template <typename Key, typename Value>
void appendRows(std::vector<Key> const& keys, std::map<Key, std::vector<Value>> const& table,
                std::vector<Value>* list) {
  // A key without a row adds nothing. Rows of different keys may share entries, so the callers
  // pass the list through sortVector afterwards.
  for (Key const& key : keys) {
    auto const row = table.find(key);
    if (row != table.end()) list->insert(list->end(), row->second.begin(), row->second.end());
  }
}

template <typename Components>
void deleteAll(Components* components) {
  for (auto& entry : *components) delete entry.second;
  components->clear();
}

bool hasIndirectionMap(SetID const& from, SetID const& to) {
  // Direction counts: a row (A, B) links A to B but says nothing for B to A. The whole table is
  // searched, not just the maps a kernel lists.
  for (auto const& row : Map2Sets)
    if (row.second.first == from && row.second.second == to) return true;
  return false;
}

bool dataPresent(std::vector<std::pair<DataID, int>> const& columns, std::vector<DataID> const& data) {
  // Only the data id of a column matters here, not the int paired with it; an empty column list
  // counts as present.
  for (auto const& column : columns)
    if (!contains(data, column.first)) return false;
  return true;
}

}  // namespace

Model::Model(std::vector<AggregateID> const& aggregateList, bool setupFlag) {
  for (AggregateID const& a : aggregateList)
    TORREX_CHECK(AggregateDescription.count(a) == 1, "aggregate <", a, "> not defined");
  aggregates = aggregateList;
  appendRows(aggregates, Aggregate2Kernels, &kernels);
  sortVector(&kernels);
  init(setupFlag);
}

Model::Model(std::vector<KernelID> const& kernelList, bool setupFlag) {
  for (KernelID const& k : kernelList) TORREX_CHECK(KernelDescription.count(k) == 1, "kernel <", k, "> not defined");
  // aggregates stays empty on this path, so create() makes none.
  kernels = kernelList;
  init(setupFlag);
}

void Model::init(bool setupFlag) {
  appendRows(kernels, Kernel2Data, &dats);
  sortVector(&dats);
  appendRows(kernels, Kernel2Maps, &maps);
  sortVector(&maps);
  appendRows(kernels, Kernel2Parameters, &pars);
  sortVector(&pars);
  appendRows(kernels, Kernel2Variables, &vars);
  sortVector(&vars);

  // Collects the sets a kernel touches: its own, both ends of its maps and those of its data.
  // create() later fetches them with sMap.at(), which raises out_of_range for one left out.
  for (KernelID const& k : kernels) {
    auto const kernelSet = Kernel2Set.find(k);
    TORREX_CHECK(kernelSet != Kernel2Set.end(), "no set defined for kernel <", k, ">");
    sets.push_back(kernelSet->second);
    auto const mapRow = Kernel2Maps.find(k);
    if (mapRow != Kernel2Maps.end()) {
      for (MapID const& m : mapRow->second) {
        auto const mapSets = Map2Sets.find(m);
        TORREX_CHECK(mapSets != Map2Sets.end(), "no set defined for map <", m, ">");
        sets.push_back(mapSets->second.first);
        sets.push_back(mapSets->second.second);
      }
    }
    auto const dataRow = Kernel2Data.find(k);
    if (dataRow != Kernel2Data.end()) {
      for (DataID const& d : dataRow->second) {
        auto const dataSet = Data2Set.find(d);
        TORREX_CHECK(dataSet != Data2Set.end(), "no set defined for data <", d, ">");
        sets.push_back(dataSet->second);
        // A kernel reaches data on another set only through a map from its own set.
        if (dataSet->second != kernelSet->second)
          TORREX_CHECK(hasIndirectionMap(kernelSet->second, dataSet->second), "no indirection map defined from set <",
                       kernelSet->second, "> to set <", dataSet->second, ">");
      }
    }
  }

  // Setup data bring their sets along; they are added without regard to a kernel, so no map is
  // looked for.
  if (setupFlag) {
    for (DataID const& d : DataSetup) {
      auto const dataSet = Data2Set.find(d);
      TORREX_CHECK(dataSet != Data2Set.end(), "no set defined for data <", d, ">");
      sets.push_back(dataSet->second);
      dats.push_back(d);
    }
    pars.insert(pars.end(), ParameterSetup.begin(), ParameterSetup.end());
  }
  // sets is sorted for the first time here; dats and pars again, because setup rows were appended
  // after their first sort.
  sortVector(&sets);
  sortVector(&dats);
  sortVector(&pars);

  // A tracked output joins by itself once all its data are in the model.
  for (OutputID const& o : OutputTracking) {
    auto const columns = Output2DataColumns.find(o);
    TORREX_CHECK(columns != Output2DataColumns.end(), "no data defined for output <", o, ">");
    // Decided last, since setup data can complete the columns: an output over data 3 and 8 joins
    // only when both are in dats.
    if (dataPresent(columns->second, dats)) outs.push_back(o);
  }
}

// Call once per model: a second call would overwrite the pointers in the maps and lose the
// components they owned. For the same reason each id must occur once in its list.
void Model::create() {
  for (AggregateID const& a : aggregates) aMap[a] = Factory::createAggregate(a);
  for (SetID const& s : sets) sMap[s] = Factory::createSet(s);
  // Solution data are collected over all kernels before the first data component is made, because
  // createData takes the flag as an argument.
  std::vector<DataID> solutions;
  for (KernelID const& k : kernels) {
    auto const solution = Kernel2SolutionData.find(k);
    if (solution != Kernel2SolutionData.end()) solutions.push_back(solution->second);
    api::IKernel* kernel = Factory::createKernel(k, sMap.at(Kernel2Set.at(k)));
    kMap[k] = kernel;
    auto const optional = Kernel2OptionalData.find(k);
    if (optional != Kernel2OptionalData.end()) kernel->setOptionalData(optional->second);
  }
  sortVector(&solutions);
  for (DataID const& d : dats) dMap[d] = Factory::createData(d, sMap.at(Data2Set.at(d)), contains(solutions, d));
  for (MapID const& m : maps) {
    auto const& mapSets = Map2Sets.at(m);
    mMap[m] = Factory::createMap(m, sMap.at(mapSets.first), sMap.at(mapSets.second));
  }
  for (ParameterID const& p : pars) pMap[p] = Factory::createParameter(p);
  for (VariableID const& v : vars) vMap[v] = Factory::createVariable(v);
  for (OutputID const& o : outs) {
    oMap[o] = Factory::createOutput(o, sMap.at(Output2Set.at(o)));
    defineOutput(o);
  }
}

void Model::defineOutput(OutputID const& id) {
  auto const output = oMap.find(id);
  TORREX_CHECK(output != oMap.end() && output->second != nullptr, "output <", id, "> not existing");
  auto const operations = Output2Operations.find(id);
  // No row in Output2Operations gives an empty list, which Output::define reads as one column per
  // component.
  std::vector<OutputOperation> const funcs =
      operations == Output2Operations.end() ? std::vector<OutputOperation>() : operations->second;
  output->second->define(Output2DataColumns.at(id), funcs);
}

void Model::addOutputs(std::vector<std::string> const& names) {
  std::map<std::string, OutputID> byName;
  for (auto const& row : OutputProps) byName[row.second.name] = row.first;

  // Valid are untracked outputs whose set and data have components. Presence is read from sMap and
  // dMap, not from the id lists, so create() must have run.
  std::vector<std::string> valid;
  std::vector<DataID> present;
  for (auto const& entry : dMap) present.push_back(entry.first);
  for (auto const& row : Output2Set) {
    OutputID const o = row.first;
    if (contains(OutputTracking, o) || sMap.count(row.second) == 0) continue;
    auto const columns = Output2DataColumns.find(o);
    TORREX_CHECK(columns != Output2DataColumns.end(), "no data defined for output <", o, ">");
    if (dataPresent(columns->second, present)) valid.push_back(OutputProps.at(o).name);
  }

  for (std::string const& name : names) {
    // Names are handled in order, so those before a refused one stay in the model. A tracked
    // output is refused by name even when it is already present.
    if (!contains(valid, name)) {
      std::cerr << " -> output <" << name << "> cannot be defined within this model setup, valid are:\n";
      for (std::string const& v : valid) std::cerr << " -> " << v << "\n";
      std::cerr << " -> " << std::endl;
      throw BaseException();
    }
    OutputID const id = byName.at(name);
    // A name asked for again keeps the output it already has: one component per output.
    if (oMap.count(id) != 0) continue;
    oMap[id] = Factory::createOutput(id, sMap.at(Output2Set.at(id)));
    defineOutput(id);
    // Appended without sorting: requested outputs follow the tracked ones in the order asked for.
    outs.push_back(id);
  }
}

// These return copies of the id lists. Components made by createTempComponent are found by the
// look-ups but don't appear here.
std::vector<AggregateID> Model::getAggregates() { return aggregates; }
std::vector<KernelID> Model::getKernels() { return kernels; }
std::vector<SetID> Model::getSets() { return sets; }
std::vector<MapID> Model::getMaps() { return maps; }
std::vector<DataID> Model::getDats() { return dats; }
std::vector<ParameterID> Model::getPars() { return pars; }
std::vector<VariableID> Model::getVars() { return vars; }
std::vector<OutputID> Model::getOuts() { return outs; }

// Look-ups: the kind's word, the id and "> not found" when the model lacks the component.
#define TORREX_MODEL_GETTER(Interface, Getter, ID, table, word)                                   \
  api::Interface* Model::Getter(ID const& id) {                                                   \
    auto const entry = table.find(id);                                                            \
    TORREX_CHECK(entry != table.end() && entry->second != nullptr, word " <", id, "> not found"); \
    return entry->second;                                                                         \
  }                                                                                               \
  api::IBase* Model::getComponent(ID const& id) { return this->Getter(id); }

// Each line defines the typed getter and the matching getComponent overload. find() is used
// because operator[] would insert a null entry on a miss.
TORREX_MODEL_GETTER(IAggregate, getAggregate, AggregateID, aMap, "aggregate")
TORREX_MODEL_GETTER(IKernel, getKernel, KernelID, kMap, "kernel")
TORREX_MODEL_GETTER(ISet, getSet, SetID, sMap, "set")
TORREX_MODEL_GETTER(IData, getData, DataID, dMap, "data")
TORREX_MODEL_GETTER(IMap, getMap, MapID, mMap, "map")
TORREX_MODEL_GETTER(IParameter, getParameter, ParameterID, pMap, "parameter")
TORREX_MODEL_GETTER(IVariable, getVariable, VariableID, vMap, "variable")
TORREX_MODEL_GETTER(IOutput, getOutput, OutputID, oMap, "output")
#undef TORREX_MODEL_GETTER

api::ISet* Model::tempSet(SetID const& id) {
  // An existing set is reused, so components on it share one pointer; a new one is owned by sMap
  // like the rest.
  if (sMap.count(id) == 0) sMap[id] = Factory::createSet(id);
  return sMap.at(id);
}

api::IBase* Model::createTempComponent(SetID const& id) {
  tempSet(id);
  return getSet(id);
}

api::IBase* Model::createTempComponent(KernelID const& id) {
  // Kernel2Set.at raises out_of_range for an id without a set. The set has to exist first because
  // createKernel takes its pointer.
  api::ISet* set = tempSet(Kernel2Set.at(id));
  if (kMap.count(id) == 0) kMap[id] = Factory::createKernel(id, set);
  return getKernel(id);
}

api::IBase* Model::createTempComponent(DataID const& id) {
  api::ISet* set = tempSet(Data2Set.at(id));
  // Data made here are not flagged as solution; data already in the model are returned with the
  // flag they have.
  if (dMap.count(id) == 0) dMap[id] = Factory::createData(id, set, false);
  return getData(id);
}

api::IBase* Model::createTempComponent(MapID const& id) {
  auto const& mapSets = Map2Sets.at(id);
  api::ISet* from = tempSet(mapSets.first);
  api::ISet* to = tempSet(mapSets.second);
  if (mMap.count(id) == 0) mMap[id] = Factory::createMap(id, from, to);
  return getMap(id);
}

api::IBase* Model::createTempComponent(ParameterID const& id) {
  if (pMap.count(id) == 0) pMap[id] = Factory::createParameter(id);
  return getParameter(id);
}

std::vector<AggregateID> Model::getFullModel() {
  std::vector<AggregateID> all;
  for (auto const& row : AggregateDescription) all.push_back(row.first);
  return all;
}

Model::~Model() {
  // Everything that refers to a set goes before the sets.
  deleteAll(&aMap);
  deleteAll(&pMap);
  deleteAll(&vMap);
  deleteAll(&oMap);
  deleteAll(&kMap);
  deleteAll(&dMap);
  deleteAll(&mMap);
  deleteAll(&sMap);
}

}  // namespace model
