#pragma once
// Loops of the morphological cell features and the bedload transport capacity (bodies to
// come in simulation/kernels/Bedload.h). Not built yet.

#include "simulation/loops/LoopSupport.h"

namespace simulation {
namespace loops {

template <class T> void kernel_MORPHOLOGY_InitializeCellFeatures(const Declared&, LoopState&) {
  notBuilt("kernel_MORPHOLOGY_InitializeCellFeatures");
}

template <class T> void kernel_MORPHOLOGY_CalcBedloadTransport(const Declared&, LoopState&) {
  notBuilt("kernel_MORPHOLOGY_CalcBedloadTransport");
}

}  // namespace loops
}  // namespace simulation
