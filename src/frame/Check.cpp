/*
 * Reports failed checks and words the remarks that messages about input files need. failCheck
 * prints the line and throws; the other functions only return text, empty where there is nothing
 * to remark.
 */
#include "frame/Check.h"

#include <sys/stat.h>

#include <filesystem>
#include <iostream>
#include <system_error>

#include "frame/Version.h"

namespace torrex {

std::string sourcePathOf(const char* file) {
  std::string path(file ? file : "");
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  // Only a dot after the last slash starts an extension: "src/v1.2/Main" stays whole,
  // "src/Main.cpp" loses ".cpp".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  return path;
}

std::string quoted(const std::string& text) {
  constexpr std::size_t LONGEST = 40;
  if (text.size() <= LONGEST) return text;
  // A text of 50 characters gives its first 40, then "... (50 characters)".
  return text.substr(0, LONGEST) + "... (" + std::to_string(text.size()) + " characters)";
}

std::string workingDirectoryNote(const std::string& file) {
  if (!file.empty() && file[0] == '/') return "";
  std::error_code error;
  // The error_code form does not throw when the directory cannot be determined; the note then says
  // ".".
  const std::string dir = std::filesystem::current_path(error).string();
  return " (file names are relative to the working directory " + (error ? std::string(".") : dir) + ")";
}

std::string notAFile(const std::string& file) {
  struct stat status {};
  // stat follows links, so a link to a folder counts as a folder.
  if (stat(file.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return "";
  const char* kind = S_ISDIR(status.st_mode)                              ? "a folder"
                     : S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) ? "a device"
                     : S_ISFIFO(status.st_mode)                           ? "a pipe"
                     : S_ISSOCK(status.st_mode)                           ? "a socket"
                                                                          : nullptr;
  return kind ? std::string("it is ") + kind + ", not a file" : "it is not a regular file";
}

void failCheck(const std::string& message, const char* condition, const char* file, int line) {
  const std::string text = message.empty() ? std::string(condition ? condition : "") : message;
  std::cerr << " -> " << text << ", in file: " << sourcePathOf(file) << " on line " << line << ", version " << VERSION
            << std::endl;
  throw BaseException();
}

}  // namespace torrex
