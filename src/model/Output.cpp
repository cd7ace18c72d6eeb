/*
 * Implements an output as a quantity on a set, computed from data columns. The constructor leaves
 * it without columns; define() has to follow, as Model does right after creating one, before the
 * column and operation queries have anything to give.
 */
#include "model/Output.h"

#include <cstdio>
#include <stdexcept>

#include "frame/Check.h"
#include "frame/SortVector.h"

namespace model {

// Base<OutputID> is a virtual base shared by BaseData and BaseSet, so this class has to initialise
// it itself.
Output::Output(OutputID const& id, std::string const& name, std::string const& description, DataType const& type,
               api::ISet* set, int const& size, bool const& tracking)
    : Base<OutputID>(id, name, size, description, false, false),
      BaseData<OutputID>(id, name, size, description, false, false, type, false),
      BaseSet<OutputID>(id, name, size, description, set),
      tracking(tracking) {}

std::string Output::getH5Path() { return BaseSet<OutputID>::getH5Path(); }

void Output::print() {
  std::printf("Output: %s (dtype=%s)\n", getH5Path().c_str(), getType().c_str());
  std::vector<int> const dim = getDimension();
  std::printf(" -> with dimension (%i/%i)\n", dim[0], dim[1]);
}

std::string Output::getType() { return BaseData<OutputID>::getType(); }
bool Output::isSolution() { return false; }
bool Output::isVariableInTime() { return false; }
OutputID Output::getID() { return Base<OutputID>::getID(); }
api::ISet* Output::getSet() { return BaseSet<OutputID>::getSet(); }
std::vector<int> Output::getDimension() { return BaseSet<OutputID>::getDimension(); }

void Output::define(std::vector<std::pair<DataID, int>> const& coldats, std::vector<OutputOperation> const& funcs) {
  // With operations, each component is one operation over any number of columns;
  // without, each component is one column.
  if (!funcs.empty()) {
    TORREX_CHECK((int)funcs.size() == this->getSize(), "number of functions must match the output size,");
  } else {
    TORREX_CHECK((int)coldats.size() == this->getSize(), "number of data columns do not match the output size");
  }
  dataColumns = coldats;
  dataFunctions = funcs;
}

std::vector<DataID> Output::getData() {
  std::vector<DataID> ids;
  for (auto const& column : dataColumns) ids.push_back(column.first);
  // The column order is lost here; use getDataColumns() where the position matters.
  sortVector(&ids);
  return ids;
}

std::vector<std::pair<DataID, int>> Output::getDataColumns() { return dataColumns; }

unsigned int Output::getNrDataFunctions() { return static_cast<unsigned int>(dataFunctions.size()); }

OutputOperation Output::getDataFunction(int const& i) {
  // The cast below would turn -1 into a huge index; this gives a clearer message. at() refuses an
  // i at or past the size, hence every i when no operations are set.
  if (i < 0) throw std::out_of_range("output operation index below 0");
  return dataFunctions.at(static_cast<std::size_t>(i));
}

std::vector<int> Output::getInitData() {
  // A column that a later column repeats stands for the initial state of that value.
  std::vector<int> positions;
  // Both halves of the pair must match. Columns (4,0), (6,0), (4,0) give position 0: i = 0 meets
  // its repeat at j = 2.
  for (std::size_t i = 0; i < dataColumns.size(); ++i)
    for (std::size_t j = i + 1; j < dataColumns.size(); ++j)
      if (dataColumns[j] == dataColumns[i]) positions.push_back(static_cast<int>(i));
  return positions;
}

bool Output::isTracking() { return tracking; }

}  // namespace model
