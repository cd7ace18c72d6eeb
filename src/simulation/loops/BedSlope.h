/*
 * Hands the cells' rows to two kernels that run in sequence: the first turns bed elevations into a
 * gradient per cell, the second uses that gradient with the flow state to adjust ThetaCrt, which
 * the bedload capacity loop reads together with the gradient.
 */
#pragma once
// Loops of the bed gradient and the local bed slope (bodies in simulation/kernels/BedSlope.h).

#include "simulation/kernels/BedSlope.h"
#include "simulation/loops/LoopSupport.h"

namespace simulation {
namespace loops {

template <class T>
void kernel_MORPHOLOGY_CalcBedGradient(const Declared& d, LoopState&) {
  using D = model::DataID;
  using M = model::MapID;
  using S = model::SetID;
  const char* real = TypeName<T>::value;
  // Index -3 passes the beds of all three neighbours at once; each cell writes just its own
  // gradient, so no two cells write the same row.
  op_par_loop(kernels::kernel_MORPHOLOGY_CalcBedGradient<T>, kernelName(model::KernelID::CalcBedGradient),
              d.set(S::CellsAll), op_arg_dat(d.dat(D::CellsAll_BottomEl), -1, OP_ID, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), -3, d.map(M::CellsAll_NbrCells), 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_GeomWght), -1, OP_ID, 6, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BedGrdnt), -1, OP_ID, 2, real, OP_WRITE));
}

template <class T>
void kernel_MORPHOLOGY_LocalBedSlope(const Declared& d, LoopState&) {
  using D = model::DataID;
  using S = model::SetID;
  const char* real = TypeName<T>::value;
  // ThetaCrt is OP_RW, changed in place, so it must hold a value beforehand, and the gradient must
  // match the current bed.
  op_par_loop(kernels::kernel_MORPHOLOGY_LocalBedSlope<T>, kernelName(model::KernelID::LocalBedSlope),
              d.set(S::CellsAll), op_arg_dat(d.dat(D::CellsAll_HydState), -1, OP_ID, 3, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), -1, OP_ID, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BedGrdnt), -1, OP_ID, 2, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_ThetaCrt), -1, OP_ID, 1, real, OP_RW));
}

}  // namespace loops
}  // namespace simulation
