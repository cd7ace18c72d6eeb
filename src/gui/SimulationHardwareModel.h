#ifndef TORREX_GUI_SIMULATIONHARDWAREMODEL_H
#define TORREX_GUI_SIMULATIONHARDWAREMODEL_H

#include "gui/Types.h"

#include <QObject>

namespace gui {

// The build, precision and core count the simulation is started with: the OpenMP
// double-precision build on one core until the user can choose.
class SimulationHardwareModel : public QObject {
    Q_OBJECT
public:
    explicit SimulationHardwareModel(QObject* parent = nullptr);

    PrecisionType precision() const { return precision_; }
    HardwareType type() const { return type_; }
    int maxCores() const { return maxCores_; }

private:
    PrecisionType precision_ = PrecisionType::Double;
    HardwareType type_ = HardwareType::omp;
    int maxCores_ = 1;
};

}  // namespace gui

#endif
