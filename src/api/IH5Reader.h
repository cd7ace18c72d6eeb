#pragma once
#include <string>
#include <vector>

#include "api/IH5Base.h"

namespace api {

// Typed reads of an HDF5 file. A scalar is a one-dimensional dataset of one element; a
// two-dimensional dataset holds one row per element of a set.
class IH5Reader : public virtual IH5Base {
 public:
  ~IH5Reader() override = default;

  virtual int readIntScalar(const std::string& path) const = 0;
  virtual double readDoubleScalar(const std::string& path) const = 0;
  virtual std::vector<std::vector<int>> readIntVecVec(const std::string& path) const = 0;
  virtual std::vector<double> readDoubleVecFrom2dDataset(const std::string& path, int column) const = 0;
  virtual std::vector<std::vector<double>> readDoubleVecVec(const std::string& path) const = 0;
  virtual std::vector<std::string> readStrVec(const std::string& path) const = 0;
  // The extents of the dataset at the path, read without its values; fails like the reads
  // when its attribute "size" does not count them.
  virtual std::vector<int> readExtents(const std::string& path) const = 0;
  // The type of the values of the dataset at the path, as the model names types: "int",
  // "double" or "float"; empty for any other.
  virtual std::string readValueType(const std::string& path) const = 0;
};

}  // namespace api
