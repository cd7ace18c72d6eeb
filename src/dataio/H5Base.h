#pragma once
#include <string>

#include "api/IH5Base.h"
#include "dataio/H5Handle.h"

namespace dataio {

// Open flags of a mode word: "w" creates (truncating), "rw" opens read-write, any other
// word opens read-only.
unsigned getFileAccess(const std::string& mode);

// One open HDF5 file for the object's whole life, the path rule and one-element attributes.
class H5Base : public virtual api::IH5Base {
 public:
  H5Base(const std::string& file, const std::string& mode);
  H5Base(const H5Base&) = delete;
  H5Base& operator=(const H5Base&) = delete;
  ~H5Base() override;

  std::string getFilename() override;
  void attachAttributeInt(const std::string& path, const std::string& name, const int& value) override;
  void attachAttributeDouble(const std::string& path, const std::string& name, const double& value) override;
  int readAttributeInt(const std::string& path, const std::string& name) override;
  double readAttributeDouble(const std::string& path, const std::string& name) override;
  int getNumberObjs(const std::string& path) override;
  bool existDataset(const std::string& path) override;

  // Text before the first "/" (empty: the root) and the text after it.
  static std::string getGroup(const std::string& path);
  static std::string getDataset(const std::string& path);
  bool existGroup(const std::string& path);
  // Whether every group on the path and the object at its end exist.
  bool existPath(const std::string& path) const;
  // Creates the group before the first "/" directly under the root when it is missing.
  void createGroup(const std::string& path);

  template <typename T>
  void attachAttribute(const std::string& path, const std::string& name, const T& value);
  template <typename T>
  T readAttribute(const std::string& path, const std::string& name);

 protected:
  hid_t fileId() const { return m_file.get(); }
  // Whether a link of the whole path exists, followed from the root.
  bool linkExists(hid_t loc, const std::string& path) const;
  const std::string& fileName() const { return m_fileName; }
  void flush();

 private:
  std::string m_fileName;
  H5Handle m_file;
};

}  // namespace dataio
