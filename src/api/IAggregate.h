/*
 * Adds an aggregate's own ID to the answers every component gives.
 */
#pragma once
#include "api/IBase.h"
#include "api/ModelIDs.h"

namespace api {

class IAggregate : public virtual IBase {
 public:
  ~IAggregate() override = default;
  virtual model::AggregateID getID() = 0;
};

}  // namespace api
