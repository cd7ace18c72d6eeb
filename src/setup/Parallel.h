#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include <omp.h>
#include <sys/mman.h>

namespace setup {

// Asks for large pages in the whole 2 MiB pages of a block not touched yet: a large array
// then costs a few hundred first touches instead of hundreds of thousands, each of which is
// dear in a virtual machine. A hint only, where the system does not follow it.
inline void adviseHugePages(void* block, std::size_t bytes) {
  constexpr std::uintptr_t HUGE_PAGE = std::uintptr_t(2) << 20;
  const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t from = (begin + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
  const std::uintptr_t to = (begin + bytes) & ~(HUGE_PAGE - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

// An array of n values left unset, in large pages, for the threads of a loop to write first.
template <typename T>
std::unique_ptr<T[]> freshArray(std::size_t n) {
  std::unique_ptr<T[]> array(new T[n]);
  adviseHugePages(array.get(), n * sizeof(T));
  return array;
}

// Runs body(i) for i in [0, n) in one OpenMP region with the thread count the program set.
// Each thread takes one contiguous chunk: with T threads, q = n / T and r = n % T, thread
// t < r takes q + 1 items from t (q + 1), any other thread q items from r + t q. The first
// exception thrown by a body stops the remaining chunks and is rethrown on the calling
// thread after the region, so no exception ever leaves a worker thread.
template <typename Body>
void parallelFor(std::size_t n, Body&& body) {
  if (n == 0) return;
  std::exception_ptr failure;
  std::atomic<bool> failed(false);
#pragma omp parallel
  {
    const std::size_t T = static_cast<std::size_t>(omp_get_num_threads());
    const std::size_t t = static_cast<std::size_t>(omp_get_thread_num());
    const std::size_t q = n / T;
    const std::size_t r = n % T;
    const std::size_t begin = t < r ? t * (q + 1) : r + t * q;
    const std::size_t end = begin + (t < r ? q + 1 : q);
    try {
      for (std::size_t i = begin; i < end && !failed.load(std::memory_order_relaxed); ++i) body(i);
    } catch (...) {
#pragma omp critical(torrex_setup_parallel_failure)
      {
        if (!failure) failure = std::current_exception();
      }
      failed = true;
    }
  }
  if (failure) std::rethrow_exception(failure);
}

// Selection of the items i in [0, n) for which keep(i) holds, numbered k = 0, 1, ... in
// ascending i, on all threads: each takes a stretch of items, counts the kept ones, then
// numbers them on from the counts of the stretches before it. countKept gives the first
// number of each stretch and, last, how many are kept; emitKept calls emit(k, i) for each.
template <typename Keep>
std::vector<std::size_t> countKept(std::size_t n, Keep keep) {
  const std::size_t stretches = static_cast<std::size_t>(std::max(1, omp_get_max_threads()));
  std::vector<std::size_t> first(stretches + 1, 0);
  parallelFor(stretches, [&](std::size_t c) {
    std::size_t count = 0;
    for (std::size_t i = n * c / stretches; i < n * (c + 1) / stretches; ++i) count += keep(i) ? 1 : 0;
    first[c + 1] = count;
  });
  for (std::size_t c = 0; c < stretches; ++c) first[c + 1] += first[c];
  return first;
}
template <typename Keep, typename Emit>
void emitKept(std::size_t n, const std::vector<std::size_t>& first, Keep keep, Emit emit) {
  const std::size_t stretches = first.size() - 1;
  parallelFor(stretches, [&](std::size_t c) {
    std::size_t k = first[c];
    for (std::size_t i = n * c / stretches; i < n * (c + 1) / stretches; ++i)
      if (keep(i)) emit(k++, i);
  });
}

}  // namespace setup
