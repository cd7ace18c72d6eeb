#pragma once
#include <exception>
#include <stdexcept>

// The one exception by which the system's own code ends a run. It carries no
// explanation: whoever throws it has printed one on standard error already.
class BaseException : public std::exception {
 public:
  ~BaseException() override = default;
  const char* what() const noexcept override { return "... unfortunately TORREX is killed!"; }
};

// A file the run needs could not be opened, read or written (HDF5 reports its errors so).
// Its text names the file and the reason; the frame prints it as the run's one line of
// explanation, since it is the user's file and not the program that is at fault.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
