#pragma once
#include <string>

namespace dataio {

// An output written under a temporary name beside its target and moved over the target
// only by commit(): a run that fails before then leaves the earlier file as it was. The
// temporary file lies in the target's folder, so that the move is one rename, and ends
// with the target's extension.
class StagedFile {
 public:
  explicit StagedFile(const std::string& target);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // The name to write to until commit().
  const std::string& path() const { return m_path; }
  const std::string& target() const { return m_target; }
  // Replaces the target by the written file.
  void commit();

 private:
  std::string m_target;
  std::string m_path;
  bool m_committed = false;
};

}  // namespace dataio
