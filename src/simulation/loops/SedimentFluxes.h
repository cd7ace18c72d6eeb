#pragma once
// Loops of the sediment fluxes across internal and wall edges (bodies in
// simulation/kernels/SedimentFluxes.h).

#include <algorithm>

#include "simulation/kernels/SedimentFluxes.h"
#include "simulation/loops/LoopSupport.h"

// The internal sediment fluxes run in lanes on the host: their body is lane-generic. They
// declare the widths of their rows, so that their arguments move without a branch on them;
// so do both internal fluxes in one pass.
op_lane_form_rows(kernels::kernel_MORPHOLOGY_InternalFluxes, 2, 1, 1, 3, 3, 1, 1, 2, 2, 2, 2, 1)
op_lane_form_rows_wide(kernels::kernel_GLOBAL_InternalFluxes, 2, 1, 1, 3, 3, 1, 1, 2, 2, 2, 2, 5, 1)

namespace simulation {
namespace loops {

// Whether the water's and the sediment's internal edges are the same edges in the same
// order, with the same cells on the same sides: then one pass over the edges can take the
// fluxes of both (LoopState::fluxesTogether).
inline bool sameInternalEdges(const Declared& d) {
  using M = model::MapID;
  using S = model::SetID;
  for (const M id : {M::EdgesSWE_CellsAll, M::EdgesSWE_EdgesAll, M::EdgesEXN_CellsAll, M::EdgesEXN_EdgesAll})
    if (d.maps.count(id) == 0) return false;
  if (d.set(S::EdgesSWE)->size != d.set(S::EdgesEXN)->size) return false;
  const auto same = [&d](M water, M sediment) {
    const op_map a = d.map(water);
    const op_map b = d.map(sediment);
    if (a->dim != b->dim || a->to != b->to) return false;
    const long count = static_cast<long>(a->from->size) * a->dim;
    return std::equal(a->map, a->map + count, b->map);
  };
  return same(M::EdgesSWE_CellsAll, M::EdgesEXN_CellsAll) && same(M::EdgesSWE_EdgesAll, M::EdgesEXN_EdgesAll);
}

// With LoopState::fluxesTogether, the pass takes the water's fluxes too, timed as theirs.
template <class T>
void kernel_MORPHOLOGY_InternalFluxes(const Declared& d, LoopState& s) {
  using D = model::DataID;
  using M = model::MapID;
  using S = model::SetID;
  const char* real = TypeName<T>::value;
  const op_map cells = d.map(M::EdgesEXN_CellsAll);
  const op_map edges = d.map(M::EdgesEXN_EdgesAll);
  const auto cell = [&](D id, int side, int values, const char* type) {
    return op_arg_dat(d.dat(id), side, cells, values, type, OP_READ);
  };
  const op_arg n = op_arg_dat(d.dat(D::EdgesAll_NormVect), 0, edges, 2, real, OP_READ);
  const op_arg wl = cell(D::CellsAll_IsWetted, 0, 1, "int"), wr = cell(D::CellsAll_IsWetted, 1, 1, "int");
  const op_arg sl = cell(D::CellsAll_HydState, 0, 3, real), sr = cell(D::CellsAll_HydState, 1, 3, real);
  const op_arg zl = cell(D::CellsAll_BottomEl, 0, 1, real), zr = cell(D::CellsAll_BottomEl, 1, 1, real);
  const op_arg capL = cell(D::CellsAll_BedTrCap, 0, 2, real), capR = cell(D::CellsAll_BedTrCap, 1, 2, real);
  const op_arg derL = cell(D::CellsAll_BedTrDer, 0, 2, real), derR = cell(D::CellsAll_BedTrDer, 1, 2, real);
  const op_arg sediment = op_arg_dat(d.dat(D::EdgesAll_FluxesMo), 0, edges, 1, real, OP_WRITE);
  if (s.fluxesTogether) {
    op_par_loop(kernels::kernel_GLOBAL_InternalFluxes<T>, kernelName(model::KernelID::HydInternalFluxes),
                d.set(S::EdgesEXN), n, wl, wr, sl, sr, zl, zr, capL, capR, derL, derR,
                op_arg_dat(d.dat(D::EdgesAll_FluxesHy), 0, edges, 5, real, OP_WRITE), sediment);
  } else {
    op_par_loop(kernels::kernel_MORPHOLOGY_InternalFluxes<T>, kernelName(model::KernelID::MorInternalFluxes),
                d.set(S::EdgesEXN), n, wl, wr, sl, sr, zl, zr, capL, capR, derL, derR, sediment);
  }
}

template <class T>
void kernel_MORPHOLOGY_WallFluxes(const Declared& d, LoopState&) {
  using D = model::DataID;
  using M = model::MapID;
  using S = model::SetID;
  const char* real = TypeName<T>::value;
  op_par_loop(kernels::kernel_MORPHOLOGY_WallFluxes<T>, kernelName(model::KernelID::MorWallBFluxes), d.set(S::EdgMorWL),
              op_arg_dat(d.dat(D::EdgesAll_FluxesMo), 0, d.map(M::EdgMorWL_EdgesAll), 1, real, OP_WRITE));
}

}  // namespace loops
}  // namespace simulation
