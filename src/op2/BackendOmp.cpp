// OpenMP back end: the elements of a loop (or of each colour) are cut into one contiguous
// block per thread. Results equal the sequential back end bit for bit: a colour never
// holds two elements that reach a shared target, colours keep each target's order, and
// reductions are combined with order-independent operations.
#include <omp.h>

#include <algorithm>

#include "op2/Registry.h"

namespace op2 {
namespace detail {

namespace {

// Below this many elements per thread the fork/join costs more than it saves.
constexpr int kMinElementsPerThread = 512;
// Inside a running team a colour is only a barrier away; smaller shares pay off.
constexpr int kMinColourElementsPerThread = 64;

inline void block(int begin, int end, int thread, int threads, int& b, int& e) {
  const long long n = end - begin;
  b = begin + static_cast<int>(n * thread / threads);
  e = begin + static_cast<int>(n * (thread + 1) / threads);
}

void runOpenMP(const Plan& plan, int setSize, RangeFn range, void* ctx, int slots) {
  const int threads = std::min(slots > 1 ? slots : omp_get_max_threads(), omp_get_max_threads());
  if (threads <= 1 || setSize < 2 * kMinElementsPerThread) {
    runSequential(plan, setSize, range, ctx, slots);
    return;
  }
  if (!plan.coloured) {
    const int used = std::max(1, std::min(threads, setSize / kMinElementsPerThread));
#pragma omp parallel num_threads(used)
    {
      const int t = omp_get_thread_num();
      const int nt = omp_get_num_threads();
      int b, e;
      block(0, setSize, t, nt, b, e);
      range(ctx, nullptr, b, e, t);
    }
    return;
  }
  const int colours = static_cast<int>(plan.colourStart.size()) - 1;
  // Many thin colours (long chains of shared targets) would spend their time in barriers.
  if (setSize / colours < 2 * kMinColourElementsPerThread) {
    runSequential(plan, setSize, range, ctx, slots);
    return;
  }
  const int* elements = plan.elements.data();
#pragma omp parallel num_threads(threads)
  {
    const int t = omp_get_thread_num();
    const int nt = omp_get_num_threads();
    for (int c = 0; c < colours; ++c) {
      const int cb = plan.colourStart[c], ce = plan.colourStart[c + 1];
      const int used = std::max(1, std::min(nt, (ce - cb) / kMinColourElementsPerThread));
      if (t < used) {
        int b, e;
        block(cb, ce, t, used, b, e);
        range(ctx, elements, b, e, t);
      }
#pragma omp barrier
    }
  }
}

}  // namespace

Runner linkedRunner() { return &runOpenMP; }
int linkedThreadSlots() { return omp_get_max_threads(); }

}  // namespace detail
}  // namespace op2
