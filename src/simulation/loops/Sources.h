#pragma once
// Loop of the hydraulic sources and sinks (bodies to come in simulation/kernels/Sources.h).
// Not built yet.

#include "simulation/loops/LoopSupport.h"

namespace simulation {
namespace loops {

template <class T> void kernel_HYDRAULICS_Source(const Declared&, LoopState&) {
  notBuilt("kernel_HYDRAULICS_Source");
}

}  // namespace loops
}  // namespace simulation
