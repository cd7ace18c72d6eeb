#pragma once
// Bounds the recursion of one validation walk on the calling thread.
#include "jsv/Exceptions.h"

namespace jsv {

class WalkDepthGuard {
 public:
  WalkDepthGuard() {
    if (depth() >= 2 * MAX_NESTING_DEPTH + 8) throw NestingDepthException();
    ++depth();
  }
  ~WalkDepthGuard() { --depth(); }
  WalkDepthGuard(const WalkDepthGuard&) = delete;
  WalkDepthGuard& operator=(const WalkDepthGuard&) = delete;

 private:
  static int& depth() {
    thread_local int value = 0;
    return value;
  }
};

}  // namespace jsv
