// OpenMP back end: the elements of a loop (or of each colour) are shared out among the
// threads in chunks. Results equal the sequential back end bit for bit: a colour never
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

// Elements are handed out in chunks on demand, so a thread that the machine holds back
// does not hold up the others; which thread runs a chunk never changes a result.
inline int chunkSize(int count, int threads) {
  return std::max(kMinColourElementsPerThread, count / (threads * 16) + 1);
}

inline void runChunks(RangeFn range, void* ctx, const int* elements, int begin, int end, int threads) {
  const int chunk = chunkSize(end - begin, threads);
  const int chunks = (end - begin + chunk - 1) / chunk;
  const int t = omp_get_thread_num();
#pragma omp for schedule(dynamic, 1)
  for (int c = 0; c < chunks; ++c) {
    const int b = begin + c * chunk;
    range(ctx, elements, b, std::min(end, b + chunk), t);
  }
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
    runChunks(range, ctx, nullptr, 0, setSize, used);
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
  for (int c = 0; c < colours; ++c)  // the implicit barrier of each worksharing loop orders the colours
    runChunks(range, ctx, elements, plan.colourStart[c], plan.colourStart[c + 1], threads);
}

}  // namespace

Runner linkedRunner() { return &runOpenMP; }
int linkedThreadSlots() { return omp_get_max_threads(); }

}  // namespace detail
}  // namespace op2
