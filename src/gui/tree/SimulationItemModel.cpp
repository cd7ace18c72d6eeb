/*
 * Each construction parses the embedded simulation schema and hands it to the base model.
 */
#include "gui/tree/SimulationItemModel.h"

#include "jsv/EmbeddedSchemas.h"

namespace gui {

SimulationItemModel::SimulationItemModel(QObject* parent) : JsonItemModel(parent, "SIMULATION") {
  setSchema(nlohmann::json::parse(simulationSchema));
}

}  // namespace gui
