#pragma once
#include <string>

namespace api {

// Operations shared by every HDF5 file object. Paths are whole paths from the root of
// the file, with or without a leading "/". Attributes live on datasets only.
class IH5Base {
 public:
  virtual ~IH5Base() = default;

  virtual std::string getFilename() = 0;
  virtual void attachAttributeInt(const std::string& path, const std::string& name, const int& value) = 0;
  virtual void attachAttributeDouble(const std::string& path, const std::string& name, const double& value) = 0;
  // A missing attribute reads as 0 (int) or the smallest positive normalised double.
  virtual int readAttributeInt(const std::string& path, const std::string& name) = 0;
  virtual double readAttributeDouble(const std::string& path, const std::string& name) = 0;
  // Number of links directly in the group at the path; -1 when the path does not exist.
  virtual int getNumberObjs(const std::string& path) = 0;
  virtual bool existDataset(const std::string& path) = 0;
};

}  // namespace api
