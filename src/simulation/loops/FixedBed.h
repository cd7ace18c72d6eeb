#pragma once
// Loops of the fixed-bed correction and its maximum search, both run by the one kernel
// (bodies in simulation/kernels/FixedBed.h).

#include "simulation/kernels/FixedBed.h"
#include "simulation/loops/LoopSupport.h"

namespace simulation {
namespace loops {

template <class T> void kernel_MORPHOLOGY_FixedBedCorrection(const Declared& d, LoopState& s) {
  using D = model::DataID;
  using M = model::MapID;
  using P = model::ParameterID;
  using S = model::SetID;
  const char* real = TypeName<T>::value;
  const T accuracy = kernels::realConst<T>(P::FixBedAccuracy);
  const int passes = kernels::intConst(P::FixBedMaxIter);
  if (accuracy >= kernels::Guard<T>::BIG || passes <= 0) return;
  double dt = s.dt;
  const op_map cells = d.map(M::CellsFix_CellsAll);
  const op_map edges = d.map(M::CellsFix_EdgesAll);
  for (int pass = 0;;) {
    T overshoot = accuracy;
    op_par_loop(
        kernels::kernel_MORPHOLOGY_FixedBedCorrection<T>, kernelName(model::KernelID::MorFixBedCorrection),
        d.set(S::CellsFix), op_opt_arg_dat(kernels::debugMode(), d.debugDat(S::CellsAll), 0, cells, 1, "int", OP_READ),
        op_arg_gbl(&dt, 1, "double", OP_READ), op_arg_dat(d.dat(D::CellsAll_GeomArea), 0, cells, 1, real, OP_READ),
        op_arg_dat(d.dat(D::CellsAll_BottomEl), 0, cells, 1, real, OP_READ),
        op_arg_dat(d.dat(D::CellsFix_FixBedEl), -1, OP_ID, 1, real, OP_READ),
        op_arg_dat(d.dat(D::CellsAll_EdgeSign), 0, cells, 3, "int", OP_READ),
        op_arg_dat(d.dat(D::EdgesAll_GeomLeng), -3, edges, 1, real, OP_READ),
        op_arg_dat(d.dat(D::CellsFix_NewBedEl), -1, OP_ID, 1, real, OP_WRITE),
        op_arg_dat(d.dat(D::EdgesAll_FluxesMo), -3, edges, 1, real, OP_RW));
    if (passes != 1)
      op_par_loop(kernels::kernel_MORPHOLOGY_FixedBedCorrectionFindMax<T>,
                  kernelName(model::KernelID::MorFixBedCorrectionMax), d.set(S::CellsFix),
                  op_arg_dat(d.dat(D::CellsFix_FixBedEl), -1, OP_ID, 1, real, OP_READ),
                  op_arg_dat(d.dat(D::CellsFix_NewBedEl), -1, OP_ID, 1, real, OP_READ),
                  op_arg_gbl(&overshoot, 1, real, OP_MAX));
    if (++pass >= passes || !(overshoot > accuracy)) break;
  }
}

}  // namespace loops
}  // namespace simulation
