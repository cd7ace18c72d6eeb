// Kernel members of the sediment fluxes across internal and wall edges.
#include "simulation/Vandrel.h"
#include "simulation/loops/SedimentFluxes.h"

namespace simulation {

void Vandrel::kernel_MORPHOLOGY_InternalFluxes() { loops::kernel_MORPHOLOGY_InternalFluxes<real>(m_declared, m_loop); }
void Vandrel::kernel_MORPHOLOGY_WallFluxes() { loops::kernel_MORPHOLOGY_WallFluxes<real>(m_declared, m_loop); }

}  // namespace simulation
