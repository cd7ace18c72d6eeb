/*
 * Joins typed values and their set in one component with an ID.
 */
#pragma once
#include "api/IBaseData.h"
#include "api/IBaseSet.h"
#include "api/ModelIDs.h"

namespace api {

class IData : public IBaseData, public IBaseSet {
 public:
  ~IData() override = default;
  virtual model::DataID getID() = 0;
};

}  // namespace api
