#pragma once

// The panel below the simulation tree that chooses the build, the precision and the
// core count. Its widgets never keep a value the model has not confirmed: on input a
// view first restores what it was last told to show, then asks for the new value, and
// shows it only when the model announces it.

#include "gui/Types.h"
#include "gui/tree/SharedWidgets.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QWidget>

#include <array>
#include <memory>

namespace gui {

// The five builds as radio buttons, CPU builds beside GPU builds.
class HardwareTypeView : public QWidget {
  Q_OBJECT
 public:
  HardwareTypeView(QWidget* parent, std::unique_ptr<NonExclusiveRadioButton> seq,
                   std::unique_ptr<NonExclusiveRadioButton> omp, std::unique_ptr<NonExclusiveRadioButton> cuda,
                   std::unique_ptr<NonExclusiveRadioButton> cudaC, std::unique_ptr<NonExclusiveRadioButton> cudaO);
  explicit HardwareTypeView(QWidget* parent);

  // Refreshes the buttons even when the type is the one shown.
  virtual void showType(HardwareType type);

 signals:
  void typeSelected(gui::HardwareType type);

 private:
  void connectRadioButton(QRadioButton* button, HardwareType type);
  void configureSignals();
  void updateDisplay() const;

  std::array<NonExclusiveRadioButton*, 5> m_buttons;
  HardwareType m_shownType = HardwareType::omp;
};

// The core count (1 to 99) and the precision.
class HardwareOptionsView : public QWidget {
  Q_OBJECT
 public:
  HardwareOptionsView(QWidget* parent, std::unique_ptr<QLabel> coresLabel, std::unique_ptr<QSpinBox> cores,
                      std::unique_ptr<QLabel> precisionLabel, std::unique_ptr<QComboBox> precision);
  explicit HardwareOptionsView(QWidget* parent);

  virtual void showMaxCores(int cores);
  virtual void showPrecision(PrecisionType precision);
  // A disabled core count keeps its value for the next build that uses it.
  virtual void showMaxCoresUsed(bool used) const;

 signals:
  void maxCoresSet(int value) const;
  void precisionSet(gui::PrecisionType value) const;

 private:
  void configureSignals();
  void updateDisplay() const;

  QSpinBox* m_cores;
  QComboBox* m_precision;
  int m_shownCores = 1;
  PrecisionType m_shownPrecision = PrecisionType::Double;
};

// The type view beside the options view, with their requests relayed.
class SimulationHardwareView : public QWidget {
  Q_OBJECT
 public:
  SimulationHardwareView(QWidget* parent, std::unique_ptr<HardwareTypeView> typeView,
                         std::unique_ptr<HardwareOptionsView> optionsView);
  explicit SimulationHardwareView(QWidget* parent);

  virtual void showMaxCores(int cores) const;
  virtual void showHardwareType(HardwareType type) const;
  virtual void showPrecision(PrecisionType precision) const;
  virtual void showMaxCoresUsed(bool used) const;

 signals:
  void maxCoresSet(int value);
  void precisionSet(gui::PrecisionType precision);
  void hardwareTypeSet(gui::HardwareType type);

 private:
  void configureConnections();

  HardwareTypeView* m_typeView;
  HardwareOptionsView* m_optionsView;
};

}  // namespace gui
