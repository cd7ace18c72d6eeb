#include "gui/SimulationHardwareModel.h"

#include "gui/SimulationBuilds.h"

namespace gui {

SimulationHardwareModel::SimulationHardwareModel(QObject* parent) : QObject(parent) { registerMetaTypes(); }

bool SimulationHardwareModel::maxCoresUsed() const { return hardwareBuild(type_).usesCores; }

void SimulationHardwareModel::setType(HardwareType type)
{
    if (type == type_) {
        return;
    }
    const bool usedBefore = maxCoresUsed();
    type_ = type;
    emit newType(type);
    if (maxCoresUsed() != usedBefore) {
        emit newMaxCoresUsedStatus(maxCoresUsed());
    }
}

void SimulationHardwareModel::setPrecision(PrecisionType precision)
{
    if (precision == precision_) {
        return;
    }
    precision_ = precision;
    emit newPrecision(precision);
}

void SimulationHardwareModel::setMaxCores(int cores)
{
    if (cores == maxCores_ || cores <= 0) {
        return;
    }
    maxCores_ = cores;
    emit newMaxCores(cores);
}

}  // namespace gui
