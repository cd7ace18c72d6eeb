#pragma once
// Loops of the fixed-bed correction and its maximum search, both run by the one kernel
// (bodies in simulation/kernels/FixedBed.h).

#include <vector>

#include "simulation/kernels/FixedBed.h"
#include "simulation/loops/LoopSupport.h"

namespace simulation {
namespace loops {

template <class T>
void kernel_MORPHOLOGY_FixedBedCorrection(const Declared& d, LoopState& s) {
  using D = model::DataID;
  using M = model::MapID;
  using P = model::ParameterID;
  using S = model::SetID;
  const char* real = TypeName<T>::value;
  const T accuracy = kernels::realConst<T>(P::FixBedAccuracy);
  const int passes = kernels::intConst(P::FixBedMaxIter);
  if (accuracy >= kernels::Guard<T>::BIG || passes <= 0) return;
  double dt = s.dt;
  const op_map cells = d.map(M::CellsFix_CellsAll);
  const op_map edges = d.map(M::CellsFix_EdgesAll);
  // holdEveryCell: the pass counts on no flux from another fixed-bed cell.
  const auto correct = [&](bool holdEveryCell) {
    op_par_loop(
        kernels::kernel_MORPHOLOGY_FixedBedCorrection<T>, kernelName(model::KernelID::MorFixBedCorrection),
        d.set(S::CellsFix), op_opt_arg_dat(kernels::debugMode(), d.debugDat(S::CellsAll), 0, cells, 1, "int", OP_READ),
        op_arg_gbl(&dt, 1, "double", OP_READ), op_arg_dat(d.dat(D::CellsAll_GeomArea), 0, cells, 1, real, OP_READ),
        op_arg_dat(d.dat(D::CellsAll_BottomEl), 0, cells, 1, real, OP_READ),
        op_arg_dat(d.dat(D::CellsFix_FixBedEl), -1, OP_ID, 1, real, OP_READ),
        op_arg_dat(d.dat(D::CellsAll_EdgeSign), 0, cells, 3, "int", OP_READ),
        op_arg_dat(d.dat(D::EdgesAll_GeomLeng), -3, edges, 1, real, OP_READ),
        op_arg_dat(d.dat(D::CellsFix_NewBedEl), -1, OP_ID, 1, real, OP_WRITE),
        op_arg_dat(d.dat(D::EdgesAll_FluxesMo), -3, edges, 1, real, OP_RW),
        op_opt_arg_dat(holdEveryCell, d.fixedAcross, -1, OP_ID, 3, "int", OP_READ));
  };
  T overshoot = accuracy;
  for (int pass = 0;;) {
    overshoot = accuracy;
    correct(false);
    if (passes != 1)
      op_par_loop(kernels::kernel_MORPHOLOGY_FixedBedCorrectionFindMax<T>,
                  kernelName(model::KernelID::MorFixBedCorrectionMax), d.set(S::CellsFix),
                  op_arg_dat(d.dat(D::CellsFix_FixBedEl), -1, OP_ID, 1, real, OP_READ),
                  op_arg_dat(d.dat(D::CellsFix_NewBedEl), -1, OP_ID, 1, real, OP_READ),
                  op_arg_gbl(&overshoot, 1, real, OP_MAX));
    if (++pass >= passes || !(overshoot > accuracy)) break;
  }
  // Each pass shrinks the fluxes of cells whose inflow an earlier pass cut, one cell further
  // along a line of fixed-bed cells against the loop's order; when the passes run out before
  // the overshoot is within the accuracy, a last pass holds every cell on what the others
  // can no longer cut, so that none ends below its fixed bed. Its outflows shrink more than
  // the converged passes would have shrunk them, and only in such a step.
  if (passes != 1 && overshoot > accuracy) correct(true);
}

// Marks, per fixed-bed cell and edge, whether the cell across the edge is another fixed-bed
// cell (`storage`: three ints per fixed-bed cell, which the caller owns until the loop
// library has ended). Nothing where the domain has no fixed-bed cells.
inline void declareFixedNeighbours(Declared& d, int* storage) {
  using M = model::MapID;
  const auto fixedCells = d.maps.find(M::CellsFix_CellsAll);
  const auto fixedEdges = d.maps.find(M::CellsFix_EdgesAll);
  const auto edgeCells = d.maps.find(M::EdgesAll_CellsAll);
  if (fixedCells == d.maps.end() || fixedEdges == d.maps.end() || edgeCells == d.maps.end()) return;
  const op_set fixed = fixedCells->second->from;
  std::vector<char> isFixed(static_cast<std::size_t>(fixedCells->second->to->size), 0);
  for (int f = 0; f < fixed->size; ++f) isFixed[static_cast<std::size_t>(fixedCells->second->map[f])] = 1;
  for (int f = 0; f < fixed->size; ++f) {
    const int cell = fixedCells->second->map[f];
    for (int k = 0; k < 3; ++k) {
      const int* sides = edgeCells->second->map + 2 * fixedEdges->second->map[3 * f + k];
      const int across = sides[0] == cell ? sides[1] : sides[0];
      storage[3 * f + k] = across != cell && isFixed[static_cast<std::size_t>(across)] ? 1 : 0;
    }
  }
  d.fixedAcross = op_decl_dat(fixed, 3, "int", storage, "CellsFix/FixedAcross");
}

}  // namespace loops
}  // namespace simulation
