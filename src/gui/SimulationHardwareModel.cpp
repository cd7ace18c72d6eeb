#include "gui/SimulationHardwareModel.h"

namespace gui {

SimulationHardwareModel::SimulationHardwareModel(QObject* parent) : QObject(parent) { registerMetaTypes(); }

}  // namespace gui
