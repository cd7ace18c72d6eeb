#pragma once
// Loops of the bed gradient and the local bed slope (bodies to come in
// simulation/kernels/BedSlope.h). Not built yet.

#include "simulation/loops/LoopSupport.h"

namespace simulation {
namespace loops {

template <class T> void kernel_MORPHOLOGY_CalcBedGradient(const Declared&, LoopState&) {
  notBuilt("kernel_MORPHOLOGY_CalcBedGradient");
}

template <class T> void kernel_MORPHOLOGY_LocalBedSlope(const Declared&, LoopState&) {
  notBuilt("kernel_MORPHOLOGY_LocalBedSlope");
}

}  // namespace loops
}  // namespace simulation
