#pragma once
#include "api/IKernel.h"
#include "model/Base.h"

namespace model {

class Kernel : public BaseSet<KernelID>, public api::IKernel {
 public:
  // The kernel execution record of the setup file: ids and (start, increment, end) rows.
  static const std::string kernelPath;
  static const std::string kernelTimingPath;
  static constexpr int kernelTimingLength = 3;

  Kernel(KernelID const& id, std::string const& name, std::string const& description, api::ISet* set);
  ~Kernel() override = default;
  std::string getH5Path() override;
  void print() override;
  api::ISet* getSet() override;
  std::vector<int> getDimension() override;
  KernelID getID() override;
  void setOptionalData(std::vector<DataID> const& data) override;
  std::vector<DataID> getOptionalData() override;

 private:
  std::vector<DataID> optionalData;
};

}  // namespace model
