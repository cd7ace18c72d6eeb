// Kernel member of the nodestring states, and the move of their elevations around outputs.
#include "simulation/Vandrel.h"
#include "simulation/loops/NodeStrings.h"

namespace simulation {

void Vandrel::kernel_TOPOLOGY_NodeStringStates() { loops::kernel_TOPOLOGY_NodeStringStates<real>(m_declared, m_loop); }

// The lines' state of the loaded cells (without fluxes yet), so that the output at the start
// time shows it; every step computes it again before it is used.
void Vandrel::initializeNodeStringStates() {
  if (m_kernels.count(model::KernelID::NodeStringStateCalc) == 0 ||
      !m_declared.hasDat(model::DataID::NodeStrg_StateVar))
    return;
  kernel_TOPOLOGY_NodeStringStates();
}

void Vandrel::shiftNodeStringStates(real dz) {
  loops::shiftNodeStringStates<real>(m_declared, dz, getRegularOutputData());
}

}  // namespace simulation
