#include "frame/Check.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "frame/Version.h"

namespace torrex {

std::string sourcePathOf(const char* file) {
  std::string path(file ? file : "");
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  return path;
}

std::string quoted(const std::string& text) {
  constexpr std::size_t LONGEST = 40;
  if (text.size() <= LONGEST) return text;
  return text.substr(0, LONGEST) + "... (" + std::to_string(text.size()) + " characters)";
}

std::string workingDirectoryNote(const std::string& file) {
  if (!file.empty() && file[0] == '/') return "";
  std::error_code error;
  const std::string dir = std::filesystem::current_path(error).string();
  return " (file names are relative to the working directory " + (error ? std::string(".") : dir) + ")";
}

void failCheck(const std::string& message, const char* condition, const char* file, int line) {
  const std::string text = message.empty() ? std::string(condition ? condition : "") : message;
  std::cerr << " -> " << text << ", in file: " << sourcePathOf(file) << " on line " << line
            << ", version " << VERSION << std::endl;
  throw BaseException();
}

}  // namespace torrex
