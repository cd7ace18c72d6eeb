#include "dataio/H5Handle.h"

#include <string>

namespace dataio {

namespace {

// The library's exit handler would close every file still open, among them one whose close
// failed, which the library has already torn down: it is kept from running. Every file is
// closed by its owner instead. Registered before the library's first call.
const bool noExitHandler = [] {
  H5dont_atexit();
  return true;
}();

// What the error stack says: its innermost entry, which says what went wrong where the outer
// ones only name the API calls it passed through, and the system's words of the first entry
// that holds them (HDF5 puts them into the descriptions of failed system calls).
struct StackText {
  std::string innermost;
  std::string system;
};

herr_t collect(unsigned n, const H5E_error2_t* err, void* clientData) {
  auto* text = static_cast<StackText*>(clientData);
  const std::string description = err->desc ? err->desc : "";
  if (n == 0) {
    char major[128] = "";
    char minor[128] = "";
    H5Eget_msg(err->maj_num, nullptr, major, sizeof(major));
    H5Eget_msg(err->min_num, nullptr, minor, sizeof(minor));
    text->innermost = std::string(major) + " (" + minor + ") " + description;
  }
  const std::string marker = "error message = '";
  const auto at = description.find(marker);
  if (text->system.empty() && at != std::string::npos) {
    const auto start = at + marker.size();
    text->system = description.substr(start, description.find('\'', start) - start);
  }
  return 0;
}

// The current error stack, which is cleared.
StackText currentStack() {
  StackText text;
  const hid_t stack = H5Eget_current_stack();
  if (stack >= 0) {
    H5Ewalk2(stack, H5E_WALK_UPWARD, collect, &text);
    H5Eclose_stack(stack);
  }
  return text;
}

}  // namespace

void quietHdf5Errors() {
  (void)noExitHandler;
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
}

std::string fileErrorReason() {
  const StackText stack = currentStack();
  // The system's own words where HDF5 passes them on: "No such file or directory".
  if (!stack.system.empty()) return stack.system;
  const std::string& description = stack.innermost;
  // Otherwise the minor text in brackets and what follows: "Not an HDF5 file (file signature not found)".
  const auto open = description.find(" (");
  const auto close = description.find(") ", open == std::string::npos ? 0 : open);
  if (open != std::string::npos && close != std::string::npos)
    return description.substr(open + 2, close - open - 2) + " (" + description.substr(close + 2) + ")";
  return description.empty() ? "Unknown HDF5 error" : description;
}

std::string h5ErrorReason() {
  const StackText stack = currentStack();
  if (!stack.system.empty()) return stack.system;
  return stack.innermost.empty() ? "Unknown HDF5 error" : stack.innermost;
}

void throwH5Error(const std::string& prefix) {
  const std::string reason = h5ErrorReason();
  throw H5Exception(prefix + " " + reason, reason);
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
