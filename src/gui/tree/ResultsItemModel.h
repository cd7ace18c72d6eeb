#pragma once
#include "gui/tree/JsonItemModel.h"

namespace gui {

// The results command file ("RESULTS") against the schema its program validates it with.
class ResultsItemModel : public JsonItemModel {
  Q_OBJECT

 public:
  explicit ResultsItemModel(QObject* parent);
};

}  // namespace gui
