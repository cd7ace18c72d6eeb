/*
 * Holds a model twice over: as id lists filled by the constructors, and as maps from id to
 * component filled by create(). Relations are settled on the lists first; look-ups then work on
 * the maps. The raw pointers in the maps are owned here, and callers borrow them for the model's
 * lifetime.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "api/IModel.h"

namespace model {

// The model of one run: derives every component from its aggregates (or kernels)
// through the relation tables, checks the derivation, and owns the components.
class Model : public api::IModel {
 public:
  // The bool is the setup flag: set, the setup-only data and parameters join the model.
  Model(std::vector<AggregateID> const& aggregates, bool setupFlag);
  Model(std::vector<KernelID> const& kernels, bool setupFlag);
  ~Model() override;
  // A copy would hold the same raw pointers, and both destructors would delete them.
  Model(Model const&) = delete;
  Model& operator=(Model const&) = delete;

  // Look-ups of the derived components fail until this has filled the maps.
  void create() override;
  void addOutputs(std::vector<std::string> const& names) override;

  std::vector<AggregateID> getAggregates() override;
  std::vector<KernelID> getKernels() override;
  std::vector<SetID> getSets() override;
  std::vector<MapID> getMaps() override;
  std::vector<DataID> getDats() override;
  std::vector<ParameterID> getPars() override;
  std::vector<VariableID> getVars() override;
  std::vector<OutputID> getOuts() override;

  api::IAggregate* getAggregate(AggregateID const& id) override;
  api::IKernel* getKernel(KernelID const& id) override;
  api::ISet* getSet(SetID const& id) override;
  api::IData* getData(DataID const& id) override;
  api::IMap* getMap(MapID const& id) override;
  api::IParameter* getParameter(ParameterID const& id) override;
  api::IVariable* getVariable(VariableID const& id) override;
  api::IOutput* getOutput(OutputID const& id) override;

  // Overloads on the id type let generic code ask for any kind of component under one name; each
  // forwards to the typed getter.
  api::IBase* getComponent(AggregateID const& id) override;
  api::IBase* getComponent(KernelID const& id) override;
  api::IBase* getComponent(SetID const& id) override;
  api::IBase* getComponent(DataID const& id) override;
  api::IBase* getComponent(MapID const& id) override;
  api::IBase* getComponent(ParameterID const& id) override;
  api::IBase* getComponent(VariableID const& id) override;
  api::IBase* getComponent(OutputID const& id) override;

  // Returns the component with this id, first making it and the sets it needs if the model has
  // none; the model owns the result.
  api::IBase* createTempComponent(KernelID const& id) override;
  api::IBase* createTempComponent(SetID const& id) override;
  api::IBase* createTempComponent(DataID const& id) override;
  api::IBase* createTempComponent(MapID const& id) override;
  api::IBase* createTempComponent(ParameterID const& id) override;

  // The output must already be in oMap; its columns and operations come from the tables.
  void defineOutput(OutputID const& id);
  static std::vector<AggregateID> getFullModel();

 private:
  void init(bool setupFlag);
  api::ISet* tempSet(SetID const& id);

  std::vector<AggregateID> aggregates;
  std::vector<KernelID> kernels;
  std::vector<SetID> sets;
  std::vector<MapID> maps;
  std::vector<DataID> dats;
  std::vector<ParameterID> pars;
  std::vector<VariableID> vars;
  // Grows in addOutputs; the other lists stay as the constructor left them.
  std::vector<OutputID> outs;

  std::map<AggregateID, api::IAggregate*> aMap;
  std::map<KernelID, api::IKernel*> kMap;
  // Kernels, data, maps and outputs are built with pointers to these sets, so the destructor
  // deletes the sets last.
  std::map<SetID, api::ISet*> sMap;
  std::map<DataID, api::IData*> dMap;
  std::map<MapID, api::IMap*> mMap;
  std::map<ParameterID, api::IParameter*> pMap;
  std::map<VariableID, api::IVariable*> vMap;
  std::map<OutputID, api::IOutput*> oMap;
};

}  // namespace model
