#pragma once
#include <string>
#include <vector>

#include "api/IBase.h"
#include "api/IBaseData.h"
#include "api/IBaseSet.h"
#include "api/ISet.h"
#include "api/ModelIDs.h"

namespace model {

// State every component shares. Aggregates and variables are stored under their bare name.
template <typename ID>
class Base : public virtual api::IBase {
 public:
  Base(ID const& id, std::string const& name, int const& size, std::string const& description,
       bool const& simulationOnly, bool const& setupOnly)
      : size(size),
        id(id),
        name(name),
        description(description),
        simulationOnly(simulationOnly),
        setupOnly(setupOnly) {}
  ~Base() override = default;

  std::string getName() override { return name; }
  const char* getNameC() override { return name.c_str(); }
  std::string getH5Path() override { return name; }
  int getSize() override { return size; }
  bool isSimulationOnly() override { return simulationOnly; }
  bool isSetupOnly() override { return setupOnly; }
  std::string getDescription() override { return description; }
  ID getID() { return id; }

 protected:
  int size;
  ID id;
  std::string name;
  std::string description;
  bool simulationOnly;
  bool setupOnly;
};

// Word of an element type as components report it.
std::string typeWord(DataType const& type);

template <typename ID>
class BaseData : public virtual Base<ID>, public api::IBaseData {
 public:
  BaseData(ID const& id, std::string const& name, int const& size, std::string const& description,
           bool const& simulationOnly, bool const& setupOnly, DataType const& type, bool const& solution)
      : Base<ID>(id, name, size, description, simulationOnly, setupOnly), type(type), solution(solution) {}
  ~BaseData() override = default;

  std::string getType() override { return typeWord(type); }
  bool isSolution() override { return solution; }
  // Data that the simulation makes itself or that a kernel solves for change during a run.
  bool isVariableInTime() override { return this->isSimulationOnly() || isSolution(); }

 protected:
  DataType type;
  bool solution;
};

template <typename ID>
class BaseSet : public virtual Base<ID>, public api::IBaseSet {
 public:
  BaseSet(ID const& id, std::string const& name, int const& size, std::string const& description, api::ISet* set)
      : Base<ID>(id, name, size, description, false, false), set(set) {}
  ~BaseSet() override = default;

  api::ISet* getSet() override { return set; }
  std::vector<int> getDimension() override { return {set->getSize(), this->getSize()}; }
  std::string getH5Path() override { return set->getH5PathRoot() + "/" + this->getName(); }

 protected:
  api::ISet* set;  // not owned: the model deletes sets after everything on them
};

}  // namespace model
