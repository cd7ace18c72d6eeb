#pragma once
#include "gui/tree/JsonItemModel.h"

namespace gui {

// The simulation command file ("SIMULATION") against the schema its program validates it with.
class SimulationItemModel : public JsonItemModel {
  Q_OBJECT

 public:
  explicit SimulationItemModel(QObject* parent);
};

}  // namespace gui
