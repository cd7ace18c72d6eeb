#pragma once
#include <string>
#include <vector>

#include "api/IH5Writer.h"
#include "dataio/H5Base.h"

namespace dataio {

// An output dataset already in the file holds values of other extents or another type than
// those written to it.
class OutputMismatch : public FileError {
 public:
  using FileError::FileError;
};

class H5Writer : public H5Base, public virtual api::IH5Writer {
 public:
  explicit H5Writer(const std::string& file);
  H5Writer(const std::string& file, const std::string& mode);
  H5Writer(const std::string& file, const std::string& mode, const std::string& shownAs);
  ~H5Writer() override = default;

  void writeIntScalar(const std::string& path, const int& value) override;
  void writeDoubleScalar(const std::string& path, const double& value) override;
  void writeIntVecVec(const std::string& path, const std::vector<std::vector<int>>& rows) override;
  void writeDoubleVecVec(const std::string& path, const std::vector<std::vector<double>>& rows) override;
  void writeIntArray(const std::string& path, const int& rows, const int& columns, const int* const* data) override;
  void writeDoubleArray(const std::string& path, const int& rows, const int& columns,
                        const double* const* data) override;
  void writeStringVec(const std::string& path, const int& count, const std::vector<std::string>& strings) override;
  void writeOutputArray(const std::string& path, int rows, int columns, const std::string& type, const void* values,
                        double time) override;
  void reserveSpace(long long bytes) override { H5Base::reserveSpace(bytes); }
  void close() override { H5Base::close(); }
  void abandon() override { H5Base::abandon(); }

 private:
  // Opens the dataset at the path when its shape equals `extents`, or creates it.
  template <typename T>
  H5Handle getDataset(const std::string& path, const std::vector<hsize_t>& extents);
  template <typename T>
  void writeDatasetScalar(const std::string& path, const T& value);
  template <typename T>
  void writeDatasetVecVec(const std::string& path, const std::vector<std::vector<T>>& rows);
  template <typename T>
  void writeDatasetArray(const std::string& path, int rows, int columns, const T* const* data);
  template <typename T>
  void writeDatasetVector(const std::string& path, const int& count, const std::vector<T>& values);
  // Writes the whole dataset from `buffer` and marks it with its number of values.
  void finishWrite(const std::string& path, const H5Handle& dataset, hid_t memType, const void* buffer, int size);
};

}  // namespace dataio
