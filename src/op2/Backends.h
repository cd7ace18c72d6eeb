#pragma once
// Loop back ends. A back end decides how the elements of a planned loop are shared out;
// it is a policy type that op_par_loop takes at compile time, so each loop is compiled
// for the back end of the program it belongs to. Every back end gives bitwise the same
// results: colours keep each shared target's order, and reductions combine in an
// order-independent way.
//
// A back end provides:
//   static void run(const detail::LoopRun&, detail::RangeFn, void* ctx, int slots)
//       runs all elements of the loop, calling the range function on ranges of them with
//       a thread number below `slots`;
//   static int threadSlots()      per-thread accumulators a reduction needs;
//   static constexpr bool hostThreads, maxThreads(), useThreads(n)
//       whether the program shares loops among host threads, how many it may use, and
//       setting the number it uses.
#include "op2/Loop.h"

namespace op2 {

// Every loop on the calling thread, in element order (colour by colour where a plan has
// colours).
struct Sequential {
  static constexpr bool hostThreads = false;
  static void run(const detail::LoopRun& run, detail::RangeFn range, void* ctx, int slots);
  static int threadSlots() { return 1; }
  static int maxThreads() { return 1; }
  static void useThreads(int /*threads*/) {}
};

// OpenMP threads share each loop (library torrex_op2_omp).
struct OpenMP {
  static constexpr bool hostThreads = true;
  static void run(const detail::LoopRun& run, detail::RangeFn range, void* ctx, int slots);
  static int threadSlots();
  static int maxThreads();
  static void useThreads(int threads);
};

}  // namespace op2

// The back end of the program: the loop-library target it links (torrex_op2_seq or
// torrex_op2_omp) defines one of these.
#if defined(TORREX_OP2_SEQUENTIAL) + defined(TORREX_OP2_OPENMP) > 1
#error "a program links one loop back end only"
#elif defined(TORREX_OP2_SEQUENTIAL)
namespace op2 { using Backend = Sequential; }
#elif defined(TORREX_OP2_OPENMP)
namespace op2 { using Backend = OpenMP; }
#else
namespace op2 { using Backend = NoBackEnd; }
#endif
