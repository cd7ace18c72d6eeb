#pragma once
// Loops of the series interpolation that refreshes the boundary and source data rows
// (bodies in simulation/kernels/DataRows.h). The target rows are read and written: only
// the entry's slot changes, the others must stay.
// The mixed GPU builds keep these loops on the host (op_par_loop_host_side).

#include "simulation/kernels/DataRows.h"
#include "simulation/loops/LoopSupport.h"

namespace simulation {
namespace loops {

template <class T>
void kernel_DATA_EdgeInterpolation(const Declared& d, LoopState& s) {
  using D = model::DataID;
  using M = model::MapID;
  namespace row = kernels::datarow;
  const char* real = TypeName<T>::value;
  double t = s.t;
  const op_map series = d.map(M::EdInterp_InSeries);
  op_par_loop_host_side(
      kernels::kernel_DATA_EdgeInterpolation<T>, kernelName(model::KernelID::EdgeDataInterpolation),
      d.set(model::SetID::EdInterp),
      op_arg_dat(d.dat(D::InSeries_NumValue), 0, series, row::SERIES_VALUES, real, OP_READ),
      op_arg_dat(d.dat(D::InSeries_ListSize), 0, series, 1, "int", OP_READ),
      op_arg_dat(d.dat(D::EdInterp_KeyPostn), -1, OP_ID, 2, "int", OP_READ),
      op_arg_dat(d.dat(D::NodeStrg_StateVar), 0, d.map(M::EdInterp_NodeStrg), kernels::nodestring::SLOTS, real,
                 OP_READ),
      op_arg_gbl(&t, 1, "double", OP_READ),
      op_arg_dat(d.dat(D::EdgeData_NumValue), 0, d.map(M::EdInterp_EdgeData), row::EDGE_VALUES, real, OP_RW));
}

template <class T>
void kernel_DATA_CellInterpolation(const Declared& d, LoopState& s) {
  using D = model::DataID;
  using M = model::MapID;
  namespace row = kernels::datarow;
  const char* real = TypeName<T>::value;
  double t = s.t;
  const op_map series = d.map(M::ClInterp_InSeries);
  op_par_loop_host_side(
      kernels::kernel_DATA_CellInterpolation<T>, kernelName(model::KernelID::CellDataInterpolation),
      d.set(model::SetID::ClInterp),
      op_arg_dat(d.dat(D::InSeries_NumValue), 0, series, row::SERIES_VALUES, real, OP_READ),
      op_arg_dat(d.dat(D::InSeries_ListSize), 0, series, 1, "int", OP_READ),
      op_arg_dat(d.dat(D::ClInterp_KeyPostn), -1, OP_ID, 2, "int", OP_READ), op_arg_gbl(&t, 1, "double", OP_READ),
      op_arg_dat(d.dat(D::CellData_NumValue), 0, d.map(M::ClInterp_CellData), row::CELL_VALUES, real, OP_RW));
}

}  // namespace loops
}  // namespace simulation
