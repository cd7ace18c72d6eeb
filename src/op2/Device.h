#pragma once
// Device back end: loops run on a CUDA device, one thread per element, colour by colour
// where a plan has colours (one launch per colour, in colour order, so every shared
// target meets its accesses in element order and the results equal the host back ends).
// A reduction gives every thread its own values, started from the loop's initial ones;
// each block folds its threads' values into one partial, and the host folds the partials
// of all blocks. Minimum and maximum fold in any order to the same value, so the result
// equals that of the host back ends.
//
// Every dat has a host array and, once a device loop used it, a device copy; the dat
// records which of the two is current. A device loop first copies the stale ones of its
// data to the device and leaves the host copies of what it writes stale; host loops and
// host readers bring values back first (Core.h: fetchToHost).
//
// The same source builds an emulated device (TORREX_OP2_EMULATED) with the host compiler:
// device memory is a set of separate host buffers, filled with a pattern wherever their
// values are not current, and a launch is a loop over blocks and threads, so that a
// missing copy or a stale state gives wrong results in the tests instead of passing
// unseen.
#include <cstddef>
#include <string>
#include <vector>

#include "op2/DeviceConstants.h"
#include "op2/Loop.h"

namespace op2 {
namespace device {

// Threads per block; a power of two, as the block reduction halves it.
constexpr int kThreads = 256;
// Largest vector argument (targets of a map row) that a device thread gathers.
constexpr int kMaxVectorTargets = 64;
// Bytes of the read-only globals and of the reduction values a launch carries along.
constexpr int kMaxGlobalBytes = 128;
constexpr int kMaxReductionBytes = 64;

// Everything a launch needs, passed by value to every thread.
template <int N>
struct Launch {
  detail::ArgView views[N];  // device pointers
  int globalOffset[N];       // where a read-only global's values lie in `globals`
  const int* elements;       // the plan's element list on the device, or null
  int begin;                 // first position of this launch
  int count;                 // positions of this launch
  int stride;                // bytes of one set of reduction values, 0 without reductions
  char* partials;            // the launch's block partials on the device
  alignas(8) char initial[kMaxReductionBytes];
  alignas(8) char globals[kMaxGlobalBytes];
};

// The phases of one block: every thread runs its element, then the block folds its
// threads' reduction values pairwise, then the first thread stores the block's partial.
// `shared` holds one set of reduction values per thread of the block.
template <class Body, int N>
struct Phases {
  OP_FUN static void element(const Launch<N>& l, int block, int thread, char* shared) {
    detail::ArgView v[N];
    for (int i = 0; i < N; ++i) {
      v[i] = l.views[i];
      if (v[i].kind == detail::ARG_GLOBAL) v[i].data = const_cast<char*>(l.globals) + l.globalOffset[i];
    }
    if (l.stride > 0) {
      char* mine = shared + static_cast<std::size_t>(thread) * l.stride;
      for (int b = 0; b < l.stride; ++b) mine[b] = l.initial[b];
      for (int i = 0; i < N; ++i)
        if (v[i].kind == detail::ARG_REDUCTION) v[i].data = mine + v[i].redOffset;
    }
    const int position = block * kThreads + thread;
    if (position >= l.count) return;
    const int e = l.elements ? l.elements[l.begin + position] : l.begin + position;
    void* scratch[Body::kVectors > 0 ? Body::kVectors * kMaxVectorTargets : 1];
    Body::element(v, e, scratch, nullptr);
  }

  OP_FUN static void fold(const Launch<N>& l, int thread, int half, char* shared) {
    Body::foldInto(l.views, shared + static_cast<std::size_t>(thread) * l.stride,
                   shared + static_cast<std::size_t>(thread + half) * l.stride);
  }

