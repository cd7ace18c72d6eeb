// Kernel members of the series interpolation of the boundary and source data rows.
#include "simulation/Vandrel.h"
#include "simulation/loops/DataInterpolation.h"

namespace simulation {

void Vandrel::kernel_DATA_EdgeInterpolation() { loops::kernel_DATA_EdgeInterpolation<real>(m_declared, m_loop); }
void Vandrel::kernel_DATA_CellInterpolation() { loops::kernel_DATA_CellInterpolation<real>(m_declared, m_loop); }

}  // namespace simulation
