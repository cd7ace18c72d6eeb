// Kernel members of the boundary and source data modification.
#include "simulation/Vandrel.h"
#include "simulation/loops/DataModification.h"

namespace simulation {

void Vandrel::kernel_DATA_EdgeModification() { loops::kernel_DATA_EdgeModification<real>(m_declared, m_loop); }
void Vandrel::kernel_DATA_CellModification() { loops::kernel_DATA_CellModification<real>(m_declared, m_loop); }

}  // namespace simulation
