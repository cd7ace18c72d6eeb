#include "dataio/H5FileNameDefinitions.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "frame/BaseException.h"

namespace dataio {

const std::string H5FileNameDefinitions::H5EXTENSION = ".h5";
const std::string H5FileNameDefinitions::RESULTSID = "_results";

namespace {

[[noreturn]] void nameError(const std::string& message) {
  std::cerr << " -> " << message << std::endl;
  throw BaseException();
}

// Start of the file name: directory names never take part in the rules.
size_t fileNameStart(const std::string& name) {
  const auto slash = name.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

size_t extensionOf(const std::string& name) {
  const size_t ext = name.find(H5FileNameDefinitions::H5EXTENSION, fileNameStart(name));
  if (ext == std::string::npos) {
    nameError("no filename with '" + H5FileNameDefinitions::H5EXTENSION + "' extension.");
  }
  return ext;
}

}  // namespace

std::string H5FileNameDefinitions::getResultFileName(const std::string& name) {
  return name.substr(0, extensionOf(name)) + H5EXTENSION;
}

std::string H5FileNameDefinitions::getRunFromResult(const std::string& name) {
  extensionOf(name);
  const size_t id = name.find(RESULTSID, fileNameStart(name));
  if (id == std::string::npos) nameError("runfile names must contain '" + RESULTSID + "'.");
  return name.substr(0, id) + H5EXTENSION;
}

namespace {

std::filesystem::path resolved(const std::string& name) {
  std::error_code error;
  const auto path = std::filesystem::weakly_canonical(std::filesystem::absolute(name, error), error);
  return error ? std::filesystem::path(name).lexically_normal() : path;
}

}  // namespace

bool H5FileNameDefinitions::sameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return a == b || std::filesystem::equivalent(a, b, error) || resolved(a) == resolved(b);
}

}  // namespace dataio
