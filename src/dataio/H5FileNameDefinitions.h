#pragma once
#include <string>

namespace dataio {

// Naming rules of results and run files. They act on the file name only (the last path
// component), never on directory names.
class H5FileNameDefinitions {
 public:
  static const std::string H5EXTENSION;  // ".h5"
  static const std::string RESULTSID;    // "_results"

  // The name itself, when its file name ends in ".h5" (and is more than that); a name whose
  // file name holds no ".h5", or more after it, is refused.
  static std::string getResultFileName(const std::string& name);
  // The file name's text before its first "_results", followed by ".h5".
  static std::string getRunFromResult(const std::string& name);
  // Two names of one file: the same spelling, the same existing file (hard links included),
  // or the same path once made absolute and resolved.
  static bool sameFile(const std::string& a, const std::string& b);
};

}  // namespace dataio
