#pragma once
// Loops of the hydraulic and the morphological boundary conditions (bodies in
// simulation/kernels/Boundaries.h).

#include "simulation/kernels/Boundaries.h"
#include "simulation/loops/LoopSupport.h"

namespace simulation {
namespace loops {

// The squared Chezy value of the inner cell exists only in runs with friction.
template <class T> void kernel_HYDRAULICS_Boundary(const Declared& d, LoopState&) {
  using D = model::DataID;
  using M = model::MapID;
  const char* real = TypeName<T>::value;
  const op_map cells = d.map(M::EdgHydBC_CellsAll);
  const op_map edges = d.map(M::EdgHydBC_EdgesAll);
  const bool friction = kernels::intConst(model::ParameterID::FrictionOn) == 1;
  op_par_loop(kernels::kernel_HYDRAULICS_Boundary<T>, kernelName(model::KernelID::HydBoundaryFluxes),
              d.set(model::SetID::EdgHydBC), op_arg_dat(d.dat(D::EdgHydBC_HydBType), -1, OP_ID, 2, "int", OP_READ),
              op_arg_dat(d.dat(D::EdgeData_NumValue), 0, d.map(M::EdgHydBC_EdgeData), kernels::datarow::EDGE_VALUES,
                         real, OP_READ),
              op_arg_dat(d.dat(D::EdgesAll_NormVect), 0, edges, 2, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_HydState), 0, cells, 3, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_HydState), 1, cells, 3, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), 0, cells, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), 1, cells, 1, real, OP_READ),
              op_opt_arg_dat(friction, d.dat(D::CellsAll_ChezyCoe), 0, cells, 1, real, OP_READ),
              op_arg_dat(d.dat(D::EdgesAll_CharSize), 0, edges, 2, real, OP_READ),
              op_arg_dat(d.dat(D::EdgesAll_FluxesHy), 0, edges, 5, real, OP_WRITE));
}

template <class T> void kernel_MORPHOLOGY_Boundary(const Declared&, LoopState&) {
  notBuilt("kernel_MORPHOLOGY_Boundary");
}

}  // namespace loops
}  // namespace simulation
