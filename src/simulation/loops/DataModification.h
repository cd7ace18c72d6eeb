#pragma once
// Loops of the boundary and source data modification (bodies to come in
// simulation/kernels/DataModification.h). Not built yet.

#include "simulation/loops/LoopSupport.h"

namespace simulation {
namespace loops {

template <class T> void kernel_DATA_EdgeModification(const Declared&, LoopState&) {
  notBuilt("kernel_DATA_EdgeModification");
}

template <class T> void kernel_DATA_CellModification(const Declared&, LoopState&) {
  notBuilt("kernel_DATA_CellModification");
}

}  // namespace loops
}  // namespace simulation
