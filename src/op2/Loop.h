#pragma once
// The loop template: turns the op_arg list into per-element pointers and calls the kernel
// body once per element. The back end only sees ranges of elements.
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "op2/Core.h"

namespace op2 {
namespace detail {

enum ArgKind { ARG_OFF = 0, ARG_DIRECT, ARG_INDIRECT, ARG_VECTOR, ARG_GLOBAL, ARG_REDUCTION };

// Plain run-time description of one argument, cheap to copy to any back end.
struct ArgView {
  char* data = nullptr;
  const int* map = nullptr;
  int mapDim = 0;
  int idx = 0;
  int count = 0;           // targets of a vector argument, values of a reduction
  std::size_t stride = 0;  // bytes per element of the data
  int kind = ARG_OFF;
  int acc = OP_READ;
  int slot = 0;            // first pointer of a vector argument in the scratch array
  std::size_t redOffset = 0;
};

// NaN is ignored; equal values of either zero sign resolve the same way whatever the
// order, so partial results can be combined in any order.
template <class V>
inline V reduceValue(int acc, V a, V b) {
  if (b != b) return a;
  if (a != a) return b;
  if (acc == OP_MIN) {
    if (b < a) return b;
    if (a < b) return a;
  } else {
    if (b > a) return b;
    if (a > b) return a;
  }
  if constexpr (std::is_floating_point<V>::value) {
    const bool pickNegative = acc == OP_MIN;
    return (std::signbit(b) == pickNegative) ? b : a;
  }
  return a;
}

template <class P> struct ArgFetch;

template <class T>
struct ArgFetch<T*> {
  using Value = typename std::remove_const<T>::type;
  static constexpr int typeCode = TypeCodeOf<Value>::value;
  static constexpr bool vector = false;

  OP_FUN static T* get(const ArgView& a, int e, void** /*scratch*/, char* local) {
    switch (a.kind) {
      case ARG_DIRECT:
        return reinterpret_cast<T*>(a.data + static_cast<std::size_t>(e) * a.stride);
      case ARG_INDIRECT:
        return reinterpret_cast<T*>(
            a.data + static_cast<std::size_t>(a.map[static_cast<std::size_t>(e) * a.mapDim + a.idx]) *
                         a.stride);
      case ARG_GLOBAL:
        return reinterpret_cast<T*>(a.data);
      case ARG_REDUCTION:
        return reinterpret_cast<T*>(local + a.redOffset);
      default:
        return nullptr;
    }
  }

  static void reduce(const ArgView& a, char* into, const char* from) {
    if (a.kind != ARG_REDUCTION) return;
    Value* acc = reinterpret_cast<Value*>(into + a.redOffset);
    const Value* part = reinterpret_cast<const Value*>(from + a.redOffset);
    for (int j = 0; j < a.count; ++j) acc[j] = reduceValue<Value>(a.acc, acc[j], part[j]);
  }
};

template <class T>
struct ArgFetch<T**> {
  using Value = typename std::remove_const<T>::type;
  static constexpr int typeCode = TypeCodeOf<Value>::value;
  static constexpr bool vector = true;

  OP_FUN static T** get(const ArgView& a, int e, void** scratch, char* /*local*/) {
    if (a.kind != ARG_VECTOR) return nullptr;
    T** p = static_cast<T**>(static_cast<void*>(scratch + a.slot));
    const int* row = a.map + static_cast<std::size_t>(e) * a.mapDim;
    for (int j = 0; j < a.count; ++j)
      p[j] = reinterpret_cast<T*>(a.data + static_cast<std::size_t>(row[j]) * a.stride);
    return p;
  }

  static void reduce(const ArgView&, char*, const char*) {}
};

struct ArgExpect {
  int typeCode;
  bool vector;
};

// What the library prepared for one call of a loop.
struct LoopRun {
  const void* plan = nullptr;
  int setSize = 0;
  int scratchSlots = 0;
  int reductions = 0;
  std::size_t reductionBytes = 0;
  double started = 0.0;
};

using RangeFn = void (*)(void* ctx, const int* elements, int begin, int end, int thread);

// Validates the arguments (once per loop name, set and argument list), fills the views
// and finds the cached execution plan.
LoopRun beginLoop(const char* kernel, const char* name, op_set set, const op_arg* args,
                  const ArgExpect* expect, int count, ArgView* views);
// Number of per-thread accumulators the linked back end may use.
int threadSlots();
void runLoop(const LoopRun& run, RangeFn range, void* ctx, int slots);
void endLoop(const LoopRun& run);

template <int N>
struct LoopContext {
  ArgView views[N];
  int scratchSlots = 0;
  int reductions = 0;
  std::size_t reductionStride = 0;  // bytes per thread accumulator
  char* accumulators = nullptr;     // one block per thread slot
  const char* initial = nullptr;    // the global values before the loop
};

template <class F, F K, class Seq> struct Body;

template <class... P, void (*K)(P...), std::size_t... I>
struct Body<void (*)(P...), K, std::index_sequence<I...>> {
  static constexpr int N = static_cast<int>(sizeof...(P));
  static_assert(N > 0, "a loop needs at least one argument");

