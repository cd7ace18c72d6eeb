// Kernel member of the hydraulic sources and sinks.
#include "simulation/Vandrel.h"
#include "simulation/loops/Sources.h"

namespace simulation {

void Vandrel::kernel_HYDRAULICS_Source() { loops::kernel_HYDRAULICS_Source<real>(m_declared, m_loop); }

}  // namespace simulation
