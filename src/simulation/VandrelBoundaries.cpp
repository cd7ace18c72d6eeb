// Kernel members of the hydraulic and the morphological boundary conditions.
#include "simulation/Vandrel.h"
#include "simulation/loops/Boundaries.h"

namespace simulation {

void Vandrel::kernel_HYDRAULICS_Boundary() { loops::kernel_HYDRAULICS_Boundary<real>(m_declared, m_loop); }
void Vandrel::kernel_MORPHOLOGY_Boundary() { loops::kernel_MORPHOLOGY_Boundary<real>(m_declared, m_loop); }

}  // namespace simulation
