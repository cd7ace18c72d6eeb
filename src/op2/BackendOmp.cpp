// OpenMP back end. The elements of a loop (or of each colour) are split into one contiguous
// block per thread, and each block into a few chunks: a thread runs the chunks of its own
// block first, so that the same thread meets the same elements in every loop over a set
// (they stay in its cache and memory node), and then takes chunks left in other blocks, so
// that a thread the machine holds back does not hold up the loop.
//
// Results equal the sequential back end bit for bit whichever thread runs a chunk: a colour
// never holds two elements that reach a shared target, colours keep each target's order,
// and reductions are combined with order-independent operations.
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "op2/Backends.h"
#include "op2/Registry.h"

namespace op2 {
namespace detail {

namespace {

// Below this many elements per thread the fork/join costs more than it saves. The
// programs' waiting threads sleep, and waking them costs tens to a hundred or more
// microseconds: a loop of a couple of thousand cheap elements (the walls of a large
// mesh) is done sooner by the calling thread alone.
constexpr int kMinElementsPerThread = 1024;
// Inside a running team a colour is only a barrier away; smaller shares pay off.
constexpr int kMinColourElementsPerThread = 64;
// Chunks per block: enough to rebalance, few enough that taking one costs nothing.
constexpr int kChunksPerBlock = 8;

struct alignas(64) Counter {
  std::atomic<int> next{0};
};

// Blocks of one range of elements, one per share.
struct Blocks {
  const int* elements;
  int begin, end, shares;
  int bound(int share) const {
    return begin + static_cast<int>(static_cast<long long>(end - begin) * share / shares);
  }
};

// Runs the chunks of block `share` that nobody has taken yet.
inline void drain(const Blocks& b, int share, Counter& counter, RangeFn range, void* ctx, int thread) {
  const int first = b.bound(share), last = b.bound(share + 1);
  const int count = last - first;
  if (count <= 0) return;
  const int chunks = std::min(kChunksPerBlock, count);
  while (counter.next.load(std::memory_order_relaxed) < chunks) {
    const int k = counter.next.fetch_add(1, std::memory_order_relaxed);
    if (k >= chunks) break;
    const int cb = first + static_cast<int>(static_cast<long long>(count) * k / chunks);
    const int ce = first + static_cast<int>(static_cast<long long>(count) * (k + 1) / chunks);
    range(ctx, b.elements, cb, ce, thread);
  }
}

// Thread `t` runs its own block, then helps with the others.
inline void share(const Blocks& b, Counter* counters, RangeFn range, void* ctx, int t) {
  if (t < b.shares) drain(b, t, counters[t], range, ctx, t);
  for (int i = 1; i < b.shares; ++i) {
    const int other = (t + i) % b.shares;
    drain(b, other, counters[other], range, ctx, t);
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
    std::unique_ptr<Counter[]> counters(new Counter[static_cast<std::size_t>(used)]);
    const Blocks blocks{nullptr, 0, setSize, used};
    // Always the whole team, even with fewer blocks than threads: a team of another size
    // makes the OpenMP library rebuild its team, which cost about a third of the step time
    // on 8 threads and 250,000 cells; threads without a block take chunks of the others.
#pragma omp parallel num_threads(threads)
    share(blocks, counters.get(), range, ctx, omp_get_thread_num());
    return;
  }
  const int colours = static_cast<int>(plan.colourStart.size()) - 1;
  // Many thin colours (long chains of shared targets) would spend their time in barriers.
  if (setSize / colours < 2 * kMinColourElementsPerThread) {
    runSequential(plan, setSize, range, ctx, slots);
    return;
  }
  const int* elements = plan.elements.data();
  const auto colourBlocks = [&](int c) {
    const int b = plan.colourStart[c], e = plan.colourStart[c + 1];
    // A thin colour is shared among fewer threads.
    return Blocks{elements, b, e, std::max(1, std::min(threads, (e - b) / kMinColourElementsPerThread))};
  };
  // Two sets of counters: the one of the next colour is reset while the current colour
  // runs, where nobody uses it.
  std::unique_ptr<Counter[]> counters(new Counter[2 * static_cast<std::size_t>(threads)]);
#pragma omp parallel num_threads(threads)
  {
    const int t = omp_get_thread_num();
    const int team = omp_get_num_threads();
    for (int c = 0; c < colours; ++c) {
      Counter* now = counters.get() + (c % 2) * threads;
      Counter* next = counters.get() + ((c + 1) % 2) * threads;
      for (int i = t; i < threads; i += team) next[i].next.store(0, std::memory_order_relaxed);
      share(colourBlocks(c), now, range, ctx, t);
#pragma omp barrier
    }
  }
}

}  // namespace

}  // namespace detail

void OpenMP::run(const detail::LoopRun& run, detail::RangeFn range, void* ctx, int slots) {
  detail::runOpenMP(*static_cast<const detail::Plan*>(run.plan), run.setSize, range, ctx, slots);
}
int OpenMP::threadSlots() { return omp_get_max_threads(); }
int OpenMP::maxThreads() { return omp_get_max_threads(); }
void OpenMP::useThreads(int threads) { omp_set_num_threads(threads); }

}  // namespace op2
