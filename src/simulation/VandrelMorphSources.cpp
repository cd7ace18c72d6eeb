// Kernel member of the morphological sources and sinks.
#include "simulation/Vandrel.h"
#include "simulation/loops/MorphSources.h"

namespace simulation {

void Vandrel::kernel_MORPHOLOGY_Source() { loops::kernel_MORPHOLOGY_Source<real>(m_declared, m_loop); }

}  // namespace simulation
