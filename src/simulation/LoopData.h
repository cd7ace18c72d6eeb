#pragma once
// What every loop function works on: the loop-library objects a domain declared (sets,
// maps, data arrays and the debug enumerators of the sets) and the loop state. The
// simulation fills them from the setup file; tests fill them from generated meshes.
#include <map>

#include "api/ModelIDs.h"
#include "op2/Core.h"

namespace simulation {

struct Declared {
  std::map<model::SetID, op_set> sets;
  std::map<model::MapID, op_map> maps;
  // A null handle stands for optional data that the model does not hold.
  std::map<model::DataID, op_dat> dats;
  // Enumeration of a set's elements, declared in debug mode only.
  std::map<model::SetID, op_dat> debugDats;
  // The rounding of the water surface that the update carries from step to step, one
  // real per cell: internal to the loop, never read from or written to a file.
  op_dat surfaceResidual = nullptr;

  // set() and map() end the run with a range error for an id that was never declared;
  // dat() and debugDat() give a null handle for one that is absent.
  op_set set(model::SetID id) const { return sets.at(id); }
  op_map map(model::MapID id) const { return maps.at(id); }
  op_dat dat(model::DataID id) const {
    const auto found = dats.find(id);
    return found == dats.end() ? nullptr : found->second;
  }
  op_dat debugDat(model::SetID id) const {
    const auto found = debugDats.find(id);
    return found == debugDats.end() ? nullptr : found->second;
  }
  bool hasDat(model::DataID id) const { return dat(id) != nullptr; }
};

// The loop state that kernels read; the time-step kernel lowers dt and clears firstStep.
struct LoopState {
  double t = 0.0;         // current time [s]
  double dt = 0.0;        // time step of the current step [s]
  double dtInit = 0.0;    // step of a first step without any wet cell [s]
  bool firstStep = true;  // true until the time-step kernel first runs
  int logLevel = 0;
};

}  // namespace simulation
