/*
 * Computes the flow curvature of each cell in one parallel pass, from the cell's own state and
 * bed, those of its three neighbours and the geometry of its three edges. Each cell writes its own
 * row alone and no input is changed, so the order of the cells does not matter.
 */
#pragma once
// Loop of the flow curvature (body in simulation/kernels/Curvature.h).

#include "simulation/kernels/Curvature.h"
#include "simulation/loops/LoopSupport.h"

namespace simulation {
namespace loops {

template <class T>
void kernel_HYDRAULICS_CalcCurvature(const Declared& d, LoopState&) {
  using D = model::DataID;
  using M = model::MapID;
  using S = model::SetID;
  const char* real = TypeName<T>::value;
  const op_map edges = d.map(M::CellsAll_EdgesAll);
  const op_map neighbours = d.map(M::CellsAll_NbrCells);
  // An index of -3 hands the kernel all three mapped rows together, so the neighbours' states
  // arrive as three rows of three reals.
  op_par_loop(kernels::kernel_HYDRAULICS_CalcCurvature<T>, kernelName(model::KernelID::CalCCurvature),
              d.set(S::CellsAll), op_arg_dat(d.dat(D::EdgesAll_UnitCent), -3, edges, 2, real, OP_READ),
              op_arg_dat(d.dat(D::EdgesAll_DistCent), -3, edges, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_HydState), -1, OP_ID, 3, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), -1, OP_ID, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_HydState), -3, neighbours, 3, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), -3, neighbours, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_GeomWght), -1, OP_ID, 6, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_FlowCurv), -1, OP_ID, 1, real, OP_WRITE));
}

}  // namespace loops
}  // namespace simulation
