#pragma once
#include <string>

namespace dataio {

// An output written under a temporary name beside its target and moved over the target
// only by commit(): a run that fails before then leaves the earlier file as it was. The
// temporary file lies in the target's folder, so that the move is one rename, and ends
// with the target's extension: ".<stem>.XXXXXX<extension>".
//
// The run that writes a temporary file holds a lock on it as long as it lives, which the
// system lets go when the run ends in any way, kill -9 included. A temporary file of the same
// target that nobody holds was left by a run that was killed: a new StagedFile removes it.
// Files of other names, of other users, and those a live run holds are left alone.
class StagedFile {
 public:
  explicit StagedFile(const std::string& target);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // The name to write to until commit().
  const std::string& path() const { return m_path; }
  const std::string& target() const { return m_target; }
  bool committed() const { return m_committed; }
  // Replaces the target by the written file, once the file and its folder are on the disk,
  // so that a power loss cannot leave a partial file under the target's name. A file that
  // its writer still holds open may be committed: the writer goes on in the file that now
  // bears the target's name.
  void commit();
  // Puts what has been written to the file since on the disk (also after the commit).
  void sync();

 private:
  std::string m_target;
  std::string m_path;
  int m_fd = -1;  // holds the lock
  bool m_committed = false;
};

// Writes `text` as the whole content of the open file `fd` and closes it, also when a write
// fails. Returns 0, or the errno of the write or of the close that failed: a close can be
// the first to report that the data did not reach the disk.
int writeAndClose(int fd, const std::string& text);

// Puts the file on the disk (fsync); throws FileError with the system's reason.
void syncFile(const std::string& path);

}  // namespace dataio
