// Kernel members of the morphological cell features and the bedload transport capacity.
#include "simulation/Vandrel.h"
#include "simulation/loops/Bedload.h"

namespace simulation {

void Vandrel::kernel_MORPHOLOGY_InitializeCellFeatures() {
  loops::kernel_MORPHOLOGY_InitializeCellFeatures<real>(m_declared, m_loop);
}
void Vandrel::kernel_MORPHOLOGY_CalcBedloadTransport() {
  loops::kernel_MORPHOLOGY_CalcBedloadTransport<real>(m_declared, m_loop);
}

}  // namespace simulation
