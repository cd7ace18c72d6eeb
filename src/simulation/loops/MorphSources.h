#pragma once
// Loop of the morphological sources and sinks (body in simulation/kernels/MorphSources.h).

#include <vector>

#include "simulation/kernels/DataRows.h"
#include "simulation/kernels/MorphSources.h"
#include "simulation/loops/LoopSupport.h"
#include "simulation/loops/MassStop.h"

namespace simulation {
namespace loops {

// The sediment source cells whose bed the kernel takes as below their fixed bed, by the
// bed less the fixed bed.
template <class T>
MassFault bedsBelowFixedBed(const Declared& d) {
  using D = model::DataID;
  using M = model::MapID;
  const op_dat bed = d.dat(D::CellsAll_BottomEl);
  const op_dat fixed = d.dat(D::CellsFix_FixBedEl);
  const op_map cells = d.map(M::ClMorSrc_CellsAll);
  const op_map fixes = d.map(M::ClMorSrc_CellsFix);
  op2::fetchToHost(bed);
  op2::fetchToHost(fixed);
  const T* zb = reinterpret_cast<const T*>(bed->data);
  const T* zfix = reinterpret_cast<const T*>(fixed->data);
  MassFault fault;
  std::vector<char> seen(static_cast<std::size_t>(bed->set->size), 0);
  for (int e = 0; e < cells->from->size; ++e) {
    const int c = cells->map[e];
    const T below = zb[c] - zfix[fixes->map[e]];
    if (below < -kernels::Guard<T>::EPS && !seen[static_cast<std::size_t>(c)]) {
      seen[static_cast<std::size_t>(c)] = 1;
      fault.add(c, static_cast<double>(below));
    }
  }
  return fault;
}

// The bed of a source cell moves from the start of the morphology on, as the update moves
// it; where the loops carry the sources' rounding, bed and surface are changed with the
// update's carried rounding. A source that removed a bed below its fixed bed ends the run
// in safe mode.
template <class T>
void kernel_MORPHOLOGY_Source(const Declared& d, LoopState& s) {
  using D = model::DataID;
  using M = model::MapID;
  using P = model::ParameterID;
  using S = model::SetID;
  if (!morphologyStarted<T>(s)) return;
  const char* real = TypeName<T>::value;
  const bool carry = carriesRounding<T>();
  double dt = s.dt;
  int mass = 1;
  const op_map cells = d.map(M::ClMorSrc_CellsAll);
  op_par_loop(kernels::kernel_MORPHOLOGY_Source<T>, kernelName(model::KernelID::MorSource), d.set(S::ClMorSrc),
              op_arg_gbl(&dt, 1, "double", OP_READ),
              op_arg_dat(d.dat(D::CellData_NumValue), 0, d.map(M::ClMorSrc_CellData), kernels::datarow::CELL_VALUES,
                         real, OP_READ),
              op_arg_dat(d.dat(D::ClMorSrc_SinkType), -1, OP_ID, 1, "int", OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), 0, cells, 1, real, OP_RW),
              op_arg_dat(d.dat(D::CellsFix_FixBedEl), 0, d.map(M::ClMorSrc_CellsFix), 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_HydState), 0, cells, 3, real, OP_RW), op_arg_gbl(&mass, 1, "int", OP_MIN),
              op_opt_arg_dat(carry, d.bedResidual, 0, cells, 1, real, OP_RW),
              op_opt_arg_dat(carry, d.surfaceResidual, 0, cells, 1, real, OP_RW));
  s.carried.sourcesChanged();
  if (mass == 0 && kernels::intConst(P::SafeMode) == 1) {
    const MassFault fault = bedsBelowFixedBed<T>(d);
    stopForMass(d, s, " -> ERROR in kernel_MORPHOLOGY_Source... SEDIMENT MASS not conserved",
                model::KernelID::MorSource, fault, torrex::concat("its bed ", -fault.value, " m below its fixed bed"));
  }
}

}  // namespace loops
}  // namespace simulation
