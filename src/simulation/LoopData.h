#pragma once
// What every loop function works on: the loop-library objects a domain declared (sets,
// maps, data arrays and the debug enumerators of the sets) and the loop state. The
// simulation fills them from the setup file; tests fill them from generated meshes.
#include <array>
#include <map>
#include <vector>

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
  // The same for the bed, where the loops carry the bed's rounding (loops::carriesRounding).
  op_dat bedResidual = nullptr;
  // Whether the cells' rows of edges and signs give every edge side of the CFL minimum
  // (loops::checkCellTimeStep): only then may a kernel that changes the state carry the
  // minimum to the next time step.
  bool cellTimeStep = false;
  // The lengths, normals and the sizes of the cell's own sides of every cell's three edges,
  // copied into rows of the cells on load (loops::declareCellEdgeValues): internal, never
  // read from or written to a file.
  op_dat cellEdgeLength = nullptr;
  op_dat cellEdgeNormal = nullptr;
  op_dat cellEdgeSize = nullptr;
  // Per fixed-bed cell and edge: 1 where the cell across the edge is another fixed-bed cell
  // (loops::declareFixedNeighbours); null without fixed-bed cells.
  op_dat fixedAcross = nullptr;
  // The cells that the source kernels change (each once) and the mark of those cells on
  // all cells (1: changed by a source); null without sources.
  op_set sourceCells = nullptr;
  op_map sourceCellsCell = nullptr;
  op_dat sourceMark = nullptr;
  // Per boundary data row, what the outflow side of a linked level boundary lets out in the
  // current step and the length of its inflow side (loops::declareLinkedOutflow): internal,
  // never read from or written to a file; null without such a boundary.
  op_dat linkedOutflow = nullptr;
  // The water's and the sediment's internal edges are the same edges in the same order,
  // with the same cells on the same sides (loops::sameInternalEdges).
  bool sameInternalEdges = false;
  // The centroid (x, y) of every cell in the order of the files, for messages that name a
  // cell; empty where the domain has no mesh coordinates.
  std::vector<std::array<double, 2>> cellCentroids;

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

// The CFL minimum of the current state, taken by the kernel of a step that changes the
// state last (over all cells), so that the time step needs no pass of its own.
struct CarriedTimeStep {
  // The kernel that takes it in the current step (the domain names it before the step's
  // kernels run); none when `carrying` is false.
  bool carrying = false;
  model::KernelID by = model::KernelID::Update;
  // Every kernel that changes the state clears `valid`; the one that takes the minimum
  // sets it. Where sources change some cells after it, it takes the other cells only
  // (`partial`), and the time step adds the source cells as they are then.
  bool valid = false;
  bool partial = false;
  double tau = 0.0;  // the minimum, in the real type of the loops

  bool takenBy(model::KernelID id) const { return carrying && by == id; }
  // The kernel that takes it: the minimum of all cells, or of all but the source cells.
  void take(double minimum, bool withoutSources) {
    tau = minimum;
    valid = !withoutSources;
    partial = withoutSources;
  }
  // A kernel that changes the state and does not take the minimum.
  void forget() { valid = partial = false; }
  // A kernel that changes the state and took the minimum when `took`.
  void after(bool took, double minimum, bool withoutSources) {
    if (took)
      take(minimum, withoutSources);
    else
      forget();
  }
  // A source kernel changed its own cells: a minimum taken without them still holds.
  void sourcesChanged() { valid = false; }
};

// The loop state that kernels read; the time-step kernel lowers dt and clears firstStep.
struct LoopState {
  double t = 0.0;         // current time [s]
  double dt = 0.0;        // time step of the current step [s]
  double dtInit = 0.0;    // step of a first step without any wet cell [s]
  bool firstStep = true;  // true until the time-step kernel first runs
  int logLevel = 0;
  CarriedTimeStep carried;
  // Friction is due right after the update in the current step (the domain says so before
  // the step's kernels run): the update applies it in its own pass over the cells and sets
  // `frictionApplied`, and the friction kernel of the step then has nothing left to do.
  bool frictionWithUpdate = false;
  bool frictionApplied = false;
  // The water's and the sediment's internal fluxes are both due in the current step, over
  // the same edges (Declared::sameInternalEdges): the sediment fluxes' loop takes both in
  // one pass, and the water's loop of the step has nothing to do. Only the local bed slope
  // and the bedload capacity lie between the two loops, and neither reads the water's
  // fluxes nor changes what they read.
  bool fluxesTogether = false;
};

}  // namespace simulation
