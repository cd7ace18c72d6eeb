#pragma once
// Loop of the hydraulic sources and sinks (bodies in simulation/kernels/Sources.h).

#include "simulation/kernels/Sources.h"
#include "simulation/loops/LoopSupport.h"
#include "simulation/loops/MassStop.h"

namespace simulation {
namespace loops {

// A source that leaves a cell below its bed ends the run in safe mode. Where the loops
// carry the sources' rounding, the surface is changed with the update's carried rounding.
template <class T>
void kernel_HYDRAULICS_Source(const Declared& d, LoopState& s) {
  using D = model::DataID;
  using M = model::MapID;
  const char* real = TypeName<T>::value;
  const op_map cells = d.map(M::ClHydSrc_CellsAll);
  double dt = s.dt;
  int mass = 1;
  op_par_loop(kernels::kernel_HYDRAULICS_Source<T>, kernelName(model::KernelID::HydSource),
              d.set(model::SetID::ClHydSrc), op_arg_gbl(&dt, 1, "double", OP_READ),
              op_arg_dat(d.dat(D::CellData_NumValue), 0, d.map(M::ClHydSrc_CellData), kernels::datarow::CELL_VALUES,
                         real, OP_READ),
              op_arg_dat(d.dat(D::ClHydSrc_SinkType), -1, OP_ID, 1, "int", OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), 0, cells, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_HydState), 0, cells, 3, real, OP_RW),
              op_arg_dat(d.dat(D::CellsAll_IsWetted), 0, cells, 1, "int", OP_WRITE),
              op_arg_gbl(&mass, 1, "int", OP_MIN),
              op_opt_arg_dat(carriesRounding<T>(), d.surfaceResidual, 0, cells, 1, real, OP_RW));
  s.carried.sourcesChanged();
  if (mass == 0 && kernels::intConst(model::ParameterID::SafeMode) == 1) {
    const MassFault fault = cellsBelowTheirBed<T>(d, cells);
    stopForMass(d, s, " -> ERROR in kernel_HYDRAULICS_Source... LIQUID MASS not conserved", model::KernelID::HydSource,
                fault, torrex::concat("the water depth ", fault.value, " m"));
  }
}

}  // namespace loops
}  // namespace simulation
