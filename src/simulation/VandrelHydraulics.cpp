// The domain's hydraulic care around its loops: the cell that limits the step, and the moves
// of the elevations between the internal form the kernels run on and the absolute form of files.
#include <algorithm>
#include <string>
#include <vector>

#include "frame/Check.h"
#include "simulation/Vandrel.h"
#include "simulation/loops/FixedBed.h"
#include "simulation/loops/Hydraulics.h"
#include "simulation/loops/SedimentFluxes.h"

namespace simulation {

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
  loops::declareSurfaceResidual<real>(m_declared, ownedValues<real>(cells));
  if (loops::carriesRounding<real>()) loops::declareBedResidual<real>(m_declared, ownedValues<real>(cells));
  loops::declareCellEdgeValues<real>(m_declared, ownedValues<real>(static_cast<long>(cells) * loops::kCellEdgeValues));
  if (isReRun())
    loops::toInternalElevations<real>(m_declared, setupReference());
  else
    loops::toInternalElevations<real>(m_declared);
  declareLinkedOutflow();
  declareLineFluxes();
  m_declared.cellTimeStep = loops::cellsGiveEveryEdgeSide<real>(m_declared);
  if (m_declared.cellTimeStep && cells > 0) loops::declareSourceCells(m_declared, ownedValues<int>(cells));
  if (m_declared.sets.count(model::SetID::CellsFix))
    loops::declareFixedNeighbours(m_declared, ownedValues<int>(3L * m_declared.set(model::SetID::CellsFix)->size));
  m_declared.sameInternalEdges = loops::sameInternalEdges(m_declared);
}

// The kernels that change the cell state (surface, discharges, bed, wet flag) are the wet
// flags' initialisation, the update and friction, over all cells, then the hydraulic and
// the sediment sources, over their own cells; the outputs move the elevations and back.
// Of the first three, the last due in a step takes the CFL minimum of the state it leaves,
// without the source cells where there are sources; the time step adds those. Friction due
// in the same step as the update runs in the update's pass (no kernel lies between them);
// the water's internal fluxes due with the sediment's, over the same edges, run in the
// sediment fluxes' pass.
void Vandrel::beforeKernels(const std::vector<model::KernelID>& due) {
  using K = model::KernelID;
  static_assert(static_cast<int>(K::HydFriction) == static_cast<int>(K::Update) + 1,
                "friction follows the update directly");
  const auto isDue = [&due](K id) { return std::find(due.begin(), due.end(), id) != due.end(); };
  m_loop.frictionWithUpdate = isDue(K::Update) && isDue(K::HydFriction);
  m_loop.frictionApplied = false;
  static_assert(static_cast<int>(K::LocalBedSlope) == static_cast<int>(K::HydInternalFluxes) + 1 &&
                    static_cast<int>(K::MorBedloadTransport) == static_cast<int>(K::LocalBedSlope) + 1 &&
                    static_cast<int>(K::MorInternalFluxes) == static_cast<int>(K::MorBedloadTransport) + 1,
                "only the local bed slope and the bedload capacity lie between the internal fluxes");
  m_loop.fluxesTogether = m_declared.sameInternalEdges && isDue(K::HydInternalFluxes) && isDue(K::MorInternalFluxes);
  m_loop.carried.carrying = false;
  for (auto id = due.rbegin(); id != due.rend(); ++id) {
    if (*id == K::InitCellHydFeatures) return;
    if (*id == K::Update || *id == K::HydFriction) {
      m_loop.carried.carrying = true;
      m_loop.carried.by = *id;
      return;
    }
  }
}

// A continued run takes the lines' fluxes of the step before from its restart record (and
// does not rewrite the output it starts from); one without a record starts from the fluxes of
// its start state, as a new run does.
void Vandrel::onLoopStart() {
  if (isReRun() && m_recordIndex >= 0) return;
  initializeNodeStringStates();
}

// Only the elevations that outputs write move, so that the loop goes on from exactly the
// values a re-run would load.
void Vandrel::onBeforeOutput() {
  m_loop.carried.forget();
  loops::toAbsoluteElevations<real>(m_declared, writtenData(*this));
  shiftNodeStringStates(-kernels::realConst<real>(model::ParameterID::RefBottomEl));
}
void Vandrel::onAfterOutput() {
  loops::backToInternalElevations<real>(m_declared, writtenData(*this));
  shiftNodeStringStates(kernels::realConst<real>(model::ParameterID::RefBottomEl));
  loops::forgetSurfaceResidual<real>(m_declared);
}

}  // namespace simulation
