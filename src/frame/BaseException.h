#pragma once
#include <exception>

// The one exception by which the system's own code ends a run. It carries no
// explanation: whoever throws it has printed one on standard error already.
class BaseException : public std::exception {
 public:
  ~BaseException() override = default;
  const char* what() const noexcept override { return "... unfortunately TORREX is killed!"; }
};
