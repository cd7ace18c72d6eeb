// Boundary fluxes of the domain: each member builds its loop from the declared
// sets, maps and data and runs the kernel body through the loop library.
#include "simulation/Kessil_op.h"
#include "simulation/Vandrel.h"
#include "simulation/VandrelIds.h"
#include "simulation/kernels/Hydraulics.h"

namespace simulation {

using namespace ids;

void Vandrel::kernel_HYDRAULICS_Boundary() {
  const op_map cells = map(M::EdgHydBC_CellsAll);
  const op_map edges = map(M::EdgHydBC_EdgesAll);
  // The squared Chezy value exists only in runs with friction.
  const bool friction = G_INT[slot(P::FrictionOn)] == 1;
  op_par_loop(kernels::kernel_HYDRAULICS_Boundary<real>, kernelName(K::HydBoundaryFluxes), set(S::EdgHydBC),
              op_arg_dat(dat(D::EdgHydBC_HydBType), -1, OP_ID, 2, "int", OP_READ),
              op_arg_dat(dat(D::EdgeData_NumValue), 0, map(M::EdgHydBC_EdgeData), 7, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::EdgesAll_NormVect), 0, edges, 2, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_HydState), 0, cells, 3, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_HydState), 1, cells, 3, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_BottomEl), 0, cells, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_BottomEl), 1, cells, 1, REAL_TYPE, OP_READ),
              op_opt_arg_dat(friction, dat(D::CellsAll_ChezyCoe), 0, cells, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::EdgesAll_CharSize), 0, edges, 2, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::EdgesAll_FluxesHy), 0, edges, 5, REAL_TYPE, OP_WRITE));
}

}  // namespace simulation
