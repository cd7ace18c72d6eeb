#pragma once
// Device copies of the global constant blocks that kernel bodies read.
//
// A program that runs loops on a device states once, in the header its kernel bodies read
// their constants through, which host block each device copy mirrors:
//   OP2_DEVICE_CONSTANT(double, deviceG, 28, G)
// and reads the values through OP2_CONSTANT(G, deviceG), which names the host block in
// host code and the device copy in device code. The device back end uploads a block before
// a loop whenever its host values differ from those last uploaded, so a value the host
// changes after the declaration (an elevation reference found on load) reaches the device.
// Host builds define no copies and read the host blocks.
#include <cstddef>

#include "op2/Core.h"

namespace op2 {
namespace device {
// Records that `device` (a __constant__ symbol, or the emulator's buffer) mirrors the
// `bytes` bytes at `host`; returns true so that it can initialise a static flag.
bool bindConstant(const void* host, void* device, std::size_t bytes);
#if defined(TORREX_OP2_EMULATED)
// True while the emulator runs a launch: kernel bodies then read the device copies.
bool& emulatedLaunchRunning();
#endif
}  // namespace device
}  // namespace op2

#if defined(__CUDACC__) && !defined(TORREX_OP2_EMULATED)
// One program unit holds the device code of a CUDA build, so a static symbol is enough.
#define OP2_DEVICE_CONSTANT(type, name, count, host) \
  static __constant__ type name[count];              \
  static const bool name##Bound = ::op2::device::bindConstant(host, static_cast<void*>(&name), sizeof(type) * (count));
#elif defined(TORREX_OP2_EMULATED)
#define OP2_DEVICE_CONSTANT(type, name, count, host) \
  inline type name[count];                           \
  inline const bool name##Bound = ::op2::device::bindConstant(host, name, sizeof(type) * (count));
#else
#define OP2_DEVICE_CONSTANT(type, name, count, host)
#endif

#if defined(__CUDA_ARCH__)
#define OP2_CONSTANT(hostBlock, deviceCopy) (deviceCopy)
#elif defined(TORREX_OP2_EMULATED)
#define OP2_CONSTANT(hostBlock, deviceCopy) (::op2::device::emulatedLaunchRunning() ? (deviceCopy) : (hostBlock))
#else
#define OP2_CONSTANT(hostBlock, deviceCopy) (hostBlock)
#endif
