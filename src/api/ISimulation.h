#pragma once
#include <string>

namespace api {

// A simulation run as the program drives it: restore or set up, then run once.
class ISimulation {
 public:
  virtual ~ISimulation() = default;

  virtual void printHash(const std::string& file) = 0;
  virtual void setParallel(const int& threads) = 0;
  virtual void init(const int& logLevel, const bool& progress, const bool& debug, const std::string& outputFile) = 0;
  virtual void run() = 0;
};

}  // namespace api
