// Kernel member of the fixed-bed correction, with its maximum search.
#include "simulation/Vandrel.h"
#include "simulation/loops/FixedBed.h"

namespace simulation {

void Vandrel::kernel_MORPHOLOGY_FixedBedCorrection() {
  loops::kernel_MORPHOLOGY_FixedBedCorrection<real>(m_declared, m_loop);
}

}  // namespace simulation
