#pragma once
#include <string>
#include <vector>

#include "api/IModel.h"

namespace model {

// Turns a model specification into a model, and definition rows into components.
// Everything returned is new and owned by the caller.
class Factory {
 public:
  // "" (or dots only): full model; "<file>.json": command file; "<file>.h5": archive;
  // "a.<id>" / "k.<id>": one aggregate / one kernel. Only the last path component is
  // cut at its dots.
  static api::IModel* createModel(std::string const& specification);
  // The pieces of the file name (last path component) of a model specification, split at
  // its dots; directory names never count.
  static std::vector<std::string> fileNamePieces(std::string const& specification);
  static api::IModel* getModelFromCommandFile(std::string const& file);
  static api::IModel* getModelFromH5File(std::string const& file);
  static api::IModel* getModelFromAggregates(std::vector<AggregateID> const& aggregates, bool const& setupFlag);
  static api::IModel* getModelFromKernels(std::vector<KernelID> const& kernels, bool const& setupFlag);

  static api::IAggregate* createAggregate(AggregateID const& id);
  static api::ISet* createSet(SetID const& id);
  static api::IKernel* createKernel(KernelID const& id, api::ISet* set);
  static api::IData* createData(DataID const& id, api::ISet* set, bool const& solution);
  static api::IMap* createMap(MapID const& id, api::ISet* from, api::ISet* to);
  static api::IParameter* createParameter(ParameterID const& id);
  static api::IVariable* createVariable(VariableID const& id);
  static api::IOutput* createOutput(OutputID const& id, api::ISet* set);
};

}  // namespace model
