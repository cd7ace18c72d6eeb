#pragma once
// Loops of the hydraulic and the morphological boundary conditions (bodies in
// simulation/kernels/Boundaries.h).

#include "simulation/kernels/Boundaries.h"
#include "simulation/loops/LoopSupport.h"

namespace simulation {
namespace loops {

// Whether a boundary edge carries the outflow side of a linked level boundary; such a
// run hands over what that side lets out within each step (declareLinkedOutflow).
inline bool hasLinkedLevelBoundary(const Declared& d) {
  const op_dat types = d.dat(model::DataID::EdgHydBC_HydBType);
  if (!types || types->set->size == 0 || !d.hasDat(model::DataID::EdgeData_NumValue)) return false;
  op2::fetchToHost(types);
  const int* values = reinterpret_cast<const int*>(types->data);
  for (int e = 0; e < types->set->size; ++e)
    if (values[e * types->dim] == model::hydbc::ZHYDROGRAPH_LINKED_OUT) return true;
  return false;
}

// Declares the hand-over of the linked level boundaries on `storage`
// (kernels::linkedlevel::SLOTS reals per boundary data row, which the caller owns until the
// loop library has ended).
template <class T>
void declareLinkedOutflow(Declared& d, T* storage) {
  d.linkedOutflow = op_decl_dat(d.set(model::SetID::EdgeData), kernels::linkedlevel::SLOTS, TypeName<T>::value, storage,
                                "EdgeData/LinkedOutflow");
}

// The step's hand-over of the linked level boundaries, from the state the boundary fluxes
// see: zeroed, then summed over the boundary edges.
template <class T>
void linkedOutflow(const Declared& d) {
  using D = model::DataID;
  using M = model::MapID;
  const char* real = TypeName<T>::value;
  constexpr int slots = kernels::linkedlevel::SLOTS;
  op_par_loop(kernels::kernel_HYDRAULICS_LinkedOutflowReset<T>, "LinkedOutflowReset", d.set(model::SetID::EdgeData),
              op_arg_dat(d.linkedOutflow, -1, OP_ID, slots, real, OP_WRITE));
  const op_map cells = d.map(M::EdgHydBC_CellsAll);
  const op_map edges = d.map(M::EdgHydBC_EdgesAll);
  const op_map rows = d.map(M::EdgHydBC_EdgeData);
  op_par_loop(kernels::kernel_HYDRAULICS_LinkedOutflow<T>, "LinkedOutflow", d.set(model::SetID::EdgHydBC),
              op_arg_dat(d.dat(D::EdgHydBC_HydBType), -1, OP_ID, 2, "int", OP_READ),
              op_arg_dat(d.dat(D::EdgeData_NumValue), 0, rows, kernels::datarow::EDGE_VALUES, real, OP_READ),
              op_arg_dat(d.dat(D::EdgesAll_NormVect), 0, edges, 2, real, OP_READ),
              op_arg_dat(d.dat(D::EdgesAll_GeomLeng), 0, edges, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_HydState), 0, cells, 3, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), 0, cells, 1, real, OP_READ),
              op_arg_dat(d.linkedOutflow, 0, rows, slots, real, OP_INC));
}

// The squared Chezy value of the inner cell exists only in runs with friction; the
// hand-over of linked level boundaries only in runs with one.
template <class T>
void kernel_HYDRAULICS_Boundary(const Declared& d, LoopState&) {
  using D = model::DataID;
  using M = model::MapID;
  const char* real = TypeName<T>::value;
  const op_map cells = d.map(M::EdgHydBC_CellsAll);
  const op_map edges = d.map(M::EdgHydBC_EdgesAll);
  const bool friction = kernels::intConst(model::ParameterID::FrictionOn) == 1;
  const bool linked = d.linkedOutflow != nullptr;
  if (linked) linkedOutflow<T>(d);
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
              op_opt_arg_dat(linked, d.linkedOutflow, 0, d.map(M::EdgHydBC_EdgeData), kernels::linkedlevel::SLOTS, real,
                             OP_READ),
              op_arg_dat(d.dat(D::EdgesAll_FluxesHy), 0, edges, 5, real, OP_WRITE));
}

template <class T>
void kernel_MORPHOLOGY_Boundary(const Declared& d, LoopState& s) {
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
