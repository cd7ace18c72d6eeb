#pragma once

namespace api {

// One export format of the results program: writes its files from the results file.
class IFormat {
 public:
  virtual ~IFormat() = default;

  virtual void process(const int& logLevel) = 0;
};

}  // namespace api
