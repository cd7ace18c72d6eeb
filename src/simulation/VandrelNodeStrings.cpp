// Kernel member of the nodestring states, and the move of their elevations around outputs.
#include "simulation/Vandrel.h"
#include "simulation/loops/NodeStrings.h"

namespace simulation {

void Vandrel::kernel_TOPOLOGY_NodeStringStates() { loops::kernel_TOPOLOGY_NodeStringStates<real>(m_declared, m_loop); }

void Vandrel::shiftNodeStringStates(real dz) {
  loops::shiftNodeStringStates<real>(m_declared, dz, getRegularOutputData());
}

}  // namespace simulation
