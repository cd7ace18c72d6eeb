// Sources of the domain: each member builds its loop from the declared sets,
// maps and data and runs the kernel body through the loop library.
#include <iostream>

#include "frame/BaseException.h"
#include "simulation/Kessil_op.h"
#include "simulation/Vandrel.h"
#include "simulation/VandrelIds.h"
#include "simulation/kernels/Hydraulics.h"

namespace simulation {

using namespace ids;

void Vandrel::kernel_HYDRAULICS_Source() {
  const op_map cells = map(M::ClHydSrc_CellsAll);
  double dt = m_dt;
  int mass = 1;
  op_par_loop(kernels::kernel_HYDRAULICS_Source<real>, kernelName(K::HydSource), set(S::ClHydSrc),
              op_arg_gbl(&dt, 1, "double", OP_READ),
              op_arg_dat(dat(D::CellData_NumValue), 0, map(M::ClHydSrc_CellData), 2, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::ClHydSrc_SinkType), -1, OP_ID, 1, "int", OP_READ),
              op_arg_dat(dat(D::CellsAll_BottomEl), 0, cells, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_HydState), 0, cells, 3, REAL_TYPE, OP_RW),
              op_arg_dat(dat(D::CellsAll_IsWetted), 0, cells, 1, "int", OP_WRITE),
              op_arg_gbl(&mass, 1, "int", OP_MIN));
  if (mass == 0 && G_INT[slot(P::SafeMode)] == 1) {
    std::cerr << " -> ERROR in kernel_HYDRAULICS_Source... LIQUID MASS not conserved" << std::endl;
    throw BaseException();
  }
}

}  // namespace simulation
