// Kernel member of the nodestring states, their values at the start time, and the move of
// their elevations around outputs.
#include <algorithm>
#include <utility>
#include <vector>

#include "simulation/Vandrel.h"
#include "simulation/loops/NodeStrings.h"

namespace simulation {

void Vandrel::kernel_TOPOLOGY_NodeStringStates() { loops::kernel_TOPOLOGY_NodeStringStates<real>(m_declared, m_loop); }

// The lines' state of the start state, so that the output at the start time shows it: the
// wet flags, the data rows and the edge fluxes of the loaded cells, as the first step computes
// them, summed along the lines. A step sums the fluxes of the step before; the first one thus
// sees the start state's fluxes instead of none. The switch states of the data
// modifications stay as loaded: the first step takes them on from there.
void Vandrel::initializeNodeStringStates() {
  using K = model::KernelID;
  // The kernels the run schedules: those of the model that have elements to work on.
  const auto scheduled = [this](K id) { return m_kernelPlans.count(id) != 0; };
  if (!scheduled(K::NodeStringStateCalc) || !m_declared.hasDat(model::DataID::NodeStrg_StateVar)) return;
  const op_dat switches = m_declared.dat(model::DataID::EdModDat_LocalDat);
  std::vector<char> kept;
  if (switches) {
    op2::fetchToHost(switches);
    const std::size_t bytes = static_cast<std::size_t>(switches->set->size) * switches->dim * switches->valueSize;
    kept.assign(switches->data, switches->data + bytes);
  }
  // The domain's own kernels, not a step's entries of the kernel table.
  const std::pair<K, void (Vandrel::*)()> fluxes[] = {
      {K::InitCellHydFeatures, &Vandrel::kernel_HYDRAULICS_InitializeCellFeatures},
      {K::InitFrictionFeatures, &Vandrel::kernel_HYDRAULICS_InitializeFriction},
      {K::NodeStringStateCalc, &Vandrel::kernel_TOPOLOGY_NodeStringStates},
      {K::EdgeDataInterpolation, &Vandrel::kernel_DATA_EdgeInterpolation},
      {K::EdgeDataModification, &Vandrel::kernel_DATA_EdgeModification},
      {K::HydBoundaryFluxes, &Vandrel::kernel_HYDRAULICS_Boundary},
      {K::HydWallBFluxes, &Vandrel::kernel_HYDRAULICS_WallFluxes},
      {K::HydInternalFluxes, &Vandrel::kernel_HYDRAULICS_InternalFluxes}};
  for (const auto& kernel : fluxes)
    if (scheduled(kernel.first)) (this->*kernel.second)();
  kernel_TOPOLOGY_NodeStringStates();
  if (switches) {
    op2::fetchToHost(switches);
    std::copy(kept.begin(), kept.end(), switches->data);
    op2::hostChanged(switches);
  }
}

void Vandrel::shiftNodeStringStates(real dz) {
  loops::shiftNodeStringStates<real>(m_declared, dz, getRegularOutputData());
}

}  // namespace simulation
