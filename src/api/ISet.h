#pragma once
#include <string>

#include "api/IBase.h"
#include "api/ModelIDs.h"

namespace api {

class ISet : public virtual IBase {
 public:
  ~ISet() override = default;
  // Element count; 0 until a user of the set knows it.
  virtual void setSize(int const& size) = 0;
  // Group under which everything on the set is stored.
  virtual std::string getH5PathRoot() = 0;
  virtual model::SetID getID() = 0;
};

}  // namespace api
