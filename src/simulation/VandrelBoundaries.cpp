// Kernel members of the hydraulic and the morphological boundary conditions, and the
// hand-over of the linked level boundaries.
#include "simulation/Vandrel.h"
#include "simulation/loops/Boundaries.h"

namespace simulation {

void Vandrel::kernel_HYDRAULICS_Boundary() { loops::kernel_HYDRAULICS_Boundary<real>(m_declared, m_loop); }
void Vandrel::kernel_MORPHOLOGY_Boundary() { loops::kernel_MORPHOLOGY_Boundary<real>(m_declared, m_loop); }

void Vandrel::declareLinkedOutflow() {
  if (!loops::hasLinkedLevelBoundary(m_declared)) return;
  const long rows = m_declared.set(model::SetID::EdgeData)->size;
  loops::declareLinkedOutflow<real>(m_declared, ownedValues<real>(rows * kernels::linkedlevel::SLOTS));
}

}  // namespace simulation
