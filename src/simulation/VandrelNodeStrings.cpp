// Kernel member of the nodestring states.
#include "simulation/Vandrel.h"
#include "simulation/loops/NodeStrings.h"

namespace simulation {

void Vandrel::kernel_TOPOLOGY_NodeStringStates() { loops::kernel_TOPOLOGY_NodeStringStates<real>(m_declared, m_loop); }

}  // namespace simulation
