// OpenMP back end. The elements of a loop (or of each colour) are split into one contiguous
// block per thread, and each block into a few chunks: a thread runs the chunks of its own
// block first, so that the same thread meets the same elements in every loop over a set
// (they stay in its cache and memory node), and then takes chunks left in other blocks, so
// that a thread the machine holds back does not hold up the loop. The threads are the back
// end's own team, as many as the OpenMP setting of the thread count allows; it starts a
// loop in a few microseconds where an OpenMP parallel region wakes sleeping threads.
//
// Results equal the sequential back end bit for bit whichever thread runs a chunk: a colour
// never holds two elements that reach a shared target, colours keep each target's order,
// and reductions are combined with order-independent operations.
#include <omp.h>
#include <sys/resource.h>
#ifdef __linux__
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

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
// Chunks per block: enough to rebalance, few enough that taking one costs nothing. The
// first kWideChunks cover kWideShare of the block; the rest are kNarrowChunks thinner
// ones, so that the last chunks of a loop, which keep the others waiting at its end, are
// short.
constexpr int kWideChunks = 6;
constexpr int kNarrowChunks = 6;
constexpr int kChunksPerBlock = kWideChunks + kNarrowChunks;
constexpr long long kWideShareNum = 3, kWideShareDen = 4;

// Start of chunk k (0 .. kChunksPerBlock) of a block of `count` elements, from its start.
inline int chunkStart(int count, int k) {
  const long long n = count;
  if (k <= kWideChunks) return static_cast<int>(n * kWideShareNum * k / (kWideShareDen * kWideChunks));
  const long long wide = n * kWideShareNum / kWideShareDen;
  return static_cast<int>(wide + (n - wide) * (k - kWideChunks) / kNarrowChunks);
}

struct alignas(64) Counter {
  std::atomic<int> next{0};
};

// Blocks of one range of elements, one per share.
struct Blocks {
  const int* elements;
  int begin, end, shares;
  int bound(int share) const { return begin + static_cast<int>(static_cast<long long>(end - begin) * share / shares); }
};

