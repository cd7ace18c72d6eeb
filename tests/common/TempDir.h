#pragma once
// A fresh empty folder under the system's temporary directory that is removed, with all
// it holds, when the object goes out of scope. Only the process that made a folder removes
// it: a forked child (a death test) leaves its parent's folders alone even when it ends
// through exit(), and removes those it made itself at its end.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace testutil {

class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "torrex") {
    const std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (const char* made = mkdtemp(buffer.data())) m_path = made;
    live().add(m_path);
  }
  ~TempDir() { remove(); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  TempDir(TempDir&& other) noexcept : m_path(std::exchange(other.m_path, std::string())), m_owner(other.m_owner) {}
  TempDir& operator=(TempDir&& other) noexcept {
    if (this != &other) {
      remove();
      m_path = std::exchange(other.m_path, std::string());
      m_owner = other.m_owner;
    }
    return *this;
  }

  const std::string& path() const& { return m_path; }
  operator const std::string&() const& { return m_path; }
  // The path of a folder about to vanish is no use: keep the folder in a variable.
  const std::string& path() const&& = delete;
  operator const std::string&() const&& = delete;

 private:
  // The folders of this process that are still there, for its exit() without unwinding; a
  // forked child shares none of them.
  class Live {
   public:
    Live() : m_owner(getpid()) {
      std::atexit([] { live().removeAll(); });
    }
    void add(const std::string& path) {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (!path.empty()) m_paths.insert(path);
    }
    void erase(const std::string& path) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_paths.erase(path);
    }
    void removeAll() {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (getpid() != m_owner) return;
      for (const std::string& path : m_paths) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
      }
      m_paths.clear();
    }

   private:
    pid_t m_owner;
    std::mutex m_mutex;
    std::set<std::string> m_paths;
  };
  // Never destroyed, so that it is still there when the exit handler runs.
  static Live& live() {
    static Live* const registry = new Live;
    return *registry;
  }

  void remove() {
    if (m_path.empty() || getpid() != m_owner) return;
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
    live().erase(m_path);
    m_path.clear();
  }

  std::string m_path;
  pid_t m_owner = getpid();
};

inline std::string operator+(const TempDir& dir, const std::string& name) { return dir.path() + name; }
inline std::string operator+(const TempDir& dir, const char* name) { return dir.path() + name; }
inline std::string operator+(const std::string& text, const TempDir& dir) { return text + dir.path(); }
inline std::string operator+(const char* text, const TempDir& dir) { return text + dir.path(); }

}  // namespace testutil
