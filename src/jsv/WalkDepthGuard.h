#pragma once
// Bounds the recursion of one validation walk on the calling thread.
#include "jsv/Exceptions.h"

namespace jsv {

class WalkDepthGuard {
 public:
  // weight: how much of the budget one level of this kind uses up
  explicit WalkDepthGuard(int weight = 1) : m_weight(weight) {
    if (depth() + weight > MAX_NESTING_DEPTH + 8) throw NestingDepthException();
    depth() += weight;
  }
  ~WalkDepthGuard() { depth() -= m_weight; }
  WalkDepthGuard(const WalkDepthGuard&) = delete;
  WalkDepthGuard& operator=(const WalkDepthGuard&) = delete;

 private:
  static int& depth() {
    thread_local int value = 0;
    return value;
  }
  int m_weight;
};

}  // namespace jsv