// Runs the chunks of block `share` that nobody has taken yet.
inline void drain(const Blocks& b, int share, Counter& counter, RangeFn range, void* ctx, int thread) {
  const int first = b.bound(share), last = b.bound(share + 1);
  const int count = last - first;
  if (count <= 0) return;
  while (counter.next.load(std::memory_order_relaxed) < kChunksPerBlock) {
    const int k = counter.next.fetch_add(1, std::memory_order_relaxed);
    if (k >= kChunksPerBlock) break;
    const int cb = first + chunkStart(count, k), ce = first + chunkStart(count, k + 1);
    if (cb < ce) range(ctx, b.elements, cb, ce, thread);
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

// The threads that share the loops. One team lives as long as the program and takes one
// job after the other: a job starts by a store that the waiting threads see, and ends when
// the last of them has counted itself out. Between the loops of a step a thread waits only
// for a moment, so it keeps spinning (handing its core to any other runnable task now and
// then); a thread that has waited longer than kSpin sleeps until the next job. So the loops
// of a step pay neither for waking threads nor for waking the caller at the end, and a
// machine whose other programs want the cores gets them back whenever the program pauses.
class Team {
 public:
  using Task = void (*)(void* job, int thread);

  // Never destroyed: its threads sleep or spin until the process ends, whichever thread
  // ends it.
  static Team& instance() {
    static Team* team = new Team;
    return *team;
  }

  // Runs task(job, t) for t = 0 .. threads - 1, t = 0 on the calling thread. A task that
  // throws ends the program, as in an OpenMP parallel region.
  void run(int threads, Task task, void* job) noexcept {
    grow(threads - 1);
    task_ = task;
    job_ = job;
    active_ = threads;
    // Every thread of the team counts itself out, also one that has no part in the job:
    // the job's fields stay as they are until none reads them any more.
    pending_.store(static_cast<int>(workers_.size()), std::memory_order_relaxed);
    generation_.fetch_add(1);
    wakeSleepers();
    task(job, 0);
    waitUntil([this] { return pending_.load(std::memory_order_acquire) == 0; });
  }

  // All threads of the running job meet here before any goes on.
  void barrier() {
    const unsigned round = barrierRound_.load(std::memory_order_acquire);
    if (arrived_.fetch_add(1, std::memory_order_acq_rel) + 1 == active_) {
      arrived_.store(0, std::memory_order_relaxed);
      barrierRound_.store(round + 1);
      wakeSleepers();
      return;
    }
    waitUntil([this, round] { return barrierRound_.load(std::memory_order_acquire) != round; });
  }

 private:
  Team() = default;

  void grow(int workers) {
    while (static_cast<int>(workers_.size()) < workers) {
      const int id = static_cast<int>(workers_.size()) + 1;
      const unsigned seen = generation_.load(std::memory_order_relaxed);
      workers_.emplace_back([this, id, seen] { work(id, seen); });
    }
  }

  // `seen`: the last job before the thread started.
  void work(int id, unsigned seen) {
    for (;;) {
      waitUntil([this, seen] { return generation_.load(std::memory_order_acquire) != seen; });
      seen = generation_.load(std::memory_order_acquire);
      if (id < active_) task_(job_, id);
      if (pending_.fetch_sub(1) == 1) wakeSleepers();
    }
  }

  // Spins on `done` (yielding the core every few microseconds) for at most kSpin, then
  // sleeps until a wake-up finds it true; a thread that has lost its core lately sleeps at
  // once.
  template <class Done>
  void waitUntil(Done done) {
    if (done()) return;
    const bool forever = spinsUntilNextJob();
    const auto start = std::chrono::steady_clock::now();
    if (forever || maySpin(start)) {
      for (int i = 1;; ++i) {
        for (int k = 0; k < kPausesPerCheck; ++k) {
          if (done()) return;
          pause();
        }
        if (i % kChecksPerYield == 0) {
          if (!forever && std::chrono::steady_clock::now() - start > kSpin) break;
          std::this_thread::yield();
        }
      }
    }
    sleepers_.fetch_add(1);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    for (;;) {
      const int rung = bell_.load();
      if (done()) break;
      sleepOn(bell_, rung);
    }
    sleepers_.fetch_sub(1);
  }

  // After a change that waiting threads look for: wakes those that sleep. A thread counts
  // itself among the sleepers before it looks at the change a last time, so it either sees
  // the change or is seen here (all four operations in one order).
  void wakeSleepers() {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (sleepers_.load() == 0) return;
    bell_.fetch_add(1);
    wakeAllOn(bell_);
  }

  // Sleeps while `word` holds `value` (or not at all where it changed already).
  static void sleepOn(std::atomic<int>& word, int value) {
#ifdef __linux__
    syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
#else
    while (word.load() == value) std::this_thread::sleep_for(std::chrono::microseconds(50));
#endif
  }

  static void wakeAllOn(std::atomic<int>& word) {
#ifdef __linux__
    syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
#else
    (void)word;
#endif
  }

  // Whether the calling thread may spin: not when another task has taken its core lately
  // (more runnable tasks than cores; a spinning thread would only take turns with them).
  static bool maySpin(std::chrono::steady_clock::time_point now) {
#ifdef RUSAGE_THREAD
    thread_local long switches = 0;
    thread_local std::chrono::steady_clock::time_point calmUntil;
    rusage use;
    if (getrusage(RUSAGE_THREAD, &use) == 0 && use.ru_nivcsw != switches) {
      switches = use.ru_nivcsw;
      calmUntil = now + kCalm;
    }
    return now >= calmUntil;
#else
    (void)now;
    return true;
#endif
  }

  static void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }

  // OMP_WAIT_POLICY=active: the user's word that the machine is the program's alone, so
  // waiting threads spin until the next job.
  static bool spinsUntilNextJob() {
    static const bool active = [] {
      const char* policy = std::getenv("OMP_WAIT_POLICY");
      return policy && (std::strcmp(policy, "active") == 0 || std::strcmp(policy, "ACTIVE") == 0);
    }();
    return active;
  }

  // Longest spin: a little more than the slowest thread of a loop on 250,000 cells and 8
  // threads lags behind the first, and than the calling thread needs between two loops.
  static constexpr std::chrono::microseconds kSpin{200};
  // After a thread has lost its core, it sleeps at once for this long.
  static constexpr std::chrono::microseconds kCalm{20000};
  static constexpr int kPausesPerCheck = 32;
  static constexpr int kChecksPerYield = 4;

  std::vector<std::thread> workers_;
  alignas(64) std::atomic<unsigned> generation_{0};
  alignas(64) std::atomic<int> pending_{0};
  alignas(64) std::atomic<int> arrived_{0};
  std::atomic<unsigned> barrierRound_{0};
  Task task_ = nullptr;
  void* job_ = nullptr;
  int active_ = 1;
  // Sleeping threads wait on the bell, which rings (changes) at every wake-up.
  alignas(64) std::atomic<int> bell_{0};
  std::atomic<int> sleepers_{0};
};

struct PlainJob {
  Blocks blocks;
  Counter* counters;
  RangeFn range;
  void* ctx;
  static void run(void* job, int t) {
    auto& j = *static_cast<PlainJob*>(job);
    share(j.blocks, j.counters, j.range, j.ctx, t);
  }
};

struct ColouredJob {
  const Plan* plan;
  int threads;
  Counter* counters;
  RangeFn range;
  void* ctx;
  static void run(void* job, int t) {
    auto& j = *static_cast<ColouredJob*>(job);
    const int* elements = j.plan->elements.data();
    const int colours = static_cast<int>(j.plan->colourStart.size()) - 1;
    for (int c = 0; c < colours; ++c) {
      Counter* now = j.counters + (c % 2) * j.threads;
      Counter* next = j.counters + ((c + 1) % 2) * j.threads;
      // The counters of the next colour are reset while this colour runs, where nobody uses them.
      if (t < j.threads) next[t].next.store(0, std::memory_order_relaxed);
      const int b = j.plan->colourStart[c], e = j.plan->colourStart[c + 1];
      // A thin colour is shared among fewer threads.
      const Blocks blocks{elements, b, e, std::max(1, std::min(j.threads, (e - b) / kMinColourElementsPerThread))};
      share(blocks, now, j.range, j.ctx, t);
      Team::instance().barrier();
    }
  }
};

void runOpenMP(const Plan& plan, int setSize, RangeFn range, void* ctx, int slots) {
  const int threads = std::min(slots > 1 ? slots : omp_get_max_threads(), omp_get_max_threads());
  if (threads <= 1 || setSize < 2 * kMinElementsPerThread) {
    runSequential(plan, setSize, range, ctx, slots);
    return;
  }
  if (!plan.coloured) {
    const int used = std::max(1, std::min(threads, setSize / kMinElementsPerThread));
    std::unique_ptr<Counter[]> counters(new Counter[static_cast<std::size_t>(used)]);
    // The whole team, even with fewer blocks than threads: threads without a block take
    // chunks of the others.
    PlainJob job{Blocks{nullptr, 0, setSize, used}, counters.get(), range, ctx};
    Team::instance().run(threads, &PlainJob::run, &job);
    return;
  }
  const int colours = static_cast<int>(plan.colourStart.size()) - 1;
  // Many thin colours (long chains of shared targets) would spend their time in barriers.
  if (setSize / colours < 2 * kMinColourElementsPerThread) {
    runSequential(plan, setSize, range, ctx, slots);
    return;
  }
  // Two sets of counters, one for the colour that runs and one for the next.
  std::unique_ptr<Counter[]> counters(new Counter[2 * static_cast<std::size_t>(threads)]);
  ColouredJob job{&plan, threads, counters.get(), range, ctx};
  Team::instance().run(threads, &ColouredJob::run, &job);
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
