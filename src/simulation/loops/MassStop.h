#pragma once
// The stop of a run in safe mode after a kernel has left water below a cell's bed or a bed
// below its fixed bed: one line that says where and when, naming the worst of the cells and
// how many there are, then the kernel's error line.

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "frame/BaseException.h"
#include "simulation/kernels/KernelSupport.h"
#include "simulation/loops/LoopSupport.h"

namespace simulation {
namespace loops {

// The cells a kernel left failed: the worst of them (its memory index; -1 for none), its
// value, and how many there are. A value that is not a number is the worst of all.
struct MassFault {
  int cell = -1;
  double value = 0.0;
  int count = 0;

  void add(int c, double v) {
    ++count;
    if (cell < 0 || (!std::isnan(value) && (std::isnan(v) || v < value))) {
      cell = c;
      value = v;
    }
  }
};

// The cells, of all or of those `through` maps to, whose depth the kernels take as below
// their bed: below -EPS, or not a number.
template <class T>
MassFault cellsBelowTheirBed(const Declared& d, op_map through = nullptr) {
  using D = model::DataID;
  const op_dat state = d.dat(D::CellsAll_HydState);
  const op_dat bed = d.dat(D::CellsAll_BottomEl);
  MassFault fault;
  if (!state || !bed) return fault;
  op2::fetchToHost(state);
  op2::fetchToHost(bed);
  const T* H = reinterpret_cast<const T*>(state->data);
  const T* zb = reinterpret_cast<const T*>(bed->data);
  const int cells = bed->set->size;
  std::vector<char> seen(static_cast<std::size_t>(cells), 0);
  const auto check = [&](int c) {
    if (c < 0 || c >= cells || seen[static_cast<std::size_t>(c)]) return;
    seen[static_cast<std::size_t>(c)] = 1;
    const T h = H[3 * static_cast<std::size_t>(c)] - zb[c];
    if (!(h >= -kernels::Guard<T>::EPS)) fault.add(c, static_cast<double>(h));
  };
  if (through) {
    for (int e = 0; e < through->from->size; ++e) check(through->map[e * through->dim]);
  } else {
    for (int c = 0; c < cells; ++c) check(c);
  }
  return fault;
}

// "cell #12 of the mesh file (...; centroid x = 1.5 m, y = 2 m)" for the cell at memory
// index c: the number counts the mesh file's elements from 1 in ascending id, so that it is
// the element's id wherever the ids run from 1 without gaps.
inline std::string cellInMeshFile(const Declared& d, int c) {
  const std::vector<int>& fileIndex = d.set(model::SetID::CellsAll)->fileIndex;
  const int f = fileIndex.empty() ? c : fileIndex[static_cast<std::size_t>(c)];
  std::string text = torrex::concat("cell #", f + 1, " of the mesh file (its elements counted from 1 in ascending id");
  if (static_cast<std::size_t>(f) < d.cellCentroids.size())
    text += torrex::concat("; centroid x = ", d.cellCentroids[static_cast<std::size_t>(f)][0],
                           " m, y = ", d.cellCentroids[static_cast<std::size_t>(f)][1], " m");
  return text + ")";
}

// Prints where the fault is (the worst cell, with `what` it has, in the step that the loop
// state is taking), then the kernel's error line, which stays the run's last word before
// the frame's; ends the run.
[[noreturn]] inline void stopForMass(const Declared& d, const LoopState& s, const char* errorLine,
                                     model::KernelID kernel, const MassFault& fault, const std::string& what) {
  if (fault.cell >= 0)
    std::cerr << " -> " << cellInMeshFile(d, fault.cell) << " has " << what << " after the kernel "
              << kernelName(kernel) << " in the step from t = " << s.t << " s to t = " << s.t + s.dt << " s"
              << (fault.count > 1 ? torrex::concat("; ", fault.count, " cells in all") : std::string()) << std::endl;
  std::cerr << errorLine << std::endl;
  throw BaseException();
}

}  // namespace loops
}  // namespace simulation
