#pragma once
// Loop of the flow curvature (body to come in simulation/kernels/Curvature.h). Not built
// yet.

#include "simulation/loops/LoopSupport.h"

namespace simulation {
namespace loops {

template <class T> void kernel_HYDRAULICS_CalcCurvature(const Declared&, LoopState&) {
  notBuilt("kernel_HYDRAULICS_CalcCurvature");
}

}  // namespace loops
}  // namespace simulation
