#pragma once
// Loops of the sediment fluxes across internal and wall edges (bodies to come in
// simulation/kernels/SedimentFluxes.h). Not built yet.

#include "simulation/loops/LoopSupport.h"

namespace simulation {
namespace loops {

template <class T> void kernel_MORPHOLOGY_InternalFluxes(const Declared&, LoopState&) {
  notBuilt("kernel_MORPHOLOGY_InternalFluxes");
}

template <class T> void kernel_MORPHOLOGY_WallFluxes(const Declared&, LoopState&) {
  notBuilt("kernel_MORPHOLOGY_WallFluxes");
}

}  // namespace loops
}  // namespace simulation
