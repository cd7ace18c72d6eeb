#pragma once
// Loops of the sediment fluxes across internal and wall edges (bodies in
// simulation/kernels/SedimentFluxes.h).

#include "simulation/kernels/SedimentFluxes.h"
#include "simulation/loops/LoopSupport.h"

// The internal sediment fluxes run in lanes on the host: their body is lane-generic. They
// declare the widths of their rows, so that their arguments move without a branch on them.
op_lane_form_rows(kernels::kernel_MORPHOLOGY_InternalFluxes, 2, 1, 1, 3, 3, 1, 1, 2, 2, 2, 2, 1)

namespace simulation {
namespace loops {

template <class T>
void kernel_MORPHOLOGY_InternalFluxes(const Declared& d, LoopState&) {
  using D = model::DataID;
  using M = model::MapID;
  using S = model::SetID;
  const char* real = TypeName<T>::value;
  const op_map cells = d.map(M::EdgesEXN_CellsAll);
  const op_map edges = d.map(M::EdgesEXN_EdgesAll);
  op_par_loop(kernels::kernel_MORPHOLOGY_InternalFluxes<T>, kernelName(model::KernelID::MorInternalFluxes),
              d.set(S::EdgesEXN), op_arg_dat(d.dat(D::EdgesAll_NormVect), 0, edges, 2, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_IsWetted), 0, cells, 1, "int", OP_READ),
              op_arg_dat(d.dat(D::CellsAll_IsWetted), 1, cells, 1, "int", OP_READ),
              op_arg_dat(d.dat(D::CellsAll_HydState), 0, cells, 3, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_HydState), 1, cells, 3, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), 0, cells, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), 1, cells, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BedTrCap), 0, cells, 2, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BedTrCap), 1, cells, 2, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BedTrDer), 0, cells, 2, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BedTrDer), 1, cells, 2, real, OP_READ),
              op_arg_dat(d.dat(D::EdgesAll_FluxesMo), 0, edges, 1, real, OP_WRITE));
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
