/*
 * Describes a parameter by type and size; it takes no set, so Model can create one without making
 * a set first.
 */
#pragma once
#include "api/IParameter.h"
#include "model/Base.h"

namespace model {

class Parameter : public BaseData<ParameterID>, public api::IParameter {
 public:
  // The factory fills the two flags from membership in ParameterSimulation and ParameterSetup.
  Parameter(ParameterID const& id, std::string const& name, std::string const& description, bool const& simulationOnly,
            bool const& setupOnly, DataType const& type, int const& size);
  ~Parameter() override = default;
  std::string getH5Path() override;
  void print() override;
  std::string getType() override;
  bool isSolution() override;
  bool isVariableInTime() override;
  ParameterID getID() override;
};

}  // namespace model
