#pragma once
// Loops of the boundary and source data modification (bodies in
// simulation/kernels/DataRows.h). Entries of one row run in set order (the loop
// library's colours keep each row's order), so an entry may read a slot that an earlier
// entry of its row has just written.
// The mixed GPU builds keep these loops on the host (op_par_loop_host_side).

#include "simulation/kernels/DataRows.h"
#include "simulation/loops/LoopSupport.h"

namespace simulation {
namespace loops {

template <class T>
void kernel_DATA_EdgeModification(const Declared& d, LoopState& s) {
  using D = model::DataID;
  using M = model::MapID;
  namespace ns = kernels::nodestring;
  const char* real = TypeName<T>::value;
  double t = s.t;
  const op_map lines = d.map(M::EdModDat_NodeStrg);
  const op_dat state = d.dat(D::NodeStrg_StateVar);
  const op_dat length = d.dat(D::NodeStrg_TotalLen);
  op_par_loop_host_side(
      kernels::kernel_DATA_EdgeModification<T>, kernelName(model::KernelID::EdgeDataModification),
      d.set(model::SetID::EdModDat), op_arg_dat(d.dat(D::EdModDat_ModfInfo), -1, OP_ID, 7, "int", OP_READ),
      op_arg_dat(state, 0, lines, ns::SLOTS, real, OP_READ), op_arg_dat(state, 1, lines, ns::SLOTS, real, OP_READ),
      op_arg_dat(length, 0, lines, 1, real, OP_READ), op_arg_dat(length, 1, lines, 1, real, OP_READ),
      op_arg_gbl(&t, 1, "double", OP_READ), op_arg_dat(d.dat(D::EdModDat_LocalDat), -1, OP_ID, 2, real, OP_RW),
      op_arg_dat(d.dat(D::EdgeData_NumValue), 0, d.map(M::EdModDat_EdgeData), kernels::datarow::EDGE_VALUES, real,
                 OP_RW));
}

template <class T>
void kernel_DATA_CellModification(const Declared& d, LoopState& s) {
  using D = model::DataID;
  using M = model::MapID;
  const char* real = TypeName<T>::value;
  double t = s.t;
  op_par_loop_host_side(kernels::kernel_DATA_CellModification<T>, kernelName(model::KernelID::CellDataModification),
                        d.set(model::SetID::ClModDat),
                        op_arg_dat(d.dat(D::ClModDat_ModfInfo), -1, OP_ID, 7, "int", OP_READ),
                        op_arg_dat(d.dat(D::MatIDRgn_GeomArea), 0, d.map(M::ClModDat_MatIDRgn), 1, real, OP_READ),
                        op_arg_gbl(&t, 1, "double", OP_READ),
                        op_arg_dat(d.dat(D::CellData_NumValue), 0, d.map(M::ClModDat_CellData),
                                   kernels::datarow::CELL_VALUES, real, OP_RW));
}

}  // namespace loops
}  // namespace simulation
