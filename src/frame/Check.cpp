#include "frame/Check.h"

#include <iostream>

#include "frame/Version.h"

namespace torrex {

std::string sourcePathOf(const char* file) {
  std::string path(file ? file : "");
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  return path;
}

void failCheck(const std::string& message, const char* condition, const char* file, int line) {
  const std::string text = message.empty() ? std::string(condition ? condition : "") : message;
  std::cerr << " -> " << text << ", in file: " << sourcePathOf(file) << " on line " << line
            << ", version " << VERSION << std::endl;
  throw BaseException();
}

}  // namespace torrex
