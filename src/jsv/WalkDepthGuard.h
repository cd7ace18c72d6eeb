#pragma once
// Bounds the recursion of one validation walk on the calling thread.
#include "jsv/Exceptions.h"

namespace jsv {

class WalkDepthGuard {
 public:
  // weight: how much of the budget one level of this kind uses up
  explicit WalkDepthGuard(int weight = 1) : m_weight(weight) {
    if (depth() + weight > MAX_NESTING_DEPTH + 8) throw NestingDepthException();
    if (depth() == 0) ++walk();
    depth() += weight;
  }
  ~WalkDepthGuard() { depth() -= m_weight; }
  // Whether a walk is under way on this thread, and which: every walk that starts at
  // depth 0 gets a new number. The document does not change during a walk.
  static bool insideWalk() { return depth() > 0; }
  static unsigned long walkNumber() { return walk(); }
  WalkDepthGuard(const WalkDepthGuard&) = delete;
  WalkDepthGuard& operator=(const WalkDepthGuard&) = delete;

 private:
  static int& depth() {
    thread_local int value = 0;
    return value;
  }
  static unsigned long& walk() {
    thread_local unsigned long value = 0;
    return value;
  }
  int m_weight;
};

}  // namespace jsv
