/*
 * Extends the base data interface with an identifier of type model::VariableID.
 */
#pragma once
#include "api/IBaseData.h"
#include "api/ModelIDs.h"

namespace api {

class IVariable : public IBaseData {
 public:
  ~IVariable() override = default;
  virtual model::VariableID getID() = 0;
};

}  // namespace api
