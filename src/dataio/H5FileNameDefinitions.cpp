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
  extensionOf(name);
  // The results go to the file the user named: a name that would have to lose what follows
  // its ".h5" is refused rather than cut, as the cut name may be another file of the user's.
  const size_t start = fileNameStart(name);
  const bool endsInExtension = name.size() - start > H5EXTENSION.size() &&
                               name.compare(name.size() - H5EXTENSION.size(), H5EXTENSION.size(), H5EXTENSION) == 0;
  if (!endsInExtension) {
    nameError("the results file name <" + name + "> does not end in '" + H5EXTENSION +
              "': results are written only to a file named with '" + H5EXTENSION +
              "' at its end, never to the name cut after it.");
  }
  return name;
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