  OP_FUN static void store(const Launch<N>& l, int block, const char* shared) {
    char* to = l.partials + static_cast<std::size_t>(block) * l.stride;
    for (int b = 0; b < l.stride; ++b) to[b] = shared[b];
  }
};

#if defined(__CUDACC__) && !defined(TORREX_OP2_EMULATED)
template <class Body, int N>
__global__ void __launch_bounds__(kThreads) kernel(const Launch<N> l) {
  extern __shared__ double sharedWords[];
  char* shared = reinterpret_cast<char*>(sharedWords);
  Phases<Body, N>::element(l, blockIdx.x, threadIdx.x, shared);
  if (l.stride == 0) return;
  __syncthreads();
  for (int half = kThreads / 2; half > 0; half /= 2) {
    if (static_cast<int>(threadIdx.x) < half) Phases<Body, N>::fold(l, threadIdx.x, half, shared);
    __syncthreads();
  }
  if (threadIdx.x == 0) Phases<Body, N>::store(l, blockIdx.x, shared);
}
#endif

// What the library prepared on the device for one loop call.
struct Prepared {
  const int* elements = nullptr;                  // the plan's element list on the device
  const std::vector<int>* colourStart = nullptr;  // colour offsets, null without colours
  char* partials = nullptr;                       // room for every block's partial
};

// Opens the device once; "" when it is open, else the CUDA error that stopped it.
std::string open();
// Number of blocks that the loop's launches use (one launch per colour).
int blocksOf(const detail::LoopRun& run);
// Makes the loop's data current on the device, points the views at the device copies,
// uploads the constants that changed and finds room for `partialBytes` of partials.
Prepared prepare(const char* loop, const detail::LoopRun& run, const op_arg* args, int count, detail::ArgView* views,
                 std::size_t partialBytes);
// Launches of the loop done: reports a failed launch naming the loop, copies the partials
// back to `hostPartials` and leaves the host copies of the data the loop wrote stale.
void finish(const char* loop, const op_arg* args, int count, const char* partials, char* hostPartials,
            std::size_t partialBytes);
// A launch whose arguments the device cannot carry ends the run naming the loop.
[[noreturn]] void tooLarge(const char* loop, const std::string& what);

template <class Body, int N>
void launch(const Launch<N>& l, int blocks) {
  if (blocks == 0) return;
#if defined(__CUDACC__) && !defined(TORREX_OP2_EMULATED)
  kernel<Body, N><<<blocks, kThreads, static_cast<std::size_t>(kThreads) * l.stride>>>(l);
#elif defined(TORREX_OP2_EMULATED)
  std::vector<double> words(static_cast<std::size_t>(kThreads) * l.stride / sizeof(double) + 1);
  char* shared = reinterpret_cast<char*>(words.data());
  emulatedLaunchRunning() = true;
  for (int block = 0; block < blocks; ++block) {
    for (int thread = 0; thread < kThreads; ++thread) Phases<Body, N>::element(l, block, thread, shared);
    if (l.stride == 0) continue;
    for (int half = kThreads / 2; half > 0; half /= 2)
      for (int thread = 0; thread < half; ++thread) Phases<Body, N>::fold(l, thread, half, shared);
    Phases<Body, N>::store(l, block, shared);
  }
  emulatedLaunchRunning() = false;
#else
  static_assert(sizeof(Body) == 0, "the loops of a CUDA build are compiled by nvcc");
#endif
}

// Runs a planned loop on the device; the final reduction values go to `result`, laid out
// like the views' reduction offsets (the host back ends' layout).
template <class Body, int N>
void run(const char* loop, const detail::LoopRun& run, const op_arg* args, detail::ArgView* views, char* result) {
  if (run.setSize == 0) return;
  Launch<N> l{};
  // Read-only globals travel with the launch; reductions start from their values.
  int globalBytes = 0;
  for (int i = 0; i < N; ++i) {
    const detail::ArgView& v = views[i];
    l.globalOffset[i] = 0;
    if (v.kind != detail::ARG_GLOBAL) continue;
    const int bytes = v.count * v.valueSize;
    globalBytes = (globalBytes + 7) / 8 * 8;
    if (globalBytes + bytes > kMaxGlobalBytes)
      tooLarge(loop, "read-only globals of more than " + std::to_string(kMaxGlobalBytes) + " bytes");
    for (int b = 0; b < bytes; ++b) l.globals[globalBytes + b] = v.data[b];
    l.globalOffset[i] = globalBytes;
    globalBytes += bytes;
  }
  const int stride = static_cast<int>((run.reductionBytes + 7) / 8 * 8);
  if (stride > kMaxReductionBytes)
    tooLarge(loop, "reductions of more than " + std::to_string(kMaxReductionBytes) + " bytes");
  l.stride = stride;
  for (int i = 0; i < N; ++i) {
    const detail::ArgView& v = views[i];
    if (v.kind != detail::ARG_REDUCTION) continue;
    for (int b = 0; b < v.count * v.valueSize; ++b) l.initial[v.redOffset + b] = v.data[b];
  }
  const int blocks = blocksOf(run);
  const std::size_t partialBytes = static_cast<std::size_t>(blocks) * stride;
  const Prepared p = prepare(loop, run, args, N, views, partialBytes);
  for (int i = 0; i < N; ++i) l.views[i] = views[i];
  l.elements = p.elements;
  int firstBlock = 0;
  const auto one = [&](int begin, int end) {
    l.begin = begin;
    l.count = end - begin;
    l.partials = p.partials + static_cast<std::size_t>(firstBlock) * stride;
    const int launchBlocks = (l.count + kThreads - 1) / kThreads;
    launch<Body, N>(l, launchBlocks);
    firstBlock += launchBlocks;
  };
  if (p.colourStart) {
    for (std::size_t c = 0; c + 1 < p.colourStart->size(); ++c) one((*p.colourStart)[c], (*p.colourStart)[c + 1]);
  } else {
    one(0, run.setSize);
  }
  std::vector<double> partials(partialBytes / sizeof(double) + 1);
  char* host = reinterpret_cast<char*>(partials.data());
  finish(loop, args, N, p.partials, host, partialBytes);
  for (int b = 0; b < blocks; ++b) Body::foldInto(views, result, host + static_cast<std::size_t>(b) * stride);
}

}  // namespace device
}  // namespace op2
