/*
 * Parses the embedded setup schema and installs it while the model is constructed.
 */
#include "gui/tree/SetupItemModel.h"

#include "jsv/EmbeddedSchemas.h"

namespace gui {

SetupItemModel::SetupItemModel(QObject* parent) : JsonItemModel(parent, "SETUP") {
  setSchema(nlohmann::json::parse(setupSchema));
}

}  // namespace gui
