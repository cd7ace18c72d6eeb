#pragma once
#include <vector>

#include "api/IBase.h"

namespace api {

class ISet;

// A component that lives on a set.
class IBaseSet : public virtual IBase {
 public:
  ~IBaseSet() override = default;
  virtual ISet* getSet() = 0;
  // (elements of the set, values per element), read afresh at every call.
  virtual std::vector<int> getDimension() = 0;
};

}  // namespace api
