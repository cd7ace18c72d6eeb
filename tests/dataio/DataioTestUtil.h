#pragma once
// Helpers shared by the file-layer tests.
#include <gtest/gtest.h>
#include <hdf5.h>

#include <functional>
#include <string>
#include <vector>

#include "common/RunProcess.h"
#include "frame/BaseException.h"

namespace dataiotest {

// Runs `action`, which must throw BaseException, and returns what it printed on stderr.
inline std::string stderrOfFailure(const std::function<void()>& action) {
  testing::internal::CaptureStderr();
  bool thrown = false;
  try {
    action();
  } catch (const BaseException&) {
    thrown = true;
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(thrown) << "no BaseException; stderr: " << err;
  return err;
}

// Runs `action`, which must throw an exception of type E, and returns its text.
template <typename E>
std::string exceptionText(const std::function<void()>& action) {
  testing::internal::CaptureStderr();  // HDF5's own error report
  std::string text = "<nothing thrown>";
  try {
    action();
  } catch (const E& e) {
    text = e.what();
  }
  testing::internal::GetCapturedStderr();
  return text;
}

// h5dump's text of one object (header, attributes and data).
inline std::string h5dump(const std::string& file, const std::string& path) {
  return testutil::runProcess({"h5dump", "-d", path, file}).out;
}

inline std::string h5dumpFile(const std::string& file) { return testutil::runProcess({"h5dump", file}).out; }

// Creates the groups of `paths` (with intermediates) in an existing file through the C API.
inline void createGroups(const std::string& file, const std::vector<std::string>& paths) {
  const hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  const hid_t lcpl = H5Pcreate(H5P_LINK_CREATE);
  H5Pset_create_intermediate_group(lcpl, 1);
  for (const auto& p : paths) H5Gclose(H5Gcreate2(f, p.c_str(), lcpl, H5P_DEFAULT, H5P_DEFAULT));
  H5Pclose(lcpl);
  H5Fclose(f);
}

inline bool fileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

}  // namespace dataiotest
