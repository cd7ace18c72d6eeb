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

template <class T> void kernel_MORPHOLOGY_Boundary(const Declared& d, LoopState& s) {
  using D = model::DataID;
  using M = model::MapID;
  using P = model::ParameterID;
  using S = model::SetID;
  const char* real = TypeName<T>::value;
  double dt = s.dt;
  const op_map cells = d.map(M::EdgMorBC_CellsAll);
  const op_map edges = d.map(M::EdgMorBC_EdgesAll);
  const bool friction = kernels::intConst(P::FrictionOn) == 1 && d.hasDat(D::CellsAll_ChezyCoe);
  op_par_loop(kernels::kernel_MORPHOLOGY_Boundary<T>, kernelName(model::KernelID::MorBoundaryFluxes),
              d.set(S::EdgMorBC), op_arg_gbl(&dt, 1, "double", OP_READ),
              op_arg_dat(d.dat(D::EdgMorBC_MorBType), -1, OP_ID, 2, "int", OP_READ),
              op_arg_dat(d.dat(D::EdgeData_NumValue), 0, d.map(M::EdgMorBC_EdgeData), kernels::datarow::EDGE_VALUES,
                         real, OP_READ),
              op_arg_dat(d.dat(D::EdgesAll_GeomLeng), 0, edges, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_HydState), 0, cells, 3, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), 0, cells, 1, real, OP_READ),
              op_opt_arg_dat(friction, d.dat(D::CellsAll_ChezyCoe), 0, cells, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_GeomArea), 0, cells, 1, real, OP_READ),
              op_arg_dat(d.dat(D::EdgesAll_FluxesMo), 0, edges, 1, real, OP_WRITE));
}

}  // namespace loops
}  // namespace simulation
