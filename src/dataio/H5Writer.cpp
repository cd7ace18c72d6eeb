#include "dataio/H5Writer.h"

#include <algorithm>
#include <climits>

#include "frame/Check.h"

namespace dataio {

namespace {

// "size" is a 32-bit int: a dataset holds at most INT_MAX values.
int valueCount(const std::string& path, long long count) {
  TORREX_CHECK(count <= INT_MAX, "dataset <", path, "> would hold more than ", INT_MAX, " values");
  return static_cast<int>(count);
}

// Extents as a message shows them: "6 x 3".
std::string extentsText(const std::vector<hsize_t>& extents) {
  std::string text;
  for (const hsize_t e : extents) text += (text.empty() ? "" : " x ") + std::to_string(e);
  return text.empty() ? "no" : text;
}

}  // namespace

H5Writer::H5Writer(const std::string& file) : H5Base(file, "w") {}
H5Writer::H5Writer(const std::string& file, const std::string& mode) : H5Base(file, mode) {}

template <typename T>
H5Handle H5Writer::getDataset(const std::string& path, const std::vector<hsize_t>& extents) {
  if (existDataset(path)) {
    // Only the shape decides whether a dataset is reused; HDF5 converts the element type.
    H5Handle dataset = openDataset(fileId(), path);
    const H5Handle space = datasetSpace(dataset.get());
    const int rank = std::max(H5Sget_simple_extent_ndims(space.get()), 0);
    std::vector<hsize_t> dims(static_cast<std::size_t>(rank));
    H5Sget_simple_extent_dims(space.get(), dims.data(), nullptr);
    TORREX_CHECK(dims == extents, "dimensions do not match: dataset <", path, "> in file <", fileName(), "> holds ",
                 extentsText(dims), " values, the values written to it ", extentsText(extents));
    return dataset;
  }
  const H5Handle space = simpleSpace(extents.data(), static_cast<int>(extents.size()));
  const H5Handle type = memoryType<T>();
  return h5own(H5Dcreate2(fileId(), path.c_str(), type.get(), space.get(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT),
               H5Dclose, "Unable to create the dataset \"" + path + "\":");
}

void H5Writer::finishWrite(const std::string& path, const H5Handle& dataset, hid_t memType, const void* buffer,
                           int size) {
  if (size > 0) {
    h5check(H5Dwrite(dataset.get(), memType, H5S_ALL, H5S_ALL, H5P_DEFAULT, buffer),
            "Unable to write the dataset \"" + path + "\":");
  }
  attachAttribute<int>(path, "size", size);
}

template <typename T>
void H5Writer::writeDatasetScalar(const std::string& path, const T& value) {
  createGroup(path);
  const H5Handle dataset = getDataset<T>(path, {1});
  const H5Handle type = memoryType<T>();
  finishWrite(path, dataset, type.get(), &value, 1);
}

template <typename T>
void H5Writer::writeDatasetVecVec(const std::string& path, const std::vector<std::vector<T>>& rows) {
  const std::vector<hsize_t> extents = {rows.size(), rows.at(0).size()};
  // Every row is checked before anything is created, so a refused list leaves no trace.
  for (size_t i = 1; i < rows.size(); ++i) {
    TORREX_CHECK(rows[i].size() == extents[1], "row ", i, " of dataset <", path, "> holds ", rows[i].size(),
                 " values instead of ", extents[1]);
  }
  const int size = valueCount(path, static_cast<long long>(extents[0]) * static_cast<long long>(extents[1]));
  createGroup(path);
  const H5Handle dataset = getDataset<T>(path, extents);
  std::vector<T> block;
  block.reserve(size);
  for (const auto& row : rows) block.insert(block.end(), row.begin(), row.end());
  const H5Handle type = memoryType<T>();
  finishWrite(path, dataset, type.get(), block.data(), size);
}

template <typename T>
void H5Writer::writeDatasetArray(const std::string& path, int rows, int columns, const T* const* data) {
  const int size = valueCount(path, static_cast<long long>(rows) * columns);
  createGroup(path);
  const H5Handle dataset =
      getDataset<T>(path, {static_cast<hsize_t>(rows), static_cast<hsize_t>(columns)});
  const H5Handle type = memoryType<T>();
  // The rows lie one after another in one block: written straight from the first row on.
  finishWrite(path, dataset, type.get(), size > 0 ? data[0] : nullptr, size);
}

template <typename T>
void H5Writer::writeDatasetVector(const std::string& path, const int& /*count*/, const std::vector<T>& values) {
  const int size = valueCount(path, static_cast<long long>(values.size()));
  createGroup(path);
  const H5Handle dataset = getDataset<T>(path, {values.size()});
  std::vector<const char*> pointers;
  pointers.reserve(values.size());
  for (const auto& v : values) pointers.push_back(v.c_str());
  const H5Handle type = memoryType<T>();
  finishWrite(path, dataset, type.get(), pointers.data(), size);
}

void H5Writer::writeIntScalar(const std::string& path, const int& value) { writeDatasetScalar<int>(path, value); }

void H5Writer::writeDoubleScalar(const std::string& path, const double& value) {
  writeDatasetScalar<double>(path, value);
}

void H5Writer::writeIntVecVec(const std::string& path, const std::vector<std::vector<int>>& rows) {
  writeDatasetVecVec<int>(path, rows);
}

void H5Writer::writeDoubleVecVec(const std::string& path, const std::vector<std::vector<double>>& rows) {
  writeDatasetVecVec<double>(path, rows);
}

void H5Writer::writeIntArray(const std::string& path, const int& rows, const int& columns, const int* const* data) {
  writeDatasetArray<int>(path, rows, columns, data);
}

void H5Writer::writeDoubleArray(const std::string& path, const int& rows, const int& columns,
                                const double* const* data) {
  writeDatasetArray<double>(path, rows, columns, data);
}

void H5Writer::writeStringVec(const std::string& path, const int& count, const std::vector<std::string>& strings) {
  writeDatasetVector<std::string>(path, count, strings);
}

}  // namespace dataio
