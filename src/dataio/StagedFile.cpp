#include "dataio/StagedFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include "frame/BaseException.h"
#include "frame/Check.h"

namespace dataio {

namespace {

// Characters of the part that mkstemps fills in.
constexpr std::size_t UNIQUE_LENGTH = 6;

// The byte whose lock marks a temporary file as in use: far beyond any data, so that the
// lock never meets the locks that programs take on a file's content.
constexpr off_t IN_USE_BYTE = static_cast<off_t>(1) << 62;

// Permissions a newly created file gets: what the user's umask leaves of rw for all.
mode_t newFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666) & ~mask;
}

// Takes the in-use lock on an open file (the lock belongs to this open file, so that no
// other descriptor's close lets it go); false when another holds it or locks are not
// supported there.
bool takeInUseLock(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = IN_USE_BYTE;
  lock.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `path` names the file open at `fd`.
bool namesOpenFile(const std::string& path, int fd) {
  struct stat opened;
  struct stat named;
  return fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 && sameFile(opened, named);
}

// The temporary files of this process that are not committed, removed when the process
// ends through exit() without unwinding (a run that the loop library stops).
class LiveFiles {
 public:
  LiveFiles() : m_owner(getpid()) {
    std::atexit([] { instance().removeAll(); });
  }
  static LiveFiles& instance() {
    // Never destroyed, so that it is still there when the exit handler runs.
    static LiveFiles* const files = new LiveFiles;
    return *files;
  }
  void add(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paths.insert(path);
  }
  void erase(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paths.erase(path);
  }

 private:
  void removeAll() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (getpid() != m_owner) return;
    for (const std::string& path : m_paths) std::remove(path.c_str());
    m_paths.clear();
  }

  pid_t m_owner;
  std::mutex m_mutex;
  std::set<std::string> m_paths;
};

// Whether `name` is ".<stem>.XXXXXX<extension>".
bool isTemporaryName(const std::string& name, const std::string& stem, const std::string& extension) {
  const std::string head = "." + stem + ".";
  if (name.size() != head.size() + UNIQUE_LENGTH + extension.size()) return false;
  if (name.compare(0, head.size(), head) != 0) return false;
  if (name.compare(name.size() - extension.size(), extension.size(), extension) != 0) return false;
  for (std::size_t i = head.size(); i < head.size() + UNIQUE_LENGTH; ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// Removes the temporary files of the target that runs killed on the way left behind: those
// of this user that no live run holds.
void removeStaleTemporaries(const std::string& folder, const std::string& stem, const std::string& extension) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  const std::string prefix = folder.empty() ? std::string() : folder + "/";
  while (const dirent* entry = readdir(dir)) {
    if (!isTemporaryName(entry->d_name, stem, extension)) continue;
    const std::string candidate = prefix + entry->d_name;
    const int fd = open(candidate.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && takeInUseLock(fd) &&
        namesOpenFile(candidate, fd))
      unlink(candidate.c_str());
    close(fd);
  }
  closedir(dir);
}

// fsync of the folder, so that the names in it are on the disk too.
int syncFolder(const std::string& folder) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = fsync(fd) == 0 ? 0 : errno;
  // Some file systems do not sync folders; their names are as safe as they can be.
  if (error == EINVAL || error == EROFS) error = 0;
  close(fd);
  return error;
}

std::string folderOf(const std::string& file) { return std::filesystem::path(file).parent_path().string(); }

}  // namespace

StagedFile::StagedFile(const std::string& target) : m_target(target) {
  const std::filesystem::path name(target);
  const std::string folder = name.parent_path().string();
  const std::string stem = name.stem().string();
  const std::string extension = name.extension().string();
  // A folder of that name cannot be replaced: said now, before anything is written.
  struct stat existing;
  TORREX_CHECK(lstat(target.c_str(), &existing) != 0 || !S_ISDIR(existing.st_mode), "cannot write <", target,
               ">: a folder has that name");
  removeStaleTemporaries(folder, stem, extension);
  // ".<stem>.XXXXXX<extension>": hidden, unique, and of the target's kind for programs that
  // go by the extension.
  const std::string base = (folder.empty() ? std::string() : folder + "/") + "." + stem + ".";
  for (int attempt = 0; m_fd < 0; ++attempt) {
    std::string pattern = base + std::string(UNIQUE_LENGTH, 'X') + extension;
    // mkstemps makes a new file of its own under a fresh name: nothing that already lies in
    // the folder, a link planted there included, is written through.
    const int fd = mkstemps(pattern.data(), static_cast<int>(extension.size()));
    TORREX_CHECK(fd >= 0, "cannot create a file for <", target, "> in folder <", folder.empty() ? "." : folder,
                 ">: ", std::strerror(errno));
    takeInUseLock(fd);
    // Another run may have taken the file for a stale one in the moment before the lock:
    // then it is gone, and another name is tried.
    if (namesOpenFile(pattern, fd)) {
      fchmod(fd, newFileMode());
      m_path = pattern;
      m_fd = fd;
    } else {
      close(fd);
      TORREX_CHECK(attempt < 16, "cannot create a file for <", target, "> in folder <", folder.empty() ? "." : folder,
                   ">: its temporary files vanish as soon as they are made");
    }
  }
  LiveFiles::instance().add(m_path);
}

StagedFile::~StagedFile() {
  if (!m_committed) std::remove(m_path.c_str());
  LiveFiles::instance().erase(m_path);
  close(m_fd);
}

void StagedFile::commit() {
  if (m_committed) return;
  const std::string folder = folderOf(m_target);
  const int written = fsync(m_fd) == 0 ? 0 : errno;
  TORREX_CHECK(written == 0, "cannot write <", m_target, ">: ", std::strerror(written));
  const int named = syncFolder(folder);
  TORREX_CHECK(named == 0, "cannot write <", m_target, ">: ", std::strerror(named));
  TORREX_CHECK(std::rename(m_path.c_str(), m_target.c_str()) == 0, "cannot replace <", m_target, "> by the new file <",
               m_path, ">: ", std::strerror(errno));
  m_committed = true;
  LiveFiles::instance().erase(m_path);
  // The new name reaches the disk with the folder; the data are there already.
  syncFolder(folder);
}

void StagedFile::sync() {
  const int written = fsync(m_fd) == 0 ? 0 : errno;
  TORREX_CHECK(written == 0, "cannot write <", m_target, ">: ", std::strerror(written));
}

int writeAndClose(int fd, const std::string& text) {
  int error = 0;
  for (std::size_t done = 0; done < text.size() && error == 0;) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n > 0)
      done += static_cast<std::size_t>(n);
    else if (n < 0 && errno != EINTR)
      error = errno;
  }
  // The descriptor is released even when close reports a failure.
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

void syncFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  int error = fd < 0 ? errno : (fsync(fd) == 0 ? 0 : errno);
  if (fd >= 0) close(fd);
  if (error != 0) throw FileError("cannot write <" + path + ">: " + std::strerror(error));
}

}  // namespace dataio
