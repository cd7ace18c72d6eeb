/*
 * Extends the base data interface with an identifier of type model::ParameterID.
 */
#pragma once
#include "api/IBaseData.h"
#include "api/ModelIDs.h"

namespace api {

class IParameter : public IBaseData {
 public:
  ~IParameter() override = default;
  virtual model::ParameterID getID() = 0;
};

}  // namespace api
