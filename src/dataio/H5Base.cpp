#include "dataio/H5Base.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "frame/Check.h"

namespace dataio {

unsigned getFileAccess(const std::string& mode) {
  if (mode == "w") return H5F_ACC_RDWR | H5F_ACC_CREAT | H5F_ACC_TRUNC;
  if (mode == "rw") return H5F_ACC_RDWR;
  return H5F_ACC_RDONLY;
}

namespace {

// The one line for a file HDF5 cannot open or create: which file, and why.
[[noreturn]] void fileFailure(const char* verb, const std::string& file,
                              const std::string& reason = fileErrorReason()) {
  std::string note;
  if (reason == std::strerror(ENOENT)) note = torrex::workingDirectoryNote(file);
  if (reason == std::strerror(EAGAIN)) note = " (the file is locked: another program has it open)";
  throw H5Exception(std::string("Unable to ") + verb + " file " + file + ": " + reason + note);
}

}  // namespace

void refuseFileInUse(const std::string& file) {
  quietHdf5Errors();
  // HDF5 truncates before it takes its lock: an existing file that another program holds
  // open (a viewer) is tried first, so that it is refused and not emptied.
  if (H5Fis_hdf5(file.c_str()) <= 0) return;
  const hid_t probe = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  if (probe >= 0) H5Fclose(probe);
  // A damaged file may be replaced; only one in use is refused.
  const std::string reason = probe < 0 ? fileErrorReason() : "";
  if (reason == std::strerror(EAGAIN)) fileFailure("create", file, reason);
}

H5Base::H5Base(const std::string& file, const std::string& mode) : H5Base(file, mode, "") {}

H5Base::H5Base(const std::string& file, const std::string& mode, const std::string& shownAs)
    : m_fileName(file), m_shownName(shownAs.empty() ? file : shownAs) {
  quietHdf5Errors();
  const unsigned flags = getFileAccess(mode);
  if (flags & H5F_ACC_TRUNC) {
    refuseFileInUse(file);
    const hid_t id = H5Fcreate(file.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    if (id < 0) fileFailure("create", m_shownName);
    m_file = H5Handle(id, H5Fclose);
  } else {
    // A pipe would block the open until some writer came along.
    const std::string notAFile = torrex::notAFile(file);
    if (!notAFile.empty()) fileFailure("open", file, notAFile);
    const hid_t id = H5Fopen(file.c_str(), flags, H5P_DEFAULT);
    if (id < 0) fileFailure("open", m_shownName);
    m_file = H5Handle(id, H5Fclose);
  }
}

H5Base::~H5Base() {
  if (m_file.get() < 0) return;
  // Destruction must complete: a failed flush is reported, and the file given up.
  if (H5Fflush(m_file.get(), H5F_SCOPE_GLOBAL) < 0) {
    std::cerr << " -> unable to flush file " << m_shownName << " while closing it" << std::endl;
    abandon();
  }
}

void H5Base::close() {
  if (m_file.get() < 0) return;
  if (H5Fflush(m_file.get(), H5F_SCOPE_GLOBAL) < 0) {
    const std::string reason = h5ErrorReason();
    abandon();
    throw H5Exception("Unable to write file " + m_shownName + ": " + reason, reason);
  }
  // The library tears the file down even when its close fails: the identifier is not used
  // again either way.
  if (H5Fclose(m_file.release()) < 0) {
    const std::string reason = h5ErrorReason();
    throw H5Exception("Unable to close file " + m_shownName + ": " + reason, reason);
  }
}

void H5Base::abandon() { m_file.release(); }

void H5Base::reserveSpace(long long bytes) {
  if (m_file.get() < 0) return;
  int* fd = nullptr;
  if (H5Fget_vfd_handle(m_file.get(), H5P_DEFAULT, reinterpret_cast<void**>(&fd)) < 0 || !fd) {
    H5Eclear2(H5E_DEFAULT);
    return;
  }
  struct stat st;
  if (fstat(*fd, &st) != 0) return;
  if (bytes <= 0) {
    // Cutting the file to its own size gives back the blocks reserved beyond its end.
    if (ftruncate(*fd, st.st_size) != 0) {
      const std::string reason = std::strerror(errno);
      throw H5Exception("Unable to write file " + m_shownName + ": " + reason, reason);
    }
    return;
  }
  // From the end of the data on, with the space the library has already set aside.
  hsize_t allocated = 0;
  if (H5Fget_filesize(m_file.get(), &allocated) < 0) H5Eclear2(H5E_DEFAULT);
  const off_t end = std::max<off_t>(st.st_size, static_cast<off_t>(allocated));
  if (fallocate(*fd, FALLOC_FL_KEEP_SIZE, st.st_size, end - st.st_size + static_cast<off_t>(bytes)) == 0) return;
  if (errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL) return;
  const std::string reason = std::strerror(errno);
  throw H5Exception("Unable to write file " + m_shownName + ": " + reason, reason);
}

std::string H5Base::getFilename() { return m_fileName; }

std::string H5Base::getGroup(const std::string& path) {
  const auto p = path.find('/');
  return p == std::string::npos ? std::string() : path.substr(0, p);
}

std::string H5Base::getDataset(const std::string& path) {
  const auto p = path.find('/');
  return p == std::string::npos ? path : path.substr(p + 1);
}

bool H5Base::linkExists(hid_t loc, const std::string& path) const {
  return h5check(H5Lexists(loc, path.c_str(), H5P_DEFAULT),
                 "Unable to follow the path <" + path + "> in file " + m_fileName + ":") > 0;
}

void H5Base::flush() { h5check(H5Fflush(m_file.get(), H5F_SCOPE_GLOBAL), "Unable to flush file " + m_shownName + ":"); }

bool H5Base::existPath(const std::string& path) const {
  // Link by link from the root: a missing group on the way is a plain "no".
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    if (!part.empty() && part != "/" && !linkExists(m_file.get(), part)) return false;
    if (end == std::string::npos) return true;
  }
}

bool H5Base::existGroup(const std::string& path) {
  const std::string group = getGroup(path);
  if (group.empty()) return true;
  return linkExists(m_file.get(), group);
}

void H5Base::createGroup(const std::string& path) {
  if (existGroup(path)) return;
  const std::string group = getGroup(path);
  h5own(H5Gcreate2(m_file.get(), group.c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT), H5Gclose,
        "Unable to create the group \"" + group + "\":");
}

bool H5Base::existAttribute(const std::string& path, const std::string& name) {
  if (!existPath(path)) return false;
  const H5Handle dataset = openDataset(m_file.get(), path);
  return h5check(H5Aexists(dataset.get(), name.c_str()), "Unable to check for attribute in group") > 0;
}

bool H5Base::existDataset(const std::string& path) {
  // Checked link by link: HDF5 itself fails instead of answering when a group on the way is
  // missing, which a damaged file must not turn into an error.
  return existPath(path);
}

int H5Base::getNumberObjs(const std::string& path) {
  if (!linkExists(m_file.get(), path)) return -1;
  const H5Handle g = openGroup(m_file.get(), path);
  H5G_info_t info;
  h5check(H5Gget_info(g.get(), &info),
          "Unable to count the objects of group <" + path + "> in file " + m_fileName + ":");
  return static_cast<int>(info.nlinks);
}

template <typename T>
void H5Base::attachAttribute(const std::string& path, const std::string& name, const T& value) {
  if (!linkExists(m_file.get(), path)) {
    TORREX_FAIL("cannot attach attribute to dataset <", path, "> in file <", m_shownName, ">");
  }
  const H5Handle dataset = openDataset(m_file.get(), path);
  const H5Handle type = memoryType<T>();
  const bool exists = h5check(H5Aexists(dataset.get(), name.c_str()), "Unable to check for attribute in group") > 0;
  H5Handle attribute;
  if (exists) {
    // Written in place: the stored type and shape stay, HDF5 converts the value.
    attribute = h5own(H5Aopen(dataset.get(), name.c_str(), H5P_DEFAULT), H5Aclose,
                      "Unable to open the attribute \"" + name + "\":");
    const H5Handle space = h5own(H5Aget_space(attribute.get()), H5Sclose, "Unable to get the attribute dataspace");
    const hssize_t n = H5Sget_simple_extent_npoints(space.get());
    if (n != 1) {
      throw H5Exception(torrex::concat("Impossible to write buffer of dimensions 1 into attribute \"", name, "\" of ",
                                       n, " elements"));
    }
  } else {
    const hsize_t one = 1;
    const H5Handle space = simpleSpace(&one, 1);
    attribute = h5own(H5Acreate2(dataset.get(), name.c_str(), type.get(), space.get(), H5P_DEFAULT, H5P_DEFAULT),
                      H5Aclose, "Unable to create the attribute \"" + name + "\":");
  }
  h5check(H5Awrite(attribute.get(), type.get(), &value), "Unable to write the attribute \"" + name + "\":");
  attribute.reset();
  flush();
}

template <typename T>
T H5Base::readAttribute(const std::string& path, const std::string& name) {
  if (!linkExists(m_file.get(), path)) {
    TORREX_FAIL("cannot read attribute to dataset <", path, "> in file <", m_shownName, ">");
  }
  const H5Handle dataset = openDataset(m_file.get(), path);
  const std::string where = "\" of dataset <" + path + "> in file " + m_fileName + ":";
  const bool exists =
      h5check(H5Aexists(dataset.get(), name.c_str()), "Unable to look for the attribute \"" + name + where) > 0;
  // A missing attribute is no error: 0, or the smallest positive normalised double.
  if (!exists) return std::is_same<T, int>::value ? T(0) : T(2.2250738585072014e-308);
  const H5Handle attribute = h5own(H5Aopen(dataset.get(), name.c_str(), H5P_DEFAULT), H5Aclose,
                                   "Unable to open the attribute \"" + name + where);
  const H5Handle space = h5own(H5Aget_space(attribute.get()), H5Sclose, "Unable to get the attribute dataspace");
  const hssize_t n = H5Sget_simple_extent_npoints(space.get());
  if (n != 1) {
    throw H5Exception(torrex::concat("Impossible to read attribute of dimensions ", n, " into a single value"));
  }
  T value{};
  const H5Handle type = memoryType<T>();
  h5check(H5Aread(attribute.get(), type.get(), &value), "Unable to read the attribute \"" + name + where);
  return value;
}

template void H5Base::attachAttribute<int>(const std::string&, const std::string&, const int&);
template void H5Base::attachAttribute<double>(const std::string&, const std::string&, const double&);
template int H5Base::readAttribute<int>(const std::string&, const std::string&);
template double H5Base::readAttribute<double>(const std::string&, const std::string&);

void H5Base::attachAttributeInt(const std::string& path, const std::string& name, const int& value) {
  attachAttribute<int>(path, name, value);
}

void H5Base::attachAttributeDouble(const std::string& path, const std::string& name, const double& value) {
  attachAttribute<double>(path, name, value);
}

int H5Base::readAttributeInt(const std::string& path, const std::string& name) {
  return readAttribute<int>(path, name);
}

double H5Base::readAttributeDouble(const std::string& path, const std::string& name) {
  return readAttribute<double>(path, name);
}

}  // namespace dataio
