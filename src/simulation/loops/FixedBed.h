#pragma once
// Loops of the fixed-bed correction and its maximum search, both run by the one kernel
// (bodies to come in simulation/kernels/FixedBed.h). Not built yet.

#include "simulation/loops/LoopSupport.h"

namespace simulation {
namespace loops {

template <class T> void kernel_MORPHOLOGY_FixedBedCorrection(const Declared&, LoopState&) {
  notBuilt("kernel_MORPHOLOGY_FixedBedCorrection");
}

}  // namespace loops
}  // namespace simulation
