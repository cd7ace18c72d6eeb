#pragma once
#include <string>

#include "api/IH5Base.h"
#include "dataio/H5Handle.h"

namespace dataio {

// Open flags of a mode word: "w" creates (truncating), "rw" opens read-write, any other
// word opens read-only.
unsigned getFileAccess(const std::string& mode);

// Refuses (H5Exception) to replace an HDF5 file that another program holds open, as HDF5
// locks its files; a missing or damaged file may be replaced.
void refuseFileInUse(const std::string& file);

// One open HDF5 file for the object's whole life, the path rule and one-element attributes.
class H5Base : public virtual api::IH5Base {
 public:
  H5Base(const std::string& file, const std::string& mode);
  // `shownAs`: the name the messages give the file, one written under a temporary name for
  // another (empty: the file's own).
  H5Base(const std::string& file, const std::string& mode, const std::string& shownAs);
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
  bool existAttribute(const std::string& path, const std::string& name);

  // Flushes and closes the file; a failure throws H5Exception with the reason. A file whose
  // flush fails is given up as abandon() does, and a closed or given up file is not touched
  // again.
  void close();
  // Gives the file up without writing anything more: it stays as its last successful flush
  // left it, where a flush now could write half of what a failed write began.
  void abandon();
  // Makes sure that the file can grow by `bytes` (taken from the file system now, so that a
  // full disk stops the writes that follow before they begin); 0 gives back what the last
  // reservation left unused. Where the file system cannot reserve, nothing is done.
  void reserveSpace(long long bytes);

  template <typename T>
  void attachAttribute(const std::string& path, const std::string& name, const T& value);
  template <typename T>
  T readAttribute(const std::string& path, const std::string& name);

 protected:
  hid_t fileId() const { return m_file.get(); }
  // Whether a link of the whole path exists, followed from the root.
  bool linkExists(hid_t loc, const std::string& path) const;
  // The file's name in messages.
  const std::string& fileName() const { return m_shownName; }
  void flush();

 private:
  std::string m_fileName;
  std::string m_shownName;
  H5Handle m_file;
};

}  // namespace dataio
