/*
 * Writes scalars, tables, arrays and string lists into the HDF5 file that the base class keeps
 * open. The typed writers create the group, reuse or create the dataset through getDataset and end
 * in finishWrite, which stores the values and then the attribute "size" that H5Reader::readDataset
 * compares with the extents. writeOutputArray goes its own way for results with a time: it orders
 * its writes and flushes so that the attribute "t" becomes valid, or the new dataset can be found,
 * only after the values are written.
 */
#include "dataio/H5Writer.h"

#include <algorithm>
#include <climits>

#include "dataio/ResultReader.h"
#include "frame/Check.h"

namespace dataio {

namespace {

// "size" is a 32-bit int: a dataset holds at most INT_MAX values.
int valueCount(const std::string& path, long long count) {
  // Callers multiply the extents as long long, so that the product is still exact here: 50000 x
  // 50000 = 2500000000 exceeds 2147483647 and is refused instead of wrapping in the cast.
  TORREX_CHECK(count <= INT_MAX, "dataset <", path, "> would hold more than ", INT_MAX, " values");
  return static_cast<int>(count);
}

// Extents as a message shows them: "6 x 3".
std::string extentsText(const std::vector<hsize_t>& extents) {
  // Rank 0 gives "no", so that the message reads "holds no values".
  std::string text;
  for (const hsize_t e : extents) text += (text.empty() ? "" : " x ") + std::to_string(e);
  return text.empty() ? "no" : text;
}

// The stored and in-memory type of an output's values.
hid_t outputType(const std::string& type) {
  // The returned identifiers belong to the library and must not be closed, hence the plain hid_t
  // instead of an H5Handle. Type names are matched exactly.
  if (type == "double") return H5T_NATIVE_DOUBLE;
  if (type == "float") return H5T_NATIVE_FLOAT;
  TORREX_CHECK(type == "int", "output values of type <", type, "> cannot be written");
  return H5T_NATIVE_INT;
}

// A one-element int attribute, created anew.
void replaceIntAttribute(hid_t dataset, const char* name, int value, const std::string& path) {
  const std::string what = std::string("Unable to write the attribute \"") + name + "\" of \"" + path + "\":";
  // H5Acreate2 fails on a name that is already taken, so an old attribute is deleted first. A
  // failed lookup throws in h5check and is not mistaken for a missing attribute.
  if (h5check(H5Aexists(dataset, name), what) > 0) h5check(H5Adelete(dataset, name), what);
  const hsize_t one = 1;
  const H5Handle space = simpleSpace(&one, 1);
  const H5Handle attribute =
      h5own(H5Acreate2(dataset, name, H5T_NATIVE_INT, space.get(), H5P_DEFAULT, H5P_DEFAULT), H5Aclose, what);
  h5check(H5Awrite(attribute.get(), H5T_NATIVE_INT, &value), what);
}

// A one-element double attribute, created anew.
void replaceDoubleAttribute(hid_t dataset, const char* name, double value, const std::string& path) {
  // Nothing is deleted here, so the dataset must not have the attribute yet; writeOutputArray
  // calls this only for a dataset it has just created.
  const std::string what = std::string("Unable to write the attribute \"") + name + "\" of \"" + path + "\":";
  const hsize_t one = 1;
  const H5Handle space = simpleSpace(&one, 1);
  const H5Handle attribute =
      h5own(H5Acreate2(dataset, name, H5T_NATIVE_DOUBLE, space.get(), H5P_DEFAULT, H5P_DEFAULT), H5Aclose, what);
  h5check(H5Awrite(attribute.get(), H5T_NATIVE_DOUBLE, &value), what);
}

// A scalar attribute holding the text as a fixed-length, null-terminated string.
void replaceTextAttribute(hid_t dataset, const char* name, const std::string& value, const std::string& path) {
  const std::string what = std::string("Unable to write the attribute \"") + name + "\" of \"" + path + "\":";
  if (h5check(H5Aexists(dataset, name), what) > 0) h5check(H5Adelete(dataset, name), what);
  const H5Handle type = h5own(H5Tcopy(H5T_C_S1), H5Tclose, what);
  // HDF5 refuses a string type of 0 bytes, so an empty text throws. The caller passes a type name
  // that outputType has already accepted, which is never empty.
  h5check(H5Tset_size(type.get(), value.size()), what);
  h5check(H5Tset_strpad(type.get(), H5T_STR_NULLTERM), what);
  const H5Handle space = h5own(H5Screate(H5S_SCALAR), H5Sclose, what);
  const H5Handle attribute =
      h5own(H5Acreate2(dataset, name, type.get(), space.get(), H5P_DEFAULT, H5P_DEFAULT), H5Aclose, what);
  h5check(H5Awrite(attribute.get(), type.get(), value.data()), what);
}

}  // namespace

H5Writer::H5Writer(const std::string& file) : H5Base(file, "w") {}
H5Writer::H5Writer(const std::string& file, const std::string& mode) : H5Base(file, mode) {}
H5Writer::H5Writer(const std::string& file, const std::string& mode, const std::string& shownAs)
    : H5Base(file, mode, shownAs) {}

// Call createGroup first: the default link properties used here do not create missing groups. A
// dataset keeps the shape it was created with, as its maximum extents equal its extents, so a
// later write of another shape is refused, not fitted in.
template <typename T>
H5Handle H5Writer::getDataset(const std::string& path, const std::vector<hsize_t>& extents) {
  if (existDataset(path)) {
    // Only the shape decides whether a dataset is reused; HDF5 converts the element type.
    H5Handle dataset = openDataset(fileId(), path);
    const H5Handle space = datasetSpace(dataset.get());
    // A failed query returns a negative rank, which would turn into a huge vector size; as 0 it
    // leaves dims empty, and the comparison below then refuses the dataset.
    const int rank = std::max(H5Sget_simple_extent_ndims(space.get()), 0);
    std::vector<hsize_t> dims(static_cast<std::size_t>(rank));
    H5Sget_simple_extent_dims(space.get(), dims.data(), nullptr);
    // The rank counts as well as the extents: {6} and {6, 1} do not match, although both hold 6
    // values.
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
  // Without values there is nothing to transfer and the buffer may be null, but "size" is still
  // written, as 0. It is attached by path, so the dataset must already be linked into the file.
  if (size > 0) {
    h5check(H5Dwrite(dataset.get(), memType, H5S_ALL, H5S_ALL, H5P_DEFAULT, buffer),
            "Unable to write the dataset \"" + path + "\":");
  }
  attachAttribute<int>(path, "size", size);
}

template <typename T>
void H5Writer::writeDatasetScalar(const std::string& path, const T& value) {
  createGroup(path);
  // One dimension of extent 1, not a scalar dataspace: H5Reader::readScalar accepts only rows 1
  // and cols 0.
  const H5Handle dataset = getDataset<T>(path, {1});
  const H5Handle type = memoryType<T>();
  finishWrite(path, dataset, type.get(), &value, 1);
}

template <typename T>
void H5Writer::writeDatasetVecVec(const std::string& path, const std::vector<std::vector<T>>& rows) {
  // The first row sets the number of columns. An empty list has no first row, and at(0) throws
  // std::out_of_range before the file is touched.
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
  // H5Dwrite needs one contiguous buffer, while each inner vector has its own: {1, 2} and {3, 4}
  // become 1, 2, 3, 4.
  for (const auto& row : rows) block.insert(block.end(), row.begin(), row.end());
  const H5Handle type = memoryType<T>();
  finishWrite(path, dataset, type.get(), block.data(), size);
}

// Only data[0] is read, and it must start a block of rows * columns values: with 3 columns, row 1
// is expected at data[0] + 3. Rows allocated separately would make the write run past the first
// one. Without values, data is not dereferenced at all.
template <typename T>
void H5Writer::writeDatasetArray(const std::string& path, int rows, int columns, const T* const* data) {
  const int size = valueCount(path, static_cast<long long>(rows) * columns);
  createGroup(path);
  const H5Handle dataset = getDataset<T>(path, {static_cast<hsize_t>(rows), static_cast<hsize_t>(columns)});
  const H5Handle type = memoryType<T>();
  // The rows lie one after another in one block: written straight from the first row on.
  finishWrite(path, dataset, type.get(), size > 0 ? data[0] : nullptr, size);
}

// The length comes from the vector itself; the count argument is ignored. HDF5 takes
// variable-length strings as an array of char pointers, which here point into `values`, so no text
// is copied and the strings must stay unchanged until the write is done. A text with an embedded
// null character is stored only up to it.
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

void H5Writer::writeOutputArray(const std::string& path, int rows, int columns, const std::string& type,
                                const void* values, double time) {
  const hid_t memType = outputType(type);
  const long long count = static_cast<long long>(rows) * columns;
  // Checked before the file is touched; the cast of count to int for "size" further down relies on
  // it.
  TORREX_CHECK(count <= INT_MAX, "dataset <", path, "> would hold more than ", INT_MAX, " values");
  const hsize_t extents[2] = {static_cast<hsize_t>(rows), static_cast<hsize_t>(columns)};
  const std::string what = "Unable to write the dataset \"" + path + "\":";
  if (existPath(path)) {
    // Overwritten in place, marked as invalid until its time is written (a tracked output
    // keeps a valid time from the run it continues).
    const H5Handle dataset = openDataset(fileId(), path);
    const H5Handle space = datasetSpace(dataset.get());
    hsize_t stored[2] = {0, 0};
    const int rank = H5Sget_simple_extent_ndims(space.get());
    // `stored` has room for two extents, so a dataset of another rank is not queried; the rank
    // test below refuses it.
    if (rank == 2) H5Sget_simple_extent_dims(space.get(), stored, nullptr);
    const H5Handle storedType =
        h5own(H5Dget_type(dataset.get()), H5Tclose, "Unable to get the type of \"" + path + "\":");
    // Stricter than getDataset: the stored type must be equal too, so a "double" output is not
    // converted into an existing float dataset of the same shape. The exception comes before
    // anything in the file is changed.
    if (rank != 2 || stored[0] != extents[0] || stored[1] != extents[1] || H5Tequal(storedType.get(), memType) <= 0)
      throw OutputMismatch(torrex::concat("writing '", path, "' to file '", fileName(),
                                          "': the existing dataset does not hold ", rows, " x ", columns,
                                          " values of type ", type));
    if (existAttribute(path, "t") && readAttribute<double>(path, "t") != ResultReader::NONVALIDRESULTTIME)
      attachAttribute<double>(path, "t", ResultReader::NONVALIDRESULTTIME);
    if (count > 0) h5check(H5Dwrite(dataset.get(), memType, H5S_ALL, H5S_ALL, H5P_DEFAULT, values), what);
    // The values are flushed before the time is set, so that the file does not show a valid time
    // ahead of the values it belongs to.
    h5check(H5Dflush(dataset.get()), what);
    flush();
    attachAttribute<double>(path, "t", time);
    return;
  }
  // A new output is written whole, time included, before it is linked into the file: a write
  // that fails on the way leaves nothing that a reader could find.
  const H5Handle space = simpleSpace(extents, 2);
  // An anonymous dataset has no path yet, so its attributes are written through its identifier and
  // not with attachAttribute. If a step throws before the link is made, closing the handle drops
  // the dataset.
  const H5Handle dataset =
      h5own(H5Dcreate_anon(fileId(), memType, space.get(), H5P_DEFAULT, H5P_DEFAULT), H5Dclose, what);
  if (count > 0) h5check(H5Dwrite(dataset.get(), memType, H5S_ALL, H5S_ALL, H5P_DEFAULT, values), what);
  replaceIntAttribute(dataset.get(), "size", static_cast<int>(count), path);
  replaceIntAttribute(dataset.get(), "dim", columns, path);
  replaceTextAttribute(dataset.get(), "type", type, path);
  replaceDoubleAttribute(dataset.get(), "t", time, path);
  // Values and attributes go to the file before the link does, so a link found there leads to a
  // complete dataset.
  h5check(H5Dflush(dataset.get()), what);
  flush();
  const H5Handle links = h5own(H5Pcreate(H5P_LINK_CREATE), H5Pclose, "Unable to create a property list");
  // Creates every missing group on the path, at any depth, where createGroup handles only the one
  // before the first "/".
  h5check(H5Pset_create_intermediate_group(links.get(), 1), "Unable to create a property list");
  h5check(H5Olink(dataset.get(), fileId(), path.c_str(), links.get(), H5P_DEFAULT), what);
  flush();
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

// `count` has no effect on what is stored: all the strings are written, whatever it says.
void H5Writer::writeStringVec(const std::string& path, const int& count, const std::vector<std::string>& strings) {
  writeDatasetVector<std::string>(path, count, strings);
}

}  // namespace dataio
