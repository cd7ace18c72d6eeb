#include "dataio/H5Handle.h"

#include <string>

namespace dataio {

namespace {

// Keeps the innermost error of the stack: the one that says what went wrong, where the
// outer entries only name the API calls it passed through.
herr_t keepInnermost(unsigned n, const H5E_error2_t* err, void* clientData) {
  if (n != 0) return 0;
  auto* text = static_cast<std::string*>(clientData);
  char major[128] = "";
  char minor[128] = "";
  H5Eget_msg(err->maj_num, nullptr, major, sizeof(major));
  H5Eget_msg(err->min_num, nullptr, minor, sizeof(minor));
  *text = std::string(major) + " (" + minor + ") " + (err->desc ? err->desc : "");
  return 0;
}

// The innermost entry of HDF5's current error stack, which is cleared.
std::string innermostError() {
  std::string description;
  const hid_t stack = H5Eget_current_stack();
  if (stack >= 0) {
    H5Ewalk2(stack, H5E_WALK_UPWARD, keepInnermost, &description);
    H5Eclose_stack(stack);
  }
  return description;
}

}  // namespace

void quietHdf5Errors() { H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr); }

std::string fileErrorReason() {
  const std::string description = innermostError();
  // The system's own words where HDF5 passes them on: "No such file or directory".
  const std::string marker = "error message = '";
  const auto at = description.find(marker);
  if (at != std::string::npos) {
    const auto start = at + marker.size();
    return description.substr(start, description.find('\'', start) - start);
  }
  // Otherwise the minor text in brackets and what follows: "Not an HDF5 file (file signature not found)".
  const auto open = description.find(" (");
  const auto close = description.find(") ", open == std::string::npos ? 0 : open);
  if (open != std::string::npos && close != std::string::npos)
    return description.substr(open + 2, close - open - 2) + " (" + description.substr(close + 2) + ")";
  return description.empty() ? "Unknown HDF5 error" : description;
}

void throwH5Error(const std::string& prefix) {
  const std::string description = innermostError();
  throw H5Exception(prefix + " " + (description.empty() ? "Unknown HDF5 error" : description));
}

hid_t h5check(hid_t status, const std::string& prefix) {
  if (status < 0) throwH5Error(prefix);
  return status;
}

namespace {

// The name of the file that holds an object, for messages about a damaged file.
std::string fileOf(hid_t object) {
  const ssize_t length = H5Fget_name(object, nullptr, 0);
  if (length <= 0) return "?";
  std::string name(static_cast<std::size_t>(length) + 1, '\0');
  H5Fget_name(object, &name[0], name.size());
  name.resize(static_cast<std::size_t>(length));
  return name;
}

}  // namespace

H5Handle openDataset(hid_t file, const std::string& path) {
  const hid_t id = H5Dopen2(file, path.c_str(), H5P_DEFAULT);
  if (id < 0) throwH5Error("Unable to open the dataset \"" + path + "\" in file " + fileOf(file) + ":");
  return H5Handle(id, H5Dclose);
}

H5Handle openGroup(hid_t loc, const std::string& path) {
  const hid_t id = H5Gopen2(loc, path.c_str(), H5P_DEFAULT);
  if (id < 0) throwH5Error("Unable to open the group \"" + path + "\" in file " + fileOf(loc) + ":");
  return H5Handle(id, H5Gclose);
}

H5Handle datasetSpace(hid_t dataset) {
  return h5own(H5Dget_space(dataset), H5Sclose, "Unable to get the dataspace of a dataset");
}

H5Handle simpleSpace(const hsize_t* extents, int rank) {
  return h5own(H5Screate_simple(rank, extents, extents), H5Sclose, "Unable to create dataspace");
}

H5Handle utf8StringType() {
  H5Handle type = h5own(H5Tcopy(H5T_C_S1), H5Tclose, "Unable to create a string type");
  h5check(H5Tset_size(type.get(), H5T_VARIABLE), "Unable to create a string type");
  h5check(H5Tset_cset(type.get(), H5T_CSET_UTF8), "Unable to create a string type");
  return type;
}

}  // namespace dataio
