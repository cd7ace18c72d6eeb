#include "dataio/StagedFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "frame/Check.h"

namespace dataio {

namespace {

// Permissions a newly created file gets: what the user's umask leaves of rw for all.
mode_t newFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666) & ~mask;
}

}  // namespace

StagedFile::StagedFile(const std::string& target) : m_target(target) {
  const std::filesystem::path name(target);
  const std::string folder = name.parent_path().string();
  // ".<stem>.XXXXXX<extension>": hidden, unique, and of the target's kind for programs that
  // go by the extension.
  const std::string extension = name.extension().string();
  std::string pattern = (folder.empty() ? std::string() : folder + "/") + "." + name.stem().string() + ".XXXXXX" +
                        extension;
  // mkstemps makes a new file of its own under a fresh name: nothing that already lies in
  // the folder, a link planted there included, is written through.
  const int fd = mkstemps(pattern.data(), static_cast<int>(extension.size()));
  TORREX_CHECK(fd >= 0, "cannot create a file for <", target, "> in folder <", folder.empty() ? "." : folder,
               ">: ", std::strerror(errno));
  fchmod(fd, newFileMode());
  close(fd);
  m_path = pattern;
}

StagedFile::~StagedFile() {
  if (!m_committed) std::remove(m_path.c_str());
}

void StagedFile::commit() {
  if (m_committed) return;
  TORREX_CHECK(std::rename(m_path.c_str(), m_target.c_str()) == 0, "cannot replace <", m_target, "> by the new file <",
               m_path, ">: ", std::strerror(errno));
  m_committed = true;
}

}  // namespace dataio
