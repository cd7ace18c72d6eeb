#pragma once
#include <sstream>
#include <string>

#include "frame/BaseException.h"

namespace torrex {

template <typename... T>
std::string concat(const T&... parts) {
  std::ostringstream s;
  ((s << parts), ...);
  return s.str();
}

// Prints " -> <message or condition>, in file: <source path> on line <line>, version v3.0.1"
// on standard error and throws BaseException. `file` is __FILE__ (repository-relative
// thanks to the build's prefix map); its extension is dropped.
[[noreturn]] void failCheck(const std::string& message, const char* condition, const char* file, int line);

// Repository path of a source file without its extension ("src/dataio/H5Writer").
std::string sourcePathOf(const char* file);

// A text from an input file as a message quotes it: long ones are cut, so that a damaged
// file cannot flood the terminal.
std::string quoted(const std::string& text);

// The note for a file that cannot be opened: " (file names are relative to the working
// directory <dir>)" for a relative name, nothing for an absolute one.
std::string workingDirectoryNote(const std::string& file);

// Why an input name that exists cannot be read as a file: "it is a folder, not a file" for a
// folder, likewise for a device, a pipe or a socket; empty for a regular file or a name that
// does not exist (opening it says why). Asked before opening, so that a pipe cannot block the
// run and a device such as /dev/zero is not read without end.
std::string notAFile(const std::string& file);

}  // namespace torrex

// TORREX_CHECK(condition, message parts...): the failed-check form. The parts are
// streamed one after the other without separators; with none, the condition's text
// stands in for the message.
#define TORREX_CHECK(cond, ...)                                                                 \
  do {                                                                                          \
    if (!(cond)) ::torrex::failCheck(::torrex::concat(__VA_ARGS__), #cond, __FILE__, __LINE__); \
  } while (0)

// Unconditional failure in the failed-check form.
#define TORREX_FAIL(...) ::torrex::failCheck(::torrex::concat(__VA_ARGS__), "", __FILE__, __LINE__)
