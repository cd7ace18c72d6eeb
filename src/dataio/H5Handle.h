#pragma once
// Thin RAII layer over HDF5's C API: owned identifiers and error conversion.
#include <hdf5.h>

#include <string>

#include "frame/BaseException.h"

namespace dataio {

// Error reported by the HDF5 library: the operation's text, a blank and the reason: the
// system's own words where a system call failed ("No space left on device"), else HDF5's
// description of the innermost error.
class H5Exception : public FileError {
 public:
  explicit H5Exception(const std::string& message) : FileError(message), m_reason(message) {}
  H5Exception(const std::string& message, const std::string& reason) : FileError(message), m_reason(reason) {}
  // The reason alone, for a message of the caller's own.
  const std::string& reason() const { return m_reason; }

 private:
  std::string m_reason;
};

// HDF5 prints its whole error stack on standard error by default; the system reports each
// error itself, in one line, so every file object switches the automatic report off.
void quietHdf5Errors();

// Throws H5Exception with `prefix`, a blank and the reason of HDF5's current error stack
// (which is cleared).
[[noreturn]] void throwH5Error(const std::string& prefix);

// The reason of HDF5's current error stack (which is cleared): the system's words where a
// system call failed, else the description of the innermost error.
std::string h5ErrorReason();

// Why HDF5 could not open or create a file, in few words, from its current error stack
// (which is cleared).
std::string fileErrorReason();

// Returns `status` unless it is negative, in which case it throws as throwH5Error.
hid_t h5check(hid_t status, const std::string& prefix);

// One owned HDF5 identifier, released with the close function it was made with.
class H5Handle {
 public:
  using Closer = herr_t (*)(hid_t);

  H5Handle() = default;
  H5Handle(hid_t id, Closer closer) : m_id(id), m_closer(closer) {}
  H5Handle(const H5Handle&) = delete;
  H5Handle& operator=(const H5Handle&) = delete;
  H5Handle(H5Handle&& other) noexcept : m_id(other.m_id), m_closer(other.m_closer) { other.m_id = -1; }
  H5Handle& operator=(H5Handle&& other) noexcept {
    if (this != &other) {
      reset();
      m_id = other.m_id;
      m_closer = other.m_closer;
      other.m_id = -1;
    }
    return *this;
  }
  ~H5Handle() { reset(); }

  hid_t get() const { return m_id; }
  // Gives the identifier up without closing it.
  hid_t release() {
    const hid_t id = m_id;
    m_id = -1;
    return id;
  }
  void reset() {
    if (m_id >= 0 && m_closer) m_closer(m_id);
    m_id = -1;
  }

 private:
  hid_t m_id = -1;
  Closer m_closer = nullptr;
};

// Checked constructors of owned identifiers: each throws H5Exception with `prefix` when
// HDF5 refuses.
inline H5Handle h5own(hid_t id, H5Handle::Closer closer, const std::string& prefix) {
  return H5Handle(h5check(id, prefix), closer);
}
H5Handle openDataset(hid_t file, const std::string& path);
H5Handle openGroup(hid_t loc, const std::string& path);
H5Handle datasetSpace(hid_t dataset);
// A simple dataspace with maximum extents equal to its extents.
H5Handle simpleSpace(const hsize_t* extents, int rank);
// Variable-length C strings in UTF-8, the in-memory and stored type of string lists.
H5Handle utf8StringType();

}  // namespace dataio

namespace dataio {

// In-memory HDF5 type of a value type; native types are library-owned and never closed.
template <typename T>
H5Handle memoryType();
template <>
inline H5Handle memoryType<int>() {
  return H5Handle(H5T_NATIVE_INT, nullptr);
}
template <>
inline H5Handle memoryType<double>() {
  return H5Handle(H5T_NATIVE_DOUBLE, nullptr);
}
template <>
inline H5Handle memoryType<std::string>() {
  return utf8StringType();
}

}  // namespace dataio
