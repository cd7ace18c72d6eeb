#pragma once
// Loop of the nodestring states: the integrated values of each nodestring (bodies to
// come in simulation/kernels/NodeStrings.h). Not built yet.

#include "simulation/loops/LoopSupport.h"

namespace simulation {
namespace loops {

template <class T> void kernel_TOPOLOGY_NodeStringStates(const Declared&, LoopState&) {
  notBuilt("kernel_TOPOLOGY_NodeStringStates");
}

}  // namespace loops
}  // namespace simulation
