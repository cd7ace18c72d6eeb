/*
 * Reads scalars, tables, single columns and string lists from the HDF5 file that the base class
 * keeps open. Each read goes first through readDataset, which finds the dataset, checks its number
 * of values against the attribute "size" and gives its first two extents; the read then judges the
 * shape from these. A missing second dimension shows as 0 columns, which tells a list of n values
 * from an n x 1 table. Dataset, dataspace and type identifiers are held in H5Handle, so an
 * exception on the way releases them.
 */
#include "dataio/H5Reader.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iostream>

#include "frame/BaseException.h"
#include "frame/Check.h"

namespace dataio {

namespace {

// The text goes to standard error only: the exception is thrown without it, so a caller that
// catches it cannot pass the reason on.
[[noreturn]] void shapeError(const std::string& message) {
  std::cerr << " -> " << message << std::endl;
  throw BaseException();
}

// A scalar dataspace has rank 0 and gives an empty list, so callers check the length before they
// index it.
std::vector<hsize_t> extentsOf(hid_t space) {
  const int rank = h5check(H5Sget_simple_extent_ndims(space), "Unable to get the dimensions of a dataspace");
  std::vector<hsize_t> dims(rank);
  if (rank > 0) H5Sget_simple_extent_dims(space, dims.data(), nullptr);
  return dims;
}

// Data of a higher rank reads as `rank` dimensions only when every further extent is 1.
void checkReadableAs(const std::vector<hsize_t>& dims, size_t rank, const std::string& path) {
  // For rank 1, extents {6, 1, 1} pass and {6, 2} fail at i = 1. Data of a lower rank passes too,
  // as the loop does not run; the callers rule that out through rows and cols.
  for (size_t i = rank; i < dims.size(); ++i) {
    if (dims[i] != 1) {
      throw H5Exception(torrex::concat("Impossible to read DataSet of dimensions ", dims.size(),
                                       " into arrays of dimensions ", rank, " (dataset \"", path, "\")"));
    }
  }
}

// The prefix of HDF5's reason why a dataset of a file could not be read.
std::string unableToRead(const std::string& path, const std::string& file) {
  return "Unable to read the dataset \"" + path + "\" in file " + file + ":";
}

constexpr long long NO_SIZE = -1;

// The int attribute "size" that the writers put on every dataset; NO_SIZE where there is none.
long long sizeAttribute(hid_t dataset) {
  // A lookup that fails (negative) counts as no attribute, and readDataset then skips its
  // comparison.
  if (H5Aexists(dataset, "size") <= 0) return NO_SIZE;
  const H5Handle attribute =
      h5own(H5Aopen(dataset, "size", H5P_DEFAULT), H5Aclose, "Unable to open the attribute \"size\":");
  const H5Handle space = h5own(H5Aget_space(attribute.get()), H5Sclose, "Unable to get the attribute dataspace");
  int value = 0;
  // The buffer is a single int, so the number of elements is tested before H5Aread, which would
  // write a longer attribute past it.
  if (H5Sget_simple_extent_npoints(space.get()) != 1 || H5Aread(attribute.get(), H5T_NATIVE_INT, &value) < 0)
    throw H5Exception("Unable to read the attribute \"size\" as one int");
  return value;
}

}  // namespace

H5Reader::H5Reader(const std::string& file) : H5Base(file, "r") {}
H5Reader::H5Reader(const std::string& file, const std::string& mode) : H5Base(file, mode) {}

// The caller owns the returned dataset. The path is looked up first, so that a missing dataset
// gets a plain message instead of the text of HDF5's error stack.
H5Handle H5Reader::readDataset(const std::string& path, int& rows, int& cols) const {
  if (!existPath(path))
    throw H5Exception("Unable to open the dataset \"" + path + "\": not found in file " + fileName());
  H5Handle dataset = openDataset(fileId(), path);
  const H5Handle space = datasetSpace(dataset.get());
  const std::vector<hsize_t> dims = extentsOf(space.get());
  // Extents are checked before anything is allocated for them: a damaged file must not
  // ask for memory it does not hold values for.
  constexpr long long TOO_MANY = INT_MAX + 1LL;
  long long count = 1;
  // The product is capped at 2^31 after each step. Both factors are then at most 2^31 and their
  // product at most 2^62, which a long long holds: 70000 x 70000 = 4900000000 becomes 2147483648
  // and is refused below.
  for (const hsize_t d : dims)
    count = d >= static_cast<hsize_t>(TOO_MANY) ? TOO_MANY : std::min(count * static_cast<long long>(d), TOO_MANY);
  if (count == TOO_MANY)
    throw H5Exception(
        torrex::concat("dataset <", path, "> in file ", fileName(), " holds more than ", INT_MAX, " values"));
  const long long size = sizeAttribute(dataset.get());
  if (size != NO_SIZE && size != count)
    throw H5Exception(torrex::concat("dataset <", path, "> in file ", fileName(), " holds ", count,
                                     " values, but its attribute \"size\" says ", size));
  // A list of 5 values gives rows 5 and cols 0, a 5 x 1 table gives 5 and 1, a scalar dataspace 0
  // and 0. Extents after the second are not reported here; callers that care fetch them from the
  // dataspace.
  rows = dims.size() > 0 ? static_cast<int>(dims[0]) : 0;
  cols = dims.size() > 1 ? static_cast<int>(dims[1]) : 0;
  return dataset;
}

template <typename T>
T H5Reader::readScalar(const std::string& path) const {
  int rows = 0;
  int cols = 0;
  const H5Handle dataset = readDataset(path, rows, cols);
  // Only a one-dimensional dataset of one element passes, the shape writeDatasetScalar creates; a
  // 1 x 1 table has cols 1 and is refused.
  if (!(rows == 1 && cols == 0)) shapeError("non-scalar dataset <" + path + ">!");
  T value{};
  const H5Handle type = memoryType<T>();
  h5check(H5Dread(dataset.get(), type.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, &value), unableToRead(path, fileName()));
  return value;
}

int H5Reader::readIntScalar(const std::string& path) const { return readScalar<int>(path); }
double H5Reader::readDoubleScalar(const std::string& path) const { return readScalar<double>(path); }

template <typename T>
std::vector<std::vector<T>> H5Reader::readVecVec(const std::string& path) const {
  int rows = 0;
  int cols = 0;
  const H5Handle dataset = readDataset(path, rows, cols);
  if (!(rows > 0 && cols > 0)) shapeError("dataset <" + path + "> not 2-dimensional!");
  const H5Handle space = datasetSpace(dataset.get());
  // H5S_ALL transfers every stored value, while the block holds rows * cols. A 3 x 2 x 4 dataset
  // would put 24 values into room for 6, so it must be refused before the read.
  checkReadableAs(extentsOf(space.get()), 2, path);
  std::vector<T> block(static_cast<size_t>(rows) * cols);
  const H5Handle type = memoryType<T>();
  h5check(H5Dread(dataset.get(), type.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, block.data()),
          unableToRead(path, fileName()));
  std::vector<std::vector<T>> result(rows);
  // HDF5 stores rows one after another: with 2 columns, row 1 is taken from elements 2 and 3 of
  // the block.
  for (int i = 0; i < rows; ++i) result[i].assign(block.begin() + i * cols, block.begin() + (i + 1) * cols);
  return result;
}

// The template's body is in this source file, so other sources can link only to the element types
// instantiated here.
template std::vector<std::vector<int>> H5Reader::readVecVec<int>(const std::string&) const;
template std::vector<std::vector<double>> H5Reader::readVecVec<double>(const std::string&) const;

std::vector<std::vector<int>> H5Reader::readIntVecVec(const std::string& path) const { return readVecVec<int>(path); }

std::vector<std::vector<double>> H5Reader::readDoubleVecVec(const std::string& path) const {
  return readVecVec<double>(path);
}

std::vector<double> H5Reader::readDoubleVecFrom2dDataset(const std::string& path, int column) const {
  int rows = 0;
  int cols = 0;
  const H5Handle dataset = readDataset(path, rows, cols);
  // A one-dimensional dataset has cols 0, so any column is refused. Past this check there are at
  // least two extents, which the calls of back() below rely on.
  if (column < 0 || column >= cols) {
    shapeError(torrex::concat("dataset <", path, "> does not contain column ", column, "!"));
  }
  // Only the requested column is read from the file, through a hyperslab of a copy of the
  // dataset's dataspace: offset 0 in every dimension but the last, which is the column.
  const H5Handle space = h5own(H5Scopy(datasetSpace(dataset.get()).get()), H5Sclose, "Unable to copy dataspace");
  std::vector<hsize_t> count = extentsOf(space.get());
  std::vector<hsize_t> offset(count.size(), 0);
  offset.back() = static_cast<hsize_t>(column);
  count.back() = 1;
  // For column 1 of a 4 x 3 dataset, the offset is {0, 1} and the count {4, 1}: one value from
  // each of the 4 rows.
  h5check(H5Sselect_hyperslab(space.get(), H5S_SELECT_SET, offset.data(), nullptr, count.data(), nullptr),
          "Unable to select a hyperslab of \"" + path + "\":");
  const hssize_t selected = H5Sget_select_npoints(space.get());
  // H5Dread needs as many elements in the memory dataspace as are selected in the file, so the
  // memory shape is made from the selection.
  const hsize_t memoryShape[2] = {static_cast<hsize_t>(selected), 1};
  const H5Handle memory = simpleSpace(memoryShape, 2);
  std::vector<double> values(static_cast<size_t>(selected));
  h5check(H5Dread(dataset.get(), H5T_NATIVE_DOUBLE, memory.get(), space.get(), H5P_DEFAULT, values.data()),
          unableToRead(path, fileName()));
  TORREX_CHECK(selected == rows, "the number of slice rows is incorrect");
  TORREX_CHECK(memoryShape[1] == 1, "the number of slice columns is incorrect");
  return values;
}

std::vector<int> H5Reader::readExtents(const std::string& path) const {
  int rows = 0;
  int cols = 0;
  // rows and cols are not used; the call is made for the dataset and for the checks on its size.
  // The list then holds every dimension, not just two, and is empty for a scalar dataspace.
  const H5Handle dataset = readDataset(path, rows, cols);
  std::vector<int> extents;
  for (const hsize_t d : extentsOf(datasetSpace(dataset.get()).get())) extents.push_back(static_cast<int>(d));
  return extents;
}

std::string H5Reader::readValueType(const std::string& path) const {
  int rows = 0;
  int cols = 0;
  const H5Handle dataset = readDataset(path, rows, cols);
  const H5Handle stored = h5own(H5Dget_type(dataset.get()), H5Tclose, "Unable to get the type of \"" + path + "\":");
  const std::size_t bytes = H5Tget_size(stored.get());
  // Integers of any width or sign report "int"; floating-point types are told apart by their size
  // in bytes, and other types give an empty text.
  switch (H5Tget_class(stored.get())) {
    case H5T_INTEGER:
      return "int";
    case H5T_FLOAT:
      return bytes == sizeof(double) ? "double" : bytes == sizeof(float) ? "float" : "";
    default:
      return "";
  }
}

std::vector<std::string> H5Reader::readStrVec(const std::string& path) const {
  int rows = 0;
  int cols = 0;
  const H5Handle dataset = readDataset(path, rows, cols);
  // A list without values has rows 0 and is refused here, as is a scalar dataspace.
  if (rows + cols <= 0) shapeError("dataset <" + path + "> not a 1-d array!");
  const H5Handle space = datasetSpace(dataset.get());
  std::vector<hsize_t> dims = extentsOf(space.get());
  // A list is one dimension; trailing extents of 1 add nothing.
  checkReadableAs(dims, 1, path);
  const size_t n = static_cast<size_t>(rows);
  const H5Handle stored = h5own(H5Dget_type(dataset.get()), H5Tclose, "Unable to get the type of \"" + path + "\":");
  std::vector<std::string> result;
  result.reserve(n);
  if (H5Tget_class(stored.get()) == H5T_STRING && H5Tis_variable_str(stored.get()) <= 0) {
    // Fixed-length strings (as other tools may write them) are read in their stored width.
    const size_t width = H5Tget_size(stored.get());
    const H5Handle type = h5own(H5Tcopy(H5T_C_S1), H5Tclose, "Unable to create a string type");
    // With the stored width as the element size, string i starts at byte i * width of the block:
    // for width 8, string 2 starts at byte 16. The scan for the end stops at the width, so it
    // cannot run into the next string.
    h5check(H5Tset_size(type.get(), width), "Unable to create a string type");
    std::vector<char> block(n * width);
    h5check(H5Dread(dataset.get(), type.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, block.data()),
            unableToRead(path, fileName()));
    for (size_t i = 0; i < n; ++i) {
      const char* s = block.data() + i * width;
      size_t len = 0;
      while (len < width && s[len] != '\0') ++len;
      result.emplace_back(s, len);
    }
    return result;
  }
  const H5Handle type = utf8StringType();
  std::vector<char*> pointers(n, nullptr);
  h5check(H5Dread(dataset.get(), type.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, pointers.data()),
          unableToRead(path, fileName()));
  // HDF5 allocates each variable-length string during the read. The texts are copied into the
  // result before the reclaim call frees them; a null pointer becomes an empty string.
  for (char* p : pointers) result.emplace_back(p ? p : "");
  H5Dvlen_reclaim(type.get(), space.get(), H5P_DEFAULT, pointers.data());
  return result;
}

}  // namespace dataio
