// OpenMP back end: the elements of a loop (or of each colour) are split into one
// contiguous block per thread. Results equal the sequential back end bit for bit: a colour
// never holds two elements that reach a shared target, colours keep each target's order,
// and reductions are combined with order-independent operations.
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

// Thread t of `threads` takes the t-th of equal contiguous blocks: the same thread meets
// the same elements in every loop over a set, which keeps them in its cache and memory
// node from one loop to the next.
inline void runBlock(RangeFn range, void* ctx, const int* elements, int begin, int end, int threads, int t) {
  const long long count = end - begin;
  const int b = begin + static_cast<int>(count * t / threads);
  const int e = begin + static_cast<int>(count * (t + 1) / threads);
  if (b < e) range(ctx, elements, b, e, t);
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
    runBlock(range, ctx, nullptr, 0, setSize, omp_get_num_threads(), omp_get_thread_num());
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
    const int team = omp_get_num_threads();
    for (int c = 0; c < colours; ++c) {
      const int b = plan.colourStart[c], e = plan.colourStart[c + 1];
      // A thin colour runs on fewer threads; the barrier keeps the colours in order.
      const int used = std::max(1, std::min(team, (e - b) / kMinColourElementsPerThread));
      if (t < used) runBlock(range, ctx, elements, b, e, used, t);
#pragma omp barrier
    }
  }
}

}  // namespace

Runner linkedRunner() { return &runOpenMP; }
int linkedThreadSlots() { return omp_get_max_threads(); }

}  // namespace detail
}  // namespace op2
