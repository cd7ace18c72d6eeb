// The nodestring states' values at the start time, the move of their elevations around
// outputs, and the edge fluxes that the states of a step take from the step before.
#include <algorithm>
#include <utility>
#include <vector>

#include "simulation/Vandrel.h"
#include "simulation/loops/NodeStrings.h"

namespace simulation {

namespace {
using D = model::DataID;
// A nodestring's row of edge fluxes: the water fluxes of its edges, then their sediment
// fluxes, one per slot of its maps.
constexpr int LINE_FLUX_VALUES = 2 * kernels::nodestring::MAX_EDGES;
}  // namespace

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

void Vandrel::declareLineFluxes() {
  const op_dat sizes = m_declared.dat(D::NodeStrg_ListSize);
  if (m_kernels.count(model::KernelID::NodeStringStateCalc) == 0 || !sizes || sizes->set->size == 0 ||
      m_declared.maps.count(model::MapID::NodeStrg_EdgesAll) == 0 || !m_declared.hasDat(D::EdgesAll_FluxesHy))
    return;
  const long values = static_cast<long>(sizes->set->size) * LINE_FLUX_VALUES;
  m_lineFluxes = op_decl_dat(sizes->set, LINE_FLUX_VALUES, REAL_TYPE, ownedValues<real>(values), "NodeStrg/LineFlux");
}

void Vandrel::moveLineFluxes(bool intoRows) {
  namespace ns = kernels::nodestring;
  const op_dat water = m_declared.dat(D::EdgesAll_FluxesHy);
  const op_dat sediment = m_declared.dat(D::EdgesAll_FluxesMo);
  const op_dat sizes = m_declared.dat(D::NodeStrg_ListSize);
  const op_map edges = m_declared.map(model::MapID::NodeStrg_EdgesAll);
  for (const op_dat dat : {water, sediment, sizes, m_lineFluxes})
    if (dat) op2::fetchToHost(dat);
  real* const rows = reinterpret_cast<real*>(m_lineFluxes->data);
  real* const waterFlux = reinterpret_cast<real*>(water->data);
  real* const sedimentFlux = sediment ? reinterpret_cast<real*>(sediment->data) : nullptr;
  for (int n = 0; n < sizes->set->size; ++n) {
    const int size = reinterpret_cast<const int*>(sizes->data)[n];
    const int count = std::max(0, std::min({size, edges->dim, int(ns::MAX_EDGES)}));
    real* const row = rows + static_cast<long>(n) * LINE_FLUX_VALUES;
    for (int k = 0; k < count; ++k) {
      const long e = edges->map[static_cast<long>(n) * edges->dim + k];
      real& w = waterFlux[e * water->dim];
      real* const s = sedimentFlux ? sedimentFlux + e * sediment->dim : nullptr;
      if (intoRows) {
        row[k] = w;
        row[ns::MAX_EDGES + k] = s ? *s : real(0);
      } else {
        w = row[k];
        if (s) *s = row[ns::MAX_EDGES + k];
      }
    }
  }
  if (intoRows) {
    op2::hostChanged(m_lineFluxes);
  } else {
    op2::hostChanged(water);
    if (sediment) op2::hostChanged(sediment);
  }
}

}  // namespace simulation
