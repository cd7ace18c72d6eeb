#pragma once
#include <utility>
#include <vector>

#include "api/IBaseData.h"
#include "api/IBaseSet.h"
#include "api/ModelIDs.h"
#include "api/OutputOperation.h"

namespace api {

// An output quantity: each component is one data column, or one operation over columns.
class IOutput : public IBaseData, public IBaseSet {
 public:
  ~IOutput() override = default;
  virtual model::OutputID getID() = 0;
  virtual void define(std::vector<std::pair<model::DataID, int>> const& coldats,
                      std::vector<model::OutputOperation> const& funcs) = 0;
  // Data arrays the columns read, ascending, each once.
  virtual std::vector<model::DataID> getData() = 0;
  virtual std::vector<std::pair<model::DataID, int>> getDataColumns() = 0;
  virtual unsigned int getNrDataFunctions() = 0;
  virtual model::OutputOperation getDataFunction(int const& i) = 0;
  // Positions of columns that a later column repeats: those are read at the initial state.
  virtual std::vector<int> getInitData() = 0;
  virtual bool isTracking() = 0;
};

}  // namespace api
