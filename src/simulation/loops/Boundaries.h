#pragma once
// Loops of the hydraulic and the morphological boundary conditions (bodies to come in
// simulation/kernels/Boundaries.h). Not built yet.

#include "simulation/loops/LoopSupport.h"

namespace simulation {
namespace loops {

template <class T> void kernel_HYDRAULICS_Boundary(const Declared&, LoopState&) {
  notBuilt("kernel_HYDRAULICS_Boundary");
}

template <class T> void kernel_MORPHOLOGY_Boundary(const Declared&, LoopState&) {
  notBuilt("kernel_MORPHOLOGY_Boundary");
}

}  // namespace loops
}  // namespace simulation
