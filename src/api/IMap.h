#pragma once
#include "api/IBaseSet.h"
#include "api/ModelIDs.h"

namespace api {

// A map from its set (getSet) to the set it points to (getSetMapped).
class IMap : public IBaseSet {
 public:
  ~IMap() override = default;
  virtual ISet* getSetMapped() = 0;
  virtual model::MapID getID() = 0;
};

}  // namespace api
