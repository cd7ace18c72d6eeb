// Kernel members of the hydraulic group and the explicit update, and the moves of the
// elevations between the internal form the kernels run on and the absolute form of files.
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "frame/Check.h"
#include "simulation/Vandrel.h"
#include "simulation/loops/Hydraulics.h"

namespace simulation {

void Vandrel::kernel_HYDRAULICS_InitializeCellFeatures() {
  loops::kernel_HYDRAULICS_InitializeCellFeatures<real>(m_declared, m_loop);
}
void Vandrel::kernel_HYDRAULICS_InitializeFriction() {
  loops::kernel_HYDRAULICS_InitializeFriction<real>(m_declared, m_loop);
}
void Vandrel::kernel_HYDRAULICS_TimeStep() { loops::kernel_HYDRAULICS_TimeStep<real>(m_declared, m_loop); }
void Vandrel::kernel_HYDRAULICS_WallFluxes() { loops::kernel_HYDRAULICS_WallFluxes<real>(m_declared, m_loop); }
void Vandrel::kernel_HYDRAULICS_InternalFluxes() {
  loops::kernel_HYDRAULICS_InternalFluxes<real>(m_declared, m_loop);
}
void Vandrel::kernel_GLOBAL_Update() { loops::kernel_GLOBAL_Update<real>(m_declared, m_loop); }
void Vandrel::kernel_HYDRAULICS_Friction() { loops::kernel_HYDRAULICS_Friction<real>(m_declared, m_loop); }
void Vandrel::kernel_HYDRAULICS_FloodTracking() {
  loops::kernel_HYDRAULICS_FloodTracking<real>(m_declared, m_loop);
}

std::string Vandrel::stepLimit() const {
  const int cell = loops::stepLimitingCell<real>(m_declared);
  return cell < 0 ? "" : torrex::concat(", limited by cell ", cell);
}

namespace {
// Every data array that some output writes.
std::vector<model::DataID> writtenData(const Vandrel& domain) {
  std::vector<model::DataID> written = domain.getRegularOutputData();
  const std::vector<model::DataID>& tracked = domain.getTrackedOutputData();
  written.insert(written.end(), tracked.begin(), tracked.end());
  return written;
}
}  // namespace

void Vandrel::onStateLoaded() {
  restoreUnsetMarkers();
  const int cells = m_declared.set(model::SetID::CellsAll)->size;
  real* residual = nullptr;
  if (cells > 0) {
    residual = static_cast<real*>(std::calloc(cells, sizeof(real)));
    if (!residual) throw std::bad_alloc();
    m_buffers.push_back(residual);
  }
  loops::declareSurfaceResidual<real>(m_declared, residual);
  loops::toInternalElevations<real>(m_declared);
  initializeNodeStringStates();
}

// Only the elevations that outputs write move, so that the loop goes on from exactly the
// values a re-run would load.
void Vandrel::onBeforeOutput() {
  loops::toAbsoluteElevations<real>(m_declared, writtenData(*this));
  shiftNodeStringStates(-G_REAL[static_cast<int>(model::ParameterID::RefBottomEl)]);
}
void Vandrel::onAfterOutput() {
  loops::backToInternalElevations<real>(m_declared, writtenData(*this));
  shiftNodeStringStates(G_REAL[static_cast<int>(model::ParameterID::RefBottomEl)]);
  loops::forgetSurfaceResidual<real>(m_declared);
}

}  // namespace simulation
