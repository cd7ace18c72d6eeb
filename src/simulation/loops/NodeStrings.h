#pragma once
// Loop of the nodestring states: the integrated values of each nodestring (bodies in
// simulation/kernels/NodeStrings.h), and the move of their elevations around outputs.

#include <algorithm>
#include <vector>

#include "simulation/kernels/NodeStrings.h"
#include "simulation/loops/LoopSupport.h"

namespace simulation {
namespace loops {

// Morphology joins from its start time, and only where the model has its data (a
// hydraulics-only model has none, whatever MorphStart reads).
template <class T>
void kernel_TOPOLOGY_NodeStringStates(const Declared& d, LoopState& s) {
  using D = model::DataID;
  using M = model::MapID;
  using P = model::ParameterID;
  namespace ns = kernels::nodestring;
  // Map index of the per-edge vector arguments of a nodestring: all its slots.
  constexpr int allEdges = -ns::MAX_EDGES;
  const char* real = TypeName<T>::value;
  const bool morphologyData =
      d.hasDat(D::EdgesAll_FluxesMo) && d.hasDat(D::CellsAll_ThetaCrt) && d.hasDat(D::CellsAll_MSedSize);
  int morphology = (morphologyData && s.t >= static_cast<double>(kernels::realConst<T>(P::MorphStart))) ? 1 : 0;
  int friction = (morphology == 1 && kernels::intConst(P::FrictionOn) == 1 && d.hasDat(D::CellsAll_ChezyCoe)) ? 1 : 0;
  const op_map edges = d.map(M::NodeStrg_EdgesAll);
  const op_map cells = d.map(M::NodeStrg_CellsAll);
  op_par_loop(kernels::kernel_TOPOLOGY_NodeStringStates<T>, kernelName(model::KernelID::NodeStringStateCalc),
              d.set(model::SetID::NodeStrg), op_arg_gbl(&morphology, 1, "int", OP_READ),
              op_arg_gbl(&friction, 1, "int", OP_READ),
              op_arg_dat(d.dat(D::NodeStrg_ListSize), -1, OP_ID, 1, "int", OP_READ),
              op_arg_dat(d.dat(D::NodeStrg_EdgeSign), -1, OP_ID, ns::MAX_EDGES, "int", OP_READ),
              op_arg_dat(d.dat(D::EdgesAll_GeomLeng), allEdges, edges, 1, real, OP_READ),
              op_arg_dat(d.dat(D::EdgesAll_FluxesHy), allEdges, edges, 5, real, OP_READ),
              op_opt_arg_dat(morphology, d.dat(D::EdgesAll_FluxesMo), allEdges, edges, 1, real, OP_READ),
              op_opt_arg_dat(friction, d.dat(D::CellsAll_ChezyCoe), allEdges, cells, 1, real, OP_READ),
              op_opt_arg_dat(morphology, d.dat(D::CellsAll_ThetaCrt), allEdges, cells, 1, real, OP_READ),
              op_opt_arg_dat(morphology, d.dat(D::CellsAll_MSedSize), allEdges, cells, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_HydState), allEdges, cells, 3, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), allEdges, cells, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_GeomArea), allEdges, cells, 1, real, OP_READ),
              op_arg_dat(d.dat(D::NodeStrg_StateVar), -1, OP_ID, ns::SLOTS, real, OP_WRITE));
}

// Nodestring states hold elevations in the internal frame; written, they are absolute.
// Moves them by -dz where an output writes them.
template <class T>
void shiftNodeStringStates(const Declared& d, T dz, const std::vector<model::DataID>& written) {
  const op_dat state = d.dat(model::DataID::NodeStrg_StateVar);
  if (dz == T(0) || !state || state->set->size == 0) return;
  if (std::find(written.begin(), written.end(), model::DataID::NodeStrg_StateVar) == written.end()) return;
  op_par_loop(kernels::shiftNodeStringElevations<T>, "RefBottomEl", state->set,
              op_arg_gbl(&dz, 1, TypeName<T>::value, OP_READ),
              op_arg_dat(state, -1, OP_ID, kernels::nodestring::SLOTS, TypeName<T>::value, OP_RW));
}

}  // namespace loops
}  // namespace simulation
