#pragma once
#include <string>
#include <vector>

#include "api/IH5Base.h"

namespace api {

// Typed writes into an HDF5 file. Every dataset written carries the int attribute "size"
// (its number of values). A path is "<group>/<name>"; the group directly under the root is
// created when missing. Rewriting a path keeps its shape or ends the run.
class IH5Writer : public virtual IH5Base {
 public:
  ~IH5Writer() override = default;

  virtual void writeIntScalar(const std::string& path, const int& value) = 0;
  virtual void writeDoubleScalar(const std::string& path, const double& value) = 0;
  virtual void writeIntVecVec(const std::string& path, const std::vector<std::vector<int>>& rows) = 0;
  virtual void writeDoubleVecVec(const std::string& path, const std::vector<std::vector<double>>& rows) = 0;
  // `data` holds row pointers into one block of rows x columns values.
  virtual void writeIntArray(const std::string& path, const int& rows, const int& columns,
                             const int* const* data) = 0;
  virtual void writeDoubleArray(const std::string& path, const int& rows, const int& columns,
                                const double* const* data) = 0;
  // The dataset takes the length of `strings`; `count` is not consulted.
  virtual void writeStringVec(const std::string& path, const int& count, const std::vector<std::string>& strings) = 0;
};

}  // namespace api
