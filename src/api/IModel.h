/*
 * Gives access to a run's components by kind. The list getters return the IDs of one kind, and
 * each ID then fetches its component, either through the getter typed for that kind or as a plain
 * IBase through getComponent. Callers hold raw pointers that they must not delete, and that must
 * not be used once the model is gone.
 */
#pragma once
#include <string>
#include <vector>

#include "api/IAggregate.h"
#include "api/IBase.h"
#include "api/IData.h"
#include "api/IKernel.h"
#include "api/IMap.h"
#include "api/IOutput.h"
#include "api/IParameter.h"
#include "api/ISet.h"
#include "api/IVariable.h"
#include "api/ModelIDs.h"

namespace api {

// The assembled model of one run. It owns every component it hands out.
class IModel {
 public:
  virtual ~IModel() = default;

  virtual void create() = 0;
  virtual void addOutputs(std::vector<std::string> const& names) = 0;

  // The ID lists are returned by value, so a list already fetched does not follow later changes to
  // the model.
  virtual std::vector<model::AggregateID> getAggregates() = 0;
  virtual std::vector<model::KernelID> getKernels() = 0;
  virtual std::vector<model::SetID> getSets() = 0;
  virtual std::vector<model::MapID> getMaps() = 0;
  virtual std::vector<model::DataID> getDats() = 0;
  virtual std::vector<model::ParameterID> getPars() = 0;
  virtual std::vector<model::VariableID> getVars() = 0;
  virtual std::vector<model::OutputID> getOuts() = 0;

  virtual IAggregate* getAggregate(model::AggregateID const& id) = 0;
  virtual IKernel* getKernel(model::KernelID const& id) = 0;
  virtual ISet* getSet(model::SetID const& id) = 0;
  virtual IData* getData(model::DataID const& id) = 0;
  virtual IMap* getMap(model::MapID const& id) = 0;
  virtual IParameter* getParameter(model::ParameterID const& id) = 0;
  virtual IVariable* getVariable(model::VariableID const& id) = 0;
  virtual IOutput* getOutput(model::OutputID const& id) = 0;

  // The ID's type picks the overload, so code templated on the ID type can treat all eight kinds
  // alike. IBase is a virtual base, so getting back to IData or another kind takes a dynamic_cast;
  // static_cast does not compile.
  virtual IBase* getComponent(model::AggregateID const& id) = 0;
  virtual IBase* getComponent(model::KernelID const& id) = 0;
  virtual IBase* getComponent(model::SetID const& id) = 0;
  virtual IBase* getComponent(model::DataID const& id) = 0;
  virtual IBase* getComponent(model::MapID const& id) = 0;
  virtual IBase* getComponent(model::ParameterID const& id) = 0;
  virtual IBase* getComponent(model::VariableID const& id) = 0;
  virtual IBase* getComponent(model::OutputID const& id) = 0;

  // A component outside the model's lists (for setup contents that need one).
  virtual IBase* createTempComponent(model::KernelID const& id) = 0;
  virtual IBase* createTempComponent(model::SetID const& id) = 0;
  virtual IBase* createTempComponent(model::DataID const& id) = 0;
  virtual IBase* createTempComponent(model::MapID const& id) = 0;
  // Aggregates, variables and outputs have no temporary form.
  virtual IBase* createTempComponent(model::ParameterID const& id) = 0;
};

}  // namespace api
