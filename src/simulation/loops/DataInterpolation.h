#pragma once
// Loops of the series interpolation that refreshes the boundary and source data rows
// (bodies to come in simulation/kernels/DataInterpolation.h). Not built yet.

#include "simulation/loops/LoopSupport.h"

namespace simulation {
namespace loops {

template <class T> void kernel_DATA_EdgeInterpolation(const Declared&, LoopState&) {
  notBuilt("kernel_DATA_EdgeInterpolation");
}

template <class T> void kernel_DATA_CellInterpolation(const Declared&, LoopState&) {
  notBuilt("kernel_DATA_CellInterpolation");
}

}  // namespace loops
}  // namespace simulation
