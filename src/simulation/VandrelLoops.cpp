// The kernel members: each runs its kernel's loop over the declared data. They, and the
// loops they reach, are compiled once per build row.
#include "simulation/Vandrel.h"
#include "simulation/loops/BedSlope.h"
#include "simulation/loops/Bedload.h"
#include "simulation/loops/Boundaries.h"
#include "simulation/loops/Curvature.h"
#include "simulation/loops/DataInterpolation.h"
#include "simulation/loops/DataModification.h"
#include "simulation/loops/FixedBed.h"
#include "simulation/loops/Hydraulics.h"
#include "simulation/loops/MorphSources.h"
#include "simulation/loops/NodeStrings.h"
#include "simulation/loops/SedimentFluxes.h"
#include "simulation/loops/Sources.h"

namespace simulation {

// Binds the domain's kernel members to the loop templates, with real fixing the precision. Every
// kernel member hands over the same two objects: m_declared, with the sets, maps and data, and
// m_loop, the state that the loops of a step share. beforeKernels fills m_loop from the list of
// due kernels, so it has to run before them, and a loop may find that another one takes over its
// work. initializeNodeStringStates also calls several of these members directly, to get the fluxes
// of the start state.
void Vandrel::kernel_HYDRAULICS_InitializeCellFeatures() {
  loops::kernel_HYDRAULICS_InitializeCellFeatures<real>(m_declared, m_loop);
}
void Vandrel::kernel_HYDRAULICS_InitializeFriction() {
  loops::kernel_HYDRAULICS_InitializeFriction<real>(m_declared, m_loop);
}
void Vandrel::kernel_HYDRAULICS_TimeStep() { loops::kernel_HYDRAULICS_TimeStep<real>(m_declared, m_loop); }
void Vandrel::kernel_HYDRAULICS_WallFluxes() { loops::kernel_HYDRAULICS_WallFluxes<real>(m_declared, m_loop); }
// When beforeKernels has set m_loop.fluxesTogether, these fluxes are computed in the pass of
// kernel_MORPHOLOGY_InternalFluxes, which comes later in the step.
void Vandrel::kernel_HYDRAULICS_InternalFluxes() { loops::kernel_HYDRAULICS_InternalFluxes<real>(m_declared, m_loop); }
void Vandrel::kernel_GLOBAL_Update() { loops::kernel_GLOBAL_Update<real>(m_declared, m_loop); }
// With the update due as well, m_loop.frictionWithUpdate moves this work into the update's pass;
// beforeKernels clears frictionApplied so that no step inherits the mark of an earlier one.
void Vandrel::kernel_HYDRAULICS_Friction() { loops::kernel_HYDRAULICS_Friction<real>(m_declared, m_loop); }
void Vandrel::kernel_HYDRAULICS_FloodTracking() { loops::kernel_HYDRAULICS_FloodTracking<real>(m_declared, m_loop); }
void Vandrel::kernel_HYDRAULICS_CalcCurvature() { loops::kernel_HYDRAULICS_CalcCurvature<real>(m_declared, m_loop); }
void Vandrel::kernel_HYDRAULICS_Source() { loops::kernel_HYDRAULICS_Source<real>(m_declared, m_loop); }
void Vandrel::kernel_HYDRAULICS_Boundary() { loops::kernel_HYDRAULICS_Boundary<real>(m_declared, m_loop); }

void Vandrel::kernel_DATA_EdgeInterpolation() { loops::kernel_DATA_EdgeInterpolation<real>(m_declared, m_loop); }
void Vandrel::kernel_DATA_CellInterpolation() { loops::kernel_DATA_CellInterpolation<real>(m_declared, m_loop); }
// Advances the switch states in EdModDat_LocalDat, which is why initializeNodeStringStates saves
// that array before calling this and puts it back afterwards.
void Vandrel::kernel_DATA_EdgeModification() { loops::kernel_DATA_EdgeModification<real>(m_declared, m_loop); }
void Vandrel::kernel_DATA_CellModification() { loops::kernel_DATA_CellModification<real>(m_declared, m_loop); }

// Sums edge fluxes that are already there, so in a step it sees those of the step before. At the
// start it runs once more after the flux kernels for the same reason.
void Vandrel::kernel_TOPOLOGY_NodeStringStates() { loops::kernel_TOPOLOGY_NodeStringStates<real>(m_declared, m_loop); }

void Vandrel::kernel_MORPHOLOGY_InitializeCellFeatures() {
  loops::kernel_MORPHOLOGY_InitializeCellFeatures<real>(m_declared, m_loop);
}
void Vandrel::kernel_MORPHOLOGY_CalcBedloadTransport() {
  loops::kernel_MORPHOLOGY_CalcBedloadTransport<real>(m_declared, m_loop);
}
void Vandrel::kernel_MORPHOLOGY_CalcBedGradient() {
  loops::kernel_MORPHOLOGY_CalcBedGradient<real>(m_declared, m_loop);
}
void Vandrel::kernel_MORPHOLOGY_LocalBedSlope() { loops::kernel_MORPHOLOGY_LocalBedSlope<real>(m_declared, m_loop); }
void Vandrel::kernel_MORPHOLOGY_InternalFluxes() { loops::kernel_MORPHOLOGY_InternalFluxes<real>(m_declared, m_loop); }
void Vandrel::kernel_MORPHOLOGY_WallFluxes() { loops::kernel_MORPHOLOGY_WallFluxes<real>(m_declared, m_loop); }
void Vandrel::kernel_MORPHOLOGY_Source() { loops::kernel_MORPHOLOGY_Source<real>(m_declared, m_loop); }
void Vandrel::kernel_MORPHOLOGY_Boundary() { loops::kernel_MORPHOLOGY_Boundary<real>(m_declared, m_loop); }
void Vandrel::kernel_MORPHOLOGY_FixedBedCorrection() {
  loops::kernel_MORPHOLOGY_FixedBedCorrection<real>(m_declared, m_loop);
}

// The hand-over of the linked level boundaries, where the model has one.
void Vandrel::declareLinkedOutflow() {
  if (!loops::hasLinkedLevelBoundary(m_declared)) return;
  // Held as long so that the product with SLOTS below is not formed in int.
  const long rows = m_declared.set(model::SetID::EdgeData)->size;
  loops::declareLinkedOutflow<real>(m_declared, ownedValues<real>(rows * kernels::linkedlevel::SLOTS));
}

}  // namespace simulation
