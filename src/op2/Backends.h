#pragma once
// Loop back ends. A back end decides where and how the elements of a planned loop run;
// it is a policy type that op_par_loop takes at compile time, so each loop is compiled
// for the back end of the program it belongs to. Every back end gives bitwise the same
// results: colours keep each shared target's order, and reductions combine in an
// order-independent way.
//
// A host back end provides:
//   static void run(const detail::LoopRun&, detail::RangeFn, void* ctx, int slots)
//       runs all elements of the loop, calling the range function on ranges of them with
//       a thread number below `slots`;
//   static int threadSlots()      per-thread accumulators a reduction needs;
// A device back end (onDevice) provides instead
//   template <class Body, int N> static void run(loop, run, args, views, result)
//       runs the loop on the device and leaves the reduction values in `result`.
// Every back end provides
//   static constexpr bool onDevice, hostThreads, maxThreads(), useThreads(n)
//       where the loops run, whether the program shares host loops among threads, how
//       many it may use, and setting the number it uses;
//   static std::string open()     "" once the back end can run loops, else why not.
#include <string>

#include "op2/Loop.h"

namespace op2 {

// Every loop on the calling thread, in element order (colour by colour where a plan has
// colours).
struct Sequential {
  static constexpr bool onDevice = false;
  static constexpr bool hostThreads = false;
  static void run(const detail::LoopRun& run, detail::RangeFn range, void* ctx, int slots);
  static int threadSlots() { return 1; }
  static int maxThreads() { return 1; }
  static void useThreads(int /*threads*/) {}
  static std::string open() { return std::string(); }
};

// OpenMP threads share each loop (library torrex_op2_omp).
struct OpenMP {
  static constexpr bool onDevice = false;
  static constexpr bool hostThreads = true;
  static void run(const detail::LoopRun& run, detail::RangeFn range, void* ctx, int slots);
  static int threadSlots();
  static int maxThreads();
  static void useThreads(int threads);
  static std::string open() { return std::string(); }
};

}  // namespace op2

#if defined(TORREX_OP2_DEVICE)
#include "op2/Device.h"

namespace op2 {
// Loops on the CUDA device (or its emulation, library torrex_op2_<gpu>Emu); the host back
// end Host runs the loops the program keeps on the host and sets the threads.
template <class Host>
struct Device {
  static constexpr bool onDevice = true;
  static constexpr bool hostThreads = Host::hostThreads;
  static int maxThreads() { return Host::maxThreads(); }
  static void useThreads(int threads) { Host::useThreads(threads); }
  // Opens the device; "" when it is open, else the CUDA error that stopped it.
  static std::string open() { return device::open(); }
  template <class Body, int N>
  static void run(const char* loop, const detail::LoopRun& r, const op_arg* args, detail::ArgView* views,
                  char* result) {
    device::run<Body, N>(loop, r, args, views, result);
  }
};
}  // namespace op2
#endif

// The back end of the program, from the loop-library target it links: torrex_op2_seq,
// torrex_op2_omp, or a GPU target (torrex_op2_cuda, _cudaC, _cudaO and their emulated
// twins), which adds the device to the host back end of the loops it keeps on the host.
// op2::HostSideBackend runs those loops (op_par_loop_host_side); op2::Backend the others.
#if defined(TORREX_OP2_SEQUENTIAL) + defined(TORREX_OP2_OPENMP) > 1
#error "a program links one host loop back end only"
#elif defined(TORREX_OP2_DEVICE)
namespace op2 {
#if defined(TORREX_OP2_OPENMP)
using Backend = Device<OpenMP>;
#else
using Backend = Device<Sequential>;
#endif
#if defined(TORREX_OP2_ALL_ON_DEVICE)
using HostSideBackend = Backend;
#elif defined(TORREX_OP2_OPENMP)
using HostSideBackend = OpenMP;
#else
using HostSideBackend = Sequential;
#endif
}  // namespace op2
#elif defined(TORREX_OP2_SEQUENTIAL)
namespace op2 {
using Backend = Sequential;
using HostSideBackend = Sequential;
}  // namespace op2
#elif defined(TORREX_OP2_OPENMP)
namespace op2 {
using Backend = OpenMP;
using HostSideBackend = OpenMP;
}  // namespace op2
#else
namespace op2 {
using Backend = NoBackEnd;
using HostSideBackend = NoBackEnd;
}  // namespace op2
#endif
