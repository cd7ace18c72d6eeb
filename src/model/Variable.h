/*
 * Declares a concrete class that joins the BaseData template, instantiated for VariableID, to the
 * api::IVariable interface, with queries for its H5 path, type, identity, solution role and time
 * dependence.
 */
#pragma once
#include "api/IVariable.h"
#include "model/Base.h"

namespace model {

class Variable : public BaseData<VariableID>, public api::IVariable {
 public:
  Variable(VariableID const& id, std::string const& name, std::string const& description, bool const& simulationOnly,
           DataType const& type, int const& size);
  ~Variable() override = default;
  std::string getH5Path() override;
  void print() override;
  std::string getType() override;
  bool isSolution() override;
  bool isVariableInTime() override;
  VariableID getID() override;
};

}  // namespace model
