/*
 * Holds the chosen build, precision and core count and signals only real changes, so a view
 * echoing a value back causes no loop.
 */
#include "gui/SimulationHardwareModel.h"

#include "gui/SimulationBuilds.h"

namespace gui {

SimulationHardwareModel::SimulationHardwareModel(QObject* parent) : QObject(parent) { registerMetaTypes(); }

bool SimulationHardwareModel::maxCoresUsed() const { return hardwareBuild(m_type).usesCores; }

void SimulationHardwareModel::setType(HardwareType type) {
  if (type == m_type) {
    return;
  }
  // Taken before m_type changes, because maxCoresUsed() reads it: omp to cudaO emits only newType,
  // omp to cuda also newMaxCoresUsedStatus(false).
  const bool usedBefore = maxCoresUsed();
  m_type = type;
  emit newType(type);
  if (maxCoresUsed() != usedBefore) {
    emit newMaxCoresUsedStatus(maxCoresUsed());
  }
}

void SimulationHardwareModel::setPrecision(PrecisionType precision) {
  if (precision == m_precision) {
    return;
  }
  m_precision = precision;
  emit newPrecision(precision);
}

void SimulationHardwareModel::setMaxCores(int cores) {
  if (cores == m_maxCores || cores <= 0) {
    return;
  }
  m_maxCores = cores;
  emit newMaxCores(cores);
}

}  // namespace gui
