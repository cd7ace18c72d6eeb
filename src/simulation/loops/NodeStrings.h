#pragma once
// Loop of the nodestring states: the integrated values of each nodestring (body in
// simulation/kernels/NodeStrings.h).

#include "simulation/VandrelIds.h"
#include "simulation/kernels/DataRows.h"
#include "simulation/loops/LoopSupport.h"

namespace simulation {
namespace loops {

template <class T> void kernel_TOPOLOGY_NodeStringStates(const Declared& d, LoopState& s) {
  using namespace ids;
  namespace ns = kernels::nodestring;
  // Map index of the per-edge vector arguments of a nodestring: all its slots.
  constexpr int ALL_EDGES = -ns::MAX_EDGES;
  const char* real = TypeName<T>::value;
  // Morphology joins from its start time, and only where the model has its data (a
  // hydraulics-only model has none, whatever MorphStart reads).
  const bool morphologyData =
      d.hasDat(D::EdgesAll_FluxesMo) && d.hasDat(D::CellsAll_ThetaCrt) && d.hasDat(D::CellsAll_MSedSize);
  int morphology = (morphologyData && s.t >= static_cast<double>(kernels::realConst<T>(P::MorphStart))) ? 1 : 0;
  int friction = (morphology == 1 && kernels::intConst(P::FrictionOn) == 1 && d.hasDat(D::CellsAll_ChezyCoe)) ? 1 : 0;
  const op_map edges = d.map(M::NodeStrg_EdgesAll);
  const op_map cells = d.map(M::NodeStrg_CellsAll);
  op_par_loop(kernels::kernel_TOPOLOGY_NodeStringStates<T>, kernelName(model::KernelID::NodeStringStateCalc),
              d.set(S::NodeStrg), op_arg_gbl(&morphology, 1, "int", OP_READ), op_arg_gbl(&friction, 1, "int", OP_READ),
              op_arg_dat(d.dat(D::NodeStrg_ListSize), -1, OP_ID, 1, "int", OP_READ),
              op_arg_dat(d.dat(D::NodeStrg_EdgeSign), -1, OP_ID, ns::MAX_EDGES, "int", OP_READ),
              op_arg_dat(d.dat(D::EdgesAll_GeomLeng), ALL_EDGES, edges, 1, real, OP_READ),
              op_arg_dat(d.dat(D::EdgesAll_FluxesHy), ALL_EDGES, edges, 5, real, OP_READ),
              op_opt_arg_dat(morphology, d.dat(D::EdgesAll_FluxesMo), ALL_EDGES, edges, 1, real, OP_READ),
              op_opt_arg_dat(friction, d.dat(D::CellsAll_ChezyCoe), ALL_EDGES, cells, 1, real, OP_READ),
              op_opt_arg_dat(morphology, d.dat(D::CellsAll_ThetaCrt), ALL_EDGES, cells, 1, real, OP_READ),
              op_opt_arg_dat(morphology, d.dat(D::CellsAll_MSedSize), ALL_EDGES, cells, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_HydState), ALL_EDGES, cells, 3, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), ALL_EDGES, cells, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_GeomArea), ALL_EDGES, cells, 1, real, OP_READ),
              op_arg_dat(d.dat(D::NodeStrg_StateVar), -1, OP_ID, ns::SLOTS, real, OP_WRITE));
}

}  // namespace loops
}  // namespace simulation
