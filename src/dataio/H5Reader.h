#pragma once
#include <string>
#include <vector>

#include "api/IH5Reader.h"
#include "dataio/H5Base.h"

namespace dataio {

class H5Reader : public H5Base, public virtual api::IH5Reader {
 public:
  explicit H5Reader(const std::string& file);
  H5Reader(const std::string& file, const std::string& mode);
  ~H5Reader() override = default;

  int readIntScalar(const std::string& path) const override;
  double readDoubleScalar(const std::string& path) const override;
  std::vector<std::vector<int>> readIntVecVec(const std::string& path) const override;
  std::vector<double> readDoubleVecFrom2dDataset(const std::string& path, int column) const override;
  std::vector<std::vector<double>> readDoubleVecVec(const std::string& path) const override;
  std::vector<std::string> readStrVec(const std::string& path) const override;
  std::vector<int> readExtents(const std::string& path) const override;
  std::string readValueType(const std::string& path) const override;

  // Opens the dataset at the path and gives its first two extents (0 where missing); fails
  // when its attribute "size" does not count its values.
  H5Handle readDataset(const std::string& path, int& rows, int& cols) const;
  template <typename T>
  std::vector<std::vector<T>> readVecVec(const std::string& path) const;

 private:
  template <typename T>
  T readScalar(const std::string& path) const;
};

}  // namespace dataio
