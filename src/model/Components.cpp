/*
 * Implements the model's components: how they are built, where they are stored in the HDF5 file
 * and how they print themselves. State sits in the Base templates, and most methods here forward
 * to one of them by name, which settles which base answers when a class has several. Components on
 * a set take their path and first dimension from that set through a pointer, so the set must
 * outlive them. Sets start with size 0 and get their real size later through setSize.
 */
#include <cstdio>

#include "model/Aggregate.h"
#include "model/Base.h"
#include "model/Data.h"
#include "model/Kernel.h"
#include "model/Map.h"
#include "model/Parameter.h"
#include "model/Set.h"
#include "model/Variable.h"

namespace model {

// A type without a case gives an empty word, not an error.
std::string typeWord(DataType const& type) {
  switch (type) {
    case DataType::INTEGER:
      return "int";
    case DataType::DOUBLE:
      return "double";
    case DataType::STRING:
      return "string";
    default:
      return "";
  }
}

namespace {
// Second summary line of every component on a set with a dimension.
void printDimension(std::vector<int> const& dim) { std::printf(" -> with dimension (%i/%i)\n", dim[0], dim[1]); }
}  // namespace

// --- Aggregate
Aggregate::Aggregate(AggregateID const& id, std::string const& name, std::string const& description)
    : Base<AggregateID>(id, name, 0, description, false, false) {}
void Aggregate::print() { std::printf("Aggregate: %s\n", getNameC()); }
// Base::getID is not an override of the interface's method, so each component class forwards to
// it.
AggregateID Aggregate::getID() { return Base<AggregateID>::getID(); }

// --- Set
Set::Set(SetID const& id, std::string const& name, std::string const& description)
    : Base<SetID>(id, name, 0, description, false, false) {}
// The set's own entry lies under its name, beside the components on it: a set "A" gives "A/set"
// and data "x" on it "A/x". A component named "set" would collide with it.
std::string Set::getH5Path() { return getName() + "/set"; }
void Set::print() { std::printf("Set: %s (N=%i)\n", getH5Path().c_str(), getSize()); }
SetID Set::getID() { return Base<SetID>::getID(); }
// Dimensions are worked out on request, so components on this set show the new size at once.
void Set::setSize(int const& n) { size = n; }
// The prefix BaseSet puts before the names of components on this set.
std::string Set::getH5PathRoot() { return getName(); }

// --- Kernel
const std::string Kernel::kernelPath = "kernels/ID";
const std::string Kernel::kernelTimingPath = "kernels/execution";

// Base is a virtual base, so the most derived class constructs it, and the arguments BaseSet or
// BaseData pass on to it are ignored. In Data this keeps the simulationOnly and setupOnly flags,
// which BaseSet would set to false.
Kernel::Kernel(KernelID const& id, std::string const& name, std::string const& description, api::ISet* set)
    : Base<KernelID>(id, name, 0, description, false, false), BaseSet<KernelID>(id, name, 0, description, set) {}
std::string Kernel::getH5Path() { return BaseSet<KernelID>::getH5Path(); }
// Prints the bare name and the set, without a dimension line, since a kernel's own size is 0.
void Kernel::print() {
  std::printf("Kernel: %s\n", getNameC());
  std::printf(" -> on set %s\n", getSet()->getH5PathRoot().c_str());
}
api::ISet* Kernel::getSet() { return BaseSet<KernelID>::getSet(); }
std::vector<int> Kernel::getDimension() { return BaseSet<KernelID>::getDimension(); }
KernelID Kernel::getID() { return Base<KernelID>::getID(); }
// Replaces the whole list; it does not append.
void Kernel::setOptionalData(std::vector<DataID> const& data) { optionalData = data; }
std::vector<DataID> Kernel::getOptionalData() { return optionalData; }

// --- Map
Map::Map(MapID const& id, std::string const& name, std::string const& description, api::ISet* set, api::ISet* setMapped,
         int const& size)
    : Base<MapID>(id, name, size, description, false, false),
      BaseSet<MapID>(id, name, size, description, set),
      setMapped(setMapped) {}
// Path and dimension follow the set the map is on, not setMapped.
std::string Map::getH5Path() { return BaseSet<MapID>::getH5Path(); }
void Map::print() {
  std::printf("Map: %s\n", getH5Path().c_str());
  printDimension(getDimension());
}
api::ISet* Map::getSet() { return BaseSet<MapID>::getSet(); }
// Rows first, then values per row: a map of size 3 on a set of 100 gives {100, 3}.
std::vector<int> Map::getDimension() { return BaseSet<MapID>::getDimension(); }
MapID Map::getID() { return Base<MapID>::getID(); }
api::ISet* Map::getSetMapped() { return setMapped; }

// --- Data
Data::Data(DataID const& id, std::string const& name, std::string const& description, bool const& simulationOnly,
           bool const& setupOnly, DataType const& type, api::ISet* set, int const& size, bool const& solution)
    : Base<DataID>(id, name, size, description, simulationOnly, setupOnly),
      BaseData<DataID>(id, name, size, description, simulationOnly, setupOnly, type, solution),
      BaseSet<DataID>(id, name, size, description, set) {}
std::string Data::getH5Path() { return BaseSet<DataID>::getH5Path(); }
void Data::print() {
  std::printf("Data: %s (dtype=%s)\n", getH5Path().c_str(), getType().c_str());
  printDimension(getDimension());
}
std::string Data::getType() { return BaseData<DataID>::getType(); }
bool Data::isSolution() { return BaseData<DataID>::isSolution(); }
// True for data that is simulation-only or a solution; the two flags come from different bases,
// Base and BaseData.
bool Data::isVariableInTime() { return BaseData<DataID>::isVariableInTime(); }
DataID Data::getID() { return Base<DataID>::getID(); }
api::ISet* Data::getSet() { return BaseSet<DataID>::getSet(); }
std::vector<int> Data::getDimension() { return BaseSet<DataID>::getDimension(); }

// --- Parameter
Parameter::Parameter(ParameterID const& id, std::string const& name, std::string const& description,
                     bool const& simulationOnly, bool const& setupOnly, DataType const& type, int const& size)
    : Base<ParameterID>(id, name, size, description, simulationOnly, setupOnly),
      BaseData<ParameterID>(id, name, size, description, simulationOnly, setupOnly, type, false) {}
// Parameters have no set, so a fixed group takes the place of the set's name.
std::string Parameter::getH5Path() { return "Parameters/" + getName(); }
void Parameter::print() {
  std::printf("Parameter: %s (dtype=%s)\n", getH5Path().c_str(), getType().c_str());
  std::printf(" -> with size %i\n", getSize());
}
std::string Parameter::getType() { return BaseData<ParameterID>::getType(); }
bool Parameter::isSolution() { return BaseData<ParameterID>::isSolution(); }
// Overrides the BaseData rule: even a simulation-only parameter counts as constant.
bool Parameter::isVariableInTime() { return false; }
ParameterID Parameter::getID() { return Base<ParameterID>::getID(); }

// --- Variable
Variable::Variable(VariableID const& id, std::string const& name, std::string const& description,
                   bool const& simulationOnly, DataType const& type, int const& size)
    : Base<VariableID>(id, name, size, description, simulationOnly, false),
      BaseData<VariableID>(id, name, size, description, simulationOnly, false, type, false) {}
// The bare name, without a group in front, unlike a parameter's path.
std::string Variable::getH5Path() { return Base<VariableID>::getH5Path(); }
void Variable::print() {
  std::printf("Variable: %s (dtype=%s)\n", getH5Path().c_str(), getType().c_str());
  std::printf(" -> with size %i\n", getSize());
}
std::string Variable::getType() { return BaseData<VariableID>::getType(); }
bool Variable::isSolution() { return BaseData<VariableID>::isSolution(); }
// Fixed to true, because the BaseData rule would give false for a variable that is not
// simulation-only: its solution flag is always false.
bool Variable::isVariableInTime() { return true; }
VariableID Variable::getID() { return Base<VariableID>::getID(); }

}  // namespace model
