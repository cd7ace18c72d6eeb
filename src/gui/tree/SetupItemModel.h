#pragma once
#include "gui/tree/JsonItemModel.h"

namespace gui {

// The setup command file ("SETUP") against the schema its program validates it with.
class SetupItemModel : public JsonItemModel {
  Q_OBJECT

 public:
  explicit SetupItemModel(QObject* parent);
};

}  // namespace gui
