#pragma once

#include "gui/Types.h"

#include <QObject>

namespace gui {

// The build, precision and core count the simulation is started with. Nothing is kept
// between runs of the window: every start begins with the OpenMP double-precision build
// on one core. The machine is not examined; the program reports what it cannot do.
class SimulationHardwareModel : public QObject {
  Q_OBJECT
 public:
  explicit SimulationHardwareModel(QObject* parent = nullptr);

  virtual void setType(HardwareType type);
  virtual void setPrecision(PrecisionType precision);
  // Counts below 1 are ignored.
  virtual void setMaxCores(int cores);

  PrecisionType precision() const { return m_precision; }
  HardwareType type() const { return m_type; }
  int maxCores() const { return m_maxCores; }
  // Whether the chosen build runs threads on the CPU, so that the core count matters.
  bool maxCoresUsed() const;

 signals:
  void newType(gui::HardwareType type) const;
  void newPrecision(gui::PrecisionType precision) const;
  void newMaxCores(int cores) const;
  void newMaxCoresUsedStatus(bool status);

 private:
  PrecisionType m_precision = PrecisionType::Double;
  HardwareType m_type = HardwareType::omp;
  int m_maxCores = 1;
};

}  // namespace gui
