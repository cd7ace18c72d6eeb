// Kernels whose loops are not built yet. A model that needs one stops the run when the
// kernel is first due, naming it, rather than running on without it. Each kernel leaves
// this file when its loop is written.
#include "frame/Check.h"
#include "simulation/Vandrel.h"

namespace simulation {

namespace {
[[noreturn]] void notBuilt(const char* kernel) {
  TORREX_FAIL("the kernel ", kernel, " is not built in this version; a model that needs it cannot run");
}
}  // namespace

void Vandrel::kernel_MORPHOLOGY_InitializeCellFeatures() { notBuilt("kernel_MORPHOLOGY_InitializeCellFeatures"); }
void Vandrel::kernel_HYDRAULICS_CalcCurvature() { notBuilt("kernel_HYDRAULICS_CalcCurvature"); }
void Vandrel::kernel_MORPHOLOGY_CalcBedGradient() { notBuilt("kernel_MORPHOLOGY_CalcBedGradient"); }
void Vandrel::kernel_MORPHOLOGY_Boundary() { notBuilt("kernel_MORPHOLOGY_Boundary"); }
void Vandrel::kernel_MORPHOLOGY_WallFluxes() { notBuilt("kernel_MORPHOLOGY_WallFluxes"); }
void Vandrel::kernel_MORPHOLOGY_LocalBedSlope() { notBuilt("kernel_MORPHOLOGY_LocalBedSlope"); }
void Vandrel::kernel_MORPHOLOGY_CalcBedloadTransport() { notBuilt("kernel_MORPHOLOGY_CalcBedloadTransport"); }
void Vandrel::kernel_MORPHOLOGY_InternalFluxes() { notBuilt("kernel_MORPHOLOGY_InternalFluxes"); }
void Vandrel::kernel_MORPHOLOGY_FixedBedCorrection() { notBuilt("kernel_MORPHOLOGY_FixedBedCorrection"); }
void Vandrel::kernel_MORPHOLOGY_Source() { notBuilt("kernel_MORPHOLOGY_Source"); }

}  // namespace simulation
