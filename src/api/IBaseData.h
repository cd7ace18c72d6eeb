#pragma once
#include <string>

#include "api/IBase.h"

namespace api {

// A component that holds typed values.
class IBaseData : public virtual IBase {
 public:
  ~IBaseData() override = default;
  // "int", "double", "string", or empty for a type without a word.
  virtual std::string getType() = 0;
  virtual bool isSolution() = 0;
  virtual bool isVariableInTime() = 0;
};

}  // namespace api
