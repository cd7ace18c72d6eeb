/*
 * Parses the embedded results schema afresh for each model that is constructed.
 */
#include "gui/tree/ResultsItemModel.h"

#include "jsv/EmbeddedSchemas.h"

namespace gui {

ResultsItemModel::ResultsItemModel(QObject* parent) : JsonItemModel(parent, "RESULTS") {
  setSchema(nlohmann::json::parse(resultsSchema));
}

}  // namespace gui
