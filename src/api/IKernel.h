#pragma once
#include <vector>

#include "api/IBaseSet.h"
#include "api/ModelIDs.h"

namespace api {

class IKernel : public IBaseSet {
 public:
  ~IKernel() override = default;
  virtual model::KernelID getID() = 0;
  // Data the kernel can do without; the simulation hands it empty arrays for the absent ones.
  virtual void setOptionalData(std::vector<model::DataID> const& data) = 0;
  virtual std::vector<model::DataID> getOptionalData() = 0;
};

}  // namespace api
