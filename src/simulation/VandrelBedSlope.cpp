// Kernel members of the bed gradient and the local bed slope.
#include "simulation/Vandrel.h"
#include "simulation/loops/BedSlope.h"

namespace simulation {

void Vandrel::kernel_MORPHOLOGY_CalcBedGradient() {
  loops::kernel_MORPHOLOGY_CalcBedGradient<real>(m_declared, m_loop);
}
void Vandrel::kernel_MORPHOLOGY_LocalBedSlope() { loops::kernel_MORPHOLOGY_LocalBedSlope<real>(m_declared, m_loop); }

}  // namespace simulation
