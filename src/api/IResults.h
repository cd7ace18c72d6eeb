#pragma once
#include <string>

namespace api {

// The results program's singleton: restores the archived configuration or runs the exports.
class IResults {
 public:
  virtual ~IResults() = default;

  virtual void printHash(const std::string& file) = 0;
  virtual void runPostProcess(const int& logLevel, const std::string& outputName) = 0;
};

}  // namespace api
