// Device back end: device copies of dats, maps and plans, the record of which copy is
// current, constants, launches' partials and error reports. The same source is compiled
// by nvcc for the CUDA device (BackendCuda.cu) and by the host compiler for the emulated
// device (TORREX_OP2_EMULATED), whose device memory is made of separate host buffers.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "op2/Device.h"
#include "op2/Registry.h"

#if defined(__CUDACC__) && !defined(TORREX_OP2_EMULATED)
#include <cuda_runtime.h>
// Selects the CUDA versions of the helpers below. The emulated versions have the same names and
// signatures, so everything after them is written once.
#define OP2_CUDA_DEVICE 1
#elif !defined(TORREX_OP2_EMULATED)
#error "the device back end is compiled by nvcc, or with TORREX_OP2_EMULATED by the host compiler"
#endif

namespace op2 {
namespace device {

namespace {

using detail::fatal;
using detail::registry;

// A device that fails ends the run like any other failure of a run (status 1), after the
// output printed so far.
[[noreturn]] void deviceFailed(const std::string& message) {
  // Text can wait in the C++ stream or in the C stdio buffer, so both are emptied before the
  // message goes out.
  std::cout.flush();
  std::fflush(stdout);
  std::cerr << " -> " << message << std::endl;
  std::exit(1);
}

// Ties a host constant to its device counterpart. Only the addresses are kept, so the host value
// must stay alive: it is read again before each launch.
struct Binding {
  const void* host;
  void* device;
  std::size_t bytes;
  std::vector<char> uploaded;  // the host values last copied, empty before the first copy
};

// `error` keeps the reason of a failed opening. `partials` is one buffer that all loops share, and
// `partialBytes` is its capacity, not the need of the current loop.
struct State {
  bool opened = false;
  std::string error;
  std::vector<Binding> constants;
  void* partials = nullptr;
  std::size_t partialBytes = 0;
};

// Built on first use, so it is ready even when bindConstant is called during static
// initialisation.
State& state() {
  static State s;
  return s;
}

#ifdef OP2_CUDA_DEVICE

std::string describe(cudaError_t e) { return std::string(cudaGetErrorName(e)) + " (" + cudaGetErrorString(e) + ")"; }

// A device that failed once keeps failing: the run ends, naming the loop or copy.
void check(cudaError_t e, const std::string& what) {
  if (e != cudaSuccess) deviceFailed(what + ": " + describe(e));
}

std::string openDevice() {
  int devices = 0;
  cudaError_t e = cudaGetDeviceCount(&devices);
  if (e != cudaSuccess) return describe(e);
  if (devices < 1) return "no CUDA device found";
  e = cudaSetDevice(0);
  if (e == cudaSuccess) e = cudaFree(nullptr);  // creates the context now, not in the first loop
  return e == cudaSuccess ? std::string() : describe(e);
}

void* allocate(std::size_t bytes, const std::string& what) {
  void* p = nullptr;
  check(cudaMalloc(&p, bytes), "no device memory for " + what);
  return p;
}
void release(void* p) { cudaFree(p); }
void upload(void* device, const void* host, std::size_t bytes, const std::string& what) {
  check(cudaMemcpy(device, host, bytes, cudaMemcpyHostToDevice), "copying " + what + " to the device");
}
void download(void* host, const void* device, std::size_t bytes, const std::string& what) {
  check(cudaMemcpy(host, device, bytes, cudaMemcpyDeviceToHost), "copying " + what + " from the device");
}
void uploadConstant(const Binding& b) {
  check(cudaMemcpyToSymbol(b.device, b.host, b.bytes), "copying the constants to the device");
}
// On the real device the flags of a dat alone tell which copy is current; nothing is overwritten.
void stale(void*, std::size_t) {}

#else

std::string openDevice() { return std::string(); }

// Bytes that are no value a loop could have left: all bits set, a NaN in every real and
// -1 in every integer.
constexpr unsigned char kStaleByte = 0xff;

// Fresh memory starts out stale, so a value read before its upload shows up as NaN or -1.
void* allocate(std::size_t bytes, const std::string& what) {
  void* p = std::malloc(bytes);
  if (!p) deviceFailed("no device memory for " + what);
  std::memset(p, kStaleByte, bytes);
  return p;
}
void release(void* p) { std::free(p); }
void upload(void* device, const void* host, std::size_t bytes, const std::string&) { std::memcpy(device, host, bytes); }
void download(void* host, const void* device, std::size_t bytes, const std::string&) {
  std::memcpy(host, device, bytes);
}
void uploadConstant(const Binding& b) { std::memcpy(b.device, b.host, b.bytes); }
// The copy that is not current holds no values anyone may read.
void stale(void* p, std::size_t bytes) {
  if (p) std::memset(p, kStaleByte, bytes);
}

#endif

// Each factor is widened before multiplying: 100,000,000 elements of 4 values of 8 bytes make
// 3,200,000,000 bytes, more than a 32-bit int holds.
std::size_t bytesOf(op_dat d) {
  return static_cast<std::size_t>(d->set->size) * static_cast<std::size_t>(d->dim) *
         static_cast<std::size_t>(d->valueSize);
}

// Only copies the values; hostCurrent and deviceCurrent are left as they are.
void toHost(op_dat d) {
  const std::size_t bytes = bytesOf(d);
  if (bytes > 0) download(d->data, d->deviceData, bytes, "data " + d->name);
}

void hostChanged(op_dat d) { stale(d->deviceData, bytesOf(d)); }

// Frees the device copies without downloading them, yet marks the host arrays current, so values
// wanted from the device must be fetched beforehand. Null pointers and a zero capacity make the
// next loop allocate again.
void releaseAll() {
  auto& r = registry();
  for (auto& d : r.dats) {
    if (d->deviceData) release(d->deviceData);
    d->deviceData = nullptr;
    d->deviceCurrent = false;
    d->hostCurrent = true;
  }
  for (auto& m : r.maps) {
    if (m->deviceMap) release(m->deviceMap);
    m->deviceMap = nullptr;
  }
  for (auto& entry : r.plans) {
    if (entry.second.deviceElements) release(entry.second.deviceElements);
    entry.second.deviceElements = nullptr;
  }
  State& s = state();
  if (s.partials) release(s.partials);
  s.partials = nullptr;
  s.partialBytes = 0;
  // The bindings stay; an empty record forces each constant to be copied again before the next
  // launch.
  for (Binding& b : s.constants) b.uploaded.clear();
}

// Takes no account of how the loop accesses the dat: one that is only written is uploaded too, so
// elements the kernel leaves alone keep their values. An empty set gets no device memory.
void makeDeviceCurrent(op_dat d) {
  const std::size_t bytes = bytesOf(d);
  if (bytes == 0) return;
  if (!d->deviceData) d->deviceData = allocate(bytes, "data " + d->name);
  if (d->deviceCurrent) return;
  upload(d->deviceData, d->data, bytes, "data " + d->name);
  d->deviceCurrent = true;
}

// Uploaded once, since maps never change. The result is null when the map has no rows.
const int* deviceMap(op_map m) {
  const std::size_t bytes = static_cast<std::size_t>(m->from->size) * static_cast<std::size_t>(m->dim) * sizeof(int);
  if (!m->deviceMap && bytes > 0) {
    m->deviceMap = allocate(bytes, "map " + m->name);
    upload(m->deviceMap, m->map, bytes, "map " + m->name);
  }
  return static_cast<const int*>(m->deviceMap);
}

void uploadChangedConstants() {
  for (Binding& b : state().constants) {
    const char* host = static_cast<const char*>(b.host);
    // Compares bytes with the last upload, so an unchanged constant costs no transfer.
    if (!b.uploaded.empty() && std::memcmp(b.uploaded.data(), host, b.bytes) == 0) continue;
    uploadConstant(b);
    b.uploaded.assign(host, host + b.bytes);
  }
}

bool writes(op_access acc) { return acc == OP_WRITE || acc == OP_RW || acc == OP_INC; }

}  // namespace

// A device address is registered once; a repeated call keeps the first host address and size. The
// result is always true.
bool bindConstant(const void* host, void* device, std::size_t bytes) {
  for (Binding& b : state().constants)
    if (b.device == device) return true;
  state().constants.push_back(Binding{host, device, bytes, {}});
  return true;
}

#ifndef OP2_CUDA_DEVICE
bool& emulatedLaunchRunning() {
  static bool running = false;
  return running;
}
#endif

// The device is tried once: success and failure are both remembered, and later calls return the
// same answer. The hooks are what lets the rest of the library reach the device copies.
std::string open() {
  State& s = state();
  if (!s.opened && s.error.empty()) {
    s.error = openDevice();
    s.opened = s.error.empty();
  }
  if (s.opened) {
    auto& hooks = registry().device;
    hooks.toHost = &toHost;
    hooks.hostChanged = &hostChanged;
    hooks.release = &releaseAll;
  }
  return s.error;
}

// Counts blocks of kThreads elements, rounding up separately for each colour because a block never
// spans two. With colours of kThreads + 1 and 1 elements the sum is 2 + 1 = 3.
int blocksOf(const detail::LoopRun& run) {
  const auto& plan = *static_cast<const detail::Plan*>(run.plan);
  const auto blocks = [](int count) { return (count + kThreads - 1) / kThreads; };
  if (!plan.coloured) return blocks(run.setSize);
  int total = 0;
  for (std::size_t c = 0; c + 1 < plan.colourStart.size(); ++c)
    total += blocks(plan.colourStart[c + 1] - plan.colourStart[c]);
  return total;
}

// Runs before the launch, with finish after it: opens the device, refreshes constants, then points
// the views at device memory. Arguments that are off or global keep the views the caller gave
// them.
Prepared prepare(const char* loop, const detail::LoopRun& run, const op_arg* args, int count, detail::ArgView* views,
                 std::size_t partialBytes) {
  const std::string opened = open();
  if (!opened.empty()) deviceFailed("loop " + detail::label(loop) + ": no CUDA device can be opened: " + opened);
  uploadChangedConstants();
  for (int i = 0; i < count; ++i) {
    const op_arg& a = args[i];
    detail::ArgView& v = views[i];
    if (!a.opt || a.global) continue;
    makeDeviceCurrent(a.dat);
    v.data = static_cast<char*>(a.dat->deviceData);
    // The shift by idx makes row starts land on the wanted target: with dim 3 and idx 2, element 4
    // reads entry 4 * 3 + 2 = 14.
    if (v.kind == detail::ARG_INDIRECT) v.map = deviceMap(a.map) + a.idx;
    if (v.kind == detail::ARG_VECTOR) {
      if (v.count > kMaxVectorTargets)
        tooLarge(loop, "a vector argument of " + std::to_string(v.count) + " targets, more than " +
                           std::to_string(kMaxVectorTargets));
      v.map = deviceMap(a.map);
    }
  }
  // The run hands the plan over as const, but the device copy of its element list is cached inside
  // it, so later runs of the same plan skip the upload.
  auto& plan = *const_cast<detail::Plan*>(static_cast<const detail::Plan*>(run.plan));
  Prepared p;
  if (plan.coloured) {
    if (!plan.deviceElements) {
      const std::size_t bytes = plan.elements.size() * sizeof(int);
      plan.deviceElements = allocate(bytes, "the colours of loop " + detail::label(loop));
      upload(plan.deviceElements, plan.elements.data(), bytes, "the colours of loop " + detail::label(loop));
    }
    p.elements = static_cast<const int*>(plan.deviceElements);
    // Points into the host plan, which must therefore outlive the launch.
    p.colourStart = &plan.colourStart;
  }
  State& s = state();
  // The buffer only grows: after 4096 bytes a request for 1024 reuses it, and one for 8192
  // replaces it. Old contents are dropped, and a pointer from an earlier Prepared is then no
  // longer valid.
  if (partialBytes > s.partialBytes) {
    if (s.partials) release(s.partials);
    s.partials = allocate(partialBytes, "the partial reductions of loop " + detail::label(loop));
    s.partialBytes = partialBytes;
  }
  p.partials = static_cast<char*>(s.partials);
  return p;
}

void finish(const char* loop, const op_arg* args, int count, const char* partials, char* hostPartials,
            std::size_t partialBytes) {
#ifdef OP2_CUDA_DEVICE
  // A launch returns no status itself, so its error is picked up here. Synchronizing then waits
  // for the kernels and reports what failed while they ran; only after that are the partials
  // complete.
  check(cudaGetLastError(), "launching loop " + detail::label(loop));
  check(cudaDeviceSynchronize(), "running loop " + detail::label(loop));
#endif
  if (partialBytes > 0)
    download(hostPartials, partials, partialBytes, "the partial reductions of loop " + detail::label(loop));
  for (int i = 0; i < count; ++i) {
    const op_arg& a = args[i];
    // Dats on empty sets have no device copy, so their host side must stay current.
    if (!a.opt || a.global || !writes(a.acc) || bytesOf(a.dat) == 0) continue;
    // prepare already set deviceCurrent, so clearing this flag is enough to make the device the
    // sole holder of the new values.
    a.dat->hostCurrent = false;
    stale(a.dat->data, bytesOf(a.dat));
  }
}

// Goes through fatal, not deviceFailed: a loop that exceeds a limit ends as a declaration
// mismatch, not as a failed device.
void tooLarge(const char* loop, const std::string& what) {
  fatal("loop " + detail::label(loop) + " cannot run on the device: " + what);
}

}  // namespace device
}  // namespace op2
