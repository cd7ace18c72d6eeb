#pragma once
// Loop back ends, as policy types that op_par_loop takes at compile time.
//
// op2::Backend runs the loops of a program; op2::HostSideBackend runs the loops that a
// program keeps on the host while the others run on a device (the mixed GPU builds), and
// is op2::Backend elsewhere. The loop-library target a program links defines which.
#include <string>

#include "op2/Loop.h"

namespace op2 {

// The host runner of the linked library (sequential or OpenMP).
struct HostRunner {
  static constexpr bool onDevice = false;
  static std::string open() { return std::string(); }
};

}  // namespace op2

#if defined(TORREX_OP2_DEVICE)
#include "op2/Device.h"

namespace op2 {
// Every loop on the CUDA device (or its emulation).
struct DeviceRunner {
  static constexpr bool onDevice = true;
  // Opens the device; "" when it is open, else the CUDA error that stopped it.
  static std::string open() { return device::open(); }
  template <class Body, int N>
  static void run(const char* loop, const detail::LoopRun& r, const op_arg* args, detail::ArgView* views, char* result) {
    device::run<Body, N>(loop, r, args, views, result);
  }
};
using Backend = DeviceRunner;
#if defined(TORREX_OP2_HOST_SIDE)
using HostSideBackend = HostRunner;
#else
using HostSideBackend = DeviceRunner;
#endif
}  // namespace op2

#else
namespace op2 {
using Backend = HostRunner;
using HostSideBackend = HostRunner;
}  // namespace op2
#endif
