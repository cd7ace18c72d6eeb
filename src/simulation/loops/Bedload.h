#pragma once
// Loops of the morphological cell features and the bedload transport capacity (bodies in
// simulation/kernels/Bedload.h).

#include "simulation/kernels/Bedload.h"
#include "simulation/loops/LoopSupport.h"

// The capacity runs in lanes on the host: its body is lane-generic, the power of the
// excess one element at a time. Offered wide: twice the elements per tile keep more of
// the library calls' and the roots' chains in flight (measured faster on the river).
op_lane_form_rows_wide(kernels::kernel_MORPHOLOGY_CalcBedloadTransport, 0, 3, 1, 1, 1, 1, 2, 1, 2, 2)

namespace simulation {
namespace loops {

template <class T>
void kernel_MORPHOLOGY_InitializeCellFeatures(const Declared& d, LoopState&) {
  using D = model::DataID;
  using S = model::SetID;
  const char* real = TypeName<T>::value;
  op_par_loop(kernels::kernel_MORPHOLOGY_InitializeCellFeatures<T>, kernelName(model::KernelID::InitCellMorFeatures),
              d.set(S::CellsAll), op_arg_dat(d.dat(D::CellsAll_BottomEl), -1, OP_ID, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_FlowCurv), -1, OP_ID, 1, real, OP_WRITE),
              op_arg_dat(d.dat(D::CellsAll_BedGrdnt), -1, OP_ID, 2, real, OP_WRITE));
}

template <class T>
void kernel_MORPHOLOGY_CalcBedloadTransport(const Declared& d, LoopState&) {
  using D = model::DataID;
  using P = model::ParameterID;
  using S = model::SetID;
  const char* real = TypeName<T>::value;
  // Without friction the squared Chezy value is neither handed to the loop nor read.
  int friction = kernels::intConst(P::FrictionOn) == 1 && d.hasDat(D::CellsAll_ChezyCoe) ? 1 : 0;
  op_par_loop(kernels::kernel_MORPHOLOGY_CalcBedloadTransport<T>, kernelName(model::KernelID::MorBedloadTransport),
              d.set(S::CellsAll), op_arg_gbl(&friction, 1, "int", OP_READ),
              op_arg_dat(d.dat(D::CellsAll_HydState), -1, OP_ID, 3, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), -1, OP_ID, 1, real, OP_READ),
              op_opt_arg_dat(friction, d.dat(D::CellsAll_ChezyCoe), -1, OP_ID, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_MSedSize), -1, OP_ID, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_ThetaCrt), -1, OP_ID, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BedGrdnt), -1, OP_ID, 2, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_FlowCurv), -1, OP_ID, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BedTrCap), -1, OP_ID, 2, real, OP_WRITE),
              op_arg_dat(d.dat(D::CellsAll_BedTrDer), -1, OP_ID, 2, real, OP_WRITE));
}

}  // namespace loops
}  // namespace simulation
