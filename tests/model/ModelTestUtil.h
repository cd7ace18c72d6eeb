#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "frame/BaseException.h"

namespace modeltest {

// Runs f, expects it to end in BaseException and returns what it printed on stderr.
template <typename F>
std::string failureOf(F f) {
  testing::internal::CaptureStderr();
  try {
    f();
  } catch (BaseException const&) {
    std::fflush(stderr);
    return testing::internal::GetCapturedStderr();
  }
  testing::internal::GetCapturedStderr();
  ADD_FAILURE() << "expected BaseException";
  return "";
}

// Runs f and returns what it printed on stdout (printf and streams alike).
template <typename F>
std::string stdoutOf(F f) {
  testing::internal::CaptureStdout();
  f();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

}  // namespace modeltest
