/*
 * Declares the component that has both an element type and a set. BaseData answers for type and
 * change in time, BaseSet for path, set and dimension, and both share one virtual Base.
 */
#pragma once
#include "api/IData.h"
#include "model/Base.h"

namespace model {

class Data : public BaseData<DataID>, public BaseSet<DataID>, public api::IData {
 public:
  Data(DataID const& id, std::string const& name, std::string const& description, bool const& simulationOnly,
       bool const& setupOnly, DataType const& type, api::ISet* set, int const& size, bool const& solution);
  ~Data() override = default;
  std::string getH5Path() override;
  void print() override;
  std::string getType() override;
  bool isSolution() override;
  bool isVariableInTime() override;
  DataID getID() override;
  api::ISet* getSet() override;
  std::vector<int> getDimension() override;
};

}  // namespace model
