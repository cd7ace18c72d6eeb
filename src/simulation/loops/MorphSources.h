#pragma once
// Loop of the morphological sources and sinks (body to come in
// simulation/kernels/MorphSources.h). Not built yet.

#include "simulation/loops/LoopSupport.h"

namespace simulation {
namespace loops {

template <class T> void kernel_MORPHOLOGY_Source(const Declared&, LoopState&) {
  notBuilt("kernel_MORPHOLOGY_Source");
}

}  // namespace loops
}  // namespace simulation
