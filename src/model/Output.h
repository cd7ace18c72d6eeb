/*
 * Describes a quantity derived from data: its place comes from BaseSet, its type from BaseData,
 * and its columns and operations from define().
 */
#pragma once
#include <utility>
#include <vector>

#include "api/IOutput.h"
#include "model/Base.h"

namespace model {

class Output : public BaseData<OutputID>, public BaseSet<OutputID>, public api::IOutput {
 public:
  Output(OutputID const& id, std::string const& name, std::string const& description, DataType const& type,
         api::ISet* set, int const& size, bool const& tracking);
  ~Output() override = default;
  std::string getH5Path() override;
  void print() override;
  std::string getType() override;
  bool isSolution() override;
  bool isVariableInTime() override;
  OutputID getID() override;
  api::ISet* getSet() override;
  std::vector<int> getDimension() override;
  // Replaces both lists together; the number of operations, or of columns when there are none,
  // must equal the size.
  void define(std::vector<std::pair<DataID, int>> const& coldats, std::vector<OutputOperation> const& funcs) override;
  std::vector<DataID> getData() override;
  std::vector<std::pair<DataID, int>> getDataColumns() override;
  unsigned int getNrDataFunctions() override;
  OutputOperation getDataFunction(int const& i) override;
  std::vector<int> getInitData() override;
  bool isTracking() override;

 private:
  // Order and repeats matter: getInitData() returns positions in this list.
  std::vector<std::pair<DataID, int>> dataColumns;
  // Empty means that each component is one column.
  std::vector<OutputOperation> dataFunctions;
  bool tracking;
};

}  // namespace model
