// Kernel member of the flow curvature.
#include "simulation/Vandrel.h"
#include "simulation/loops/Curvature.h"

namespace simulation {

void Vandrel::kernel_HYDRAULICS_CalcCurvature() { loops::kernel_HYDRAULICS_CalcCurvature<real>(m_declared, m_loop); }

}  // namespace simulation