  OP_FUN static void element(const ArgView* views, int e, void** scratch, char* local) {
    K(ArgFetch<P>::get(views[I], e, scratch, local)...);
  }

  static void range(void* vctx, const int* elements, int begin, int end, int thread) {
    auto& c = *static_cast<LoopContext<N>*>(vctx);
    void* fixedScratch[64];
    std::vector<void*> bigScratch;
    void** scratch = fixedScratch;
    if (c.scratchSlots > 64) {
      bigScratch.resize(static_cast<std::size_t>(c.scratchSlots));
      scratch = bigScratch.data();
    }
    if (c.reductions == 0) {
      if (elements) {
        for (int i = begin; i < end; ++i) element(c.views, elements[i], scratch, nullptr);
      } else {
        for (int i = begin; i < end; ++i) element(c.views, i, scratch, nullptr);
      }
      return;
    }
    // Every element starts its reduction values from the loop's initial values and is
    // folded into the thread's accumulator, so the result does not depend on how the
    // elements were shared out.
    char* acc = c.accumulators + static_cast<std::size_t>(thread) * c.reductionStride;
    std::vector<double> localStore(c.reductionStride / sizeof(double) + 1);
    char* local = reinterpret_cast<char*>(localStore.data());
    for (int i = begin; i < end; ++i) {
      const int e = elements ? elements[i] : i;
      std::memcpy(local, c.initial, c.reductionStride);
      element(c.views, e, scratch, local);
      (ArgFetch<P>::reduce(c.views[I], acc, local), ...);
    }
  }

  static void run(const char* kernel, const char* name, op_set set, const op_arg* list) {
    const ArgExpect expect[N] = {ArgExpect{ArgFetch<P>::typeCode, ArgFetch<P>::vector}...};
    LoopContext<N> c;
    const LoopRun run = beginLoop(kernel, name, set, list, expect, N, c.views);
    c.scratchSlots = run.scratchSlots;
    c.reductions = run.reductions;
    if (run.reductions == 0) {
      runLoop(run, &range, &c, 1);
      endLoop(run);
      return;
    }
    const std::size_t stride = (run.reductionBytes + 63) / 64 * 64;
    c.reductionStride = stride;
    std::vector<double> initial(stride / sizeof(double) + 1);
    char* init = reinterpret_cast<char*>(initial.data());
    for (int i = 0; i < N; ++i)
      if (c.views[i].kind == ARG_REDUCTION)
        std::memcpy(init + c.views[i].redOffset, c.views[i].data,
                    static_cast<std::size_t>(c.views[i].count) * c.views[i].stride);
    c.initial = init;
    const int slots = threadSlots();
    std::vector<double> accStore(stride * static_cast<std::size_t>(slots) / sizeof(double) + 1);
    c.accumulators = reinterpret_cast<char*>(accStore.data());
    for (int t = 0; t < slots; ++t) std::memcpy(c.accumulators + stride * t, init, stride);
    runLoop(run, &range, &c, slots);
    for (int t = 0; t < slots; ++t) (ArgFetch<P>::reduce(c.views[I], init, c.accumulators + stride * t), ...);
    for (int i = 0; i < N; ++i)
      if (c.views[i].kind == ARG_REDUCTION)
        std::memcpy(c.views[i].data, init + c.views[i].redOffset,
                    static_cast<std::size_t>(c.views[i].count) * c.views[i].stride);
    endLoop(run);
  }
};

template <class F> struct KernelArity;
template <class... P> struct KernelArity<void (*)(P...)> {
  static constexpr std::size_t value = sizeof...(P);
};

}  // namespace detail

// Entry of op_par_loop: one call of the kernel per element of `set`.
template <class F, F K, class... A>
void par_loop(const char* kernel, const char* name, op_set set, A... args) {
  static_assert(sizeof...(A) == detail::KernelArity<F>::value,
                "the loop must pass one argument per kernel parameter");
  const op_arg list[] = {args...};
  detail::Body<F, K, std::make_index_sequence<sizeof...(A)>>::run(kernel, name, set, list);
}

}  // namespace op2

#define op_par_loop(k, name, set, ...) ::op2::par_loop<decltype(&k), &k>(#k, name, set, __VA_ARGS__)
