#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>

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

}  // namespace setup
