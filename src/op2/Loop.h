#pragma once
// The loop template: turns the op_arg list into per-element pointers and calls the kernel
// body once per element. The back end only sees ranges of elements.
//
// What each argument is (direct, through a map, global, reduction, off) is settled once per
// call in a small descriptor. A loop with maps gathers the pointers of a tile of elements
// argument by argument (one branch per argument and tile), then calls the kernel body for
// each element of the tile; a loop without maps computes each pointer as a multiply-add.
// Either way the compiler sees a plain call of the kernel body and inlines it.
//
// A kernel that offers a lane form (op_lane_form in op2.h) runs on the host back ends in
// tiles of W elements at once (op2/LaneTiles.h), every element computed as the scalar body
// computes it. The widest lanes the processor has are chosen at run time: AVX2 on x86-64
// where present, else the baseline SSE2 where its lanes hold four values (floats); two
// doubles do not pay, and the scalar body serves.
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "op2/Core.h"
#include "op2/Lanes.h"

#if defined(__GNUC__) && !defined(__CUDACC__)
#define OP2_INLINE inline __attribute__((always_inline))
#define OP2_FLATTEN __attribute__((flatten))
#define OP2_UNROLL _Pragma("GCC unroll 4")
#define OP2_HOST_INLINE inline __attribute__((always_inline))
#else
#define OP2_HOST_INLINE inline
#define OP2_INLINE OP_FUN
#define OP2_FLATTEN
#define OP2_UNROLL
#endif

namespace op2 {

// The lane form of kernel K, where it offers one (op_lane_form): its precision (Real), the
// body on lanes L (call<L>) and that body's function type (Fn<L>), whose parameters are the
// lanes of K's per-element values (or K's own parameter type where an argument is the same
// for every element: a global or an argument that is off).
template <auto K>
struct LaneForm {
  static constexpr bool offered = false;
};
// span: the AVX-512 tiles' width in AVX2 widths (1, or 2 where the form is offered wide).
template <class R>
struct LaneFormOf {
  static constexpr bool offered = true;
  using Real = R;
  static constexpr int span = 1;
};
// The values per element of every parameter of a lane form, where the form declares them
// (op_lane_form_rows): widths known to the compiler, so that the lanes of a row move
// without a branch on its width and stay in registers; 0: found at run time.
template <int... Rows>
struct LaneRowsOf {
  static constexpr int declared = static_cast<int>(sizeof...(Rows));
  static constexpr int rowsOf(std::size_t i) {
    constexpr int rows[] = {Rows..., 0};
    return i < sizeof...(Rows) ? rows[i] : 0;
  }
};

// Which lanes the host loops use: none (every element through the scalar body), the
// baseline width of the instruction set (where it holds four values or more), or the widest
// that the processor has (the default), or AVX2's even where AVX-512 is present.
enum LaneTiles { LANE_TILES_OFF = 0, LANE_TILES_BASE = 1, LANE_TILES_WIDEST = 2, LANE_TILES_AVX2 = 3 };
inline int& laneTilesSetting() {
  static int setting = LANE_TILES_WIDEST;
  return setting;
}
inline void setLaneTiles(LaneTiles tiles) { laneTilesSetting() = tiles; }

namespace detail {

// Elements whose argument pointers are gathered at once before their kernel calls.
constexpr int kTile = 64;
// Most targets of vector arguments that share one map row and are built per element.
constexpr int kRowTargets = 8;

enum ArgKind { ARG_OFF = 0, ARG_DIRECT, ARG_INDIRECT, ARG_VECTOR, ARG_GLOBAL, ARG_REDUCTION };

// Plain run-time description of one argument, cheap to copy to any back end. The pointer of
// element e is data + stride * (map ? map[e * mapDim] : e): a direct argument has no map,
// globals, reductions and arguments that are off have stride 0, and the map of a
// single-target argument already points at its slot.
struct ArgView {
  char* data = nullptr;
  const int* map = nullptr;
  int mapDim = 0;
  int count = 0;           // targets of a vector argument, values of a reduction
  std::size_t stride = 0;  // bytes per element of the data
  int valueSize = 0;       // bytes per value
  int kind = ARG_OFF;
  int acc = OP_READ;
  int slot = 0;  // first pointer of a vector argument in the scratch array
  std::size_t redOffset = 0;
  bool running = false;  // a reduction the kernel folds into the thread's running value
};

// NaN is ignored; equal values of either zero sign resolve the same way whatever the
// order, so partial results can be combined in any order.
template <class V>
OP_FUN V reduceValue(int acc, V a, V b) {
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

template <class P>
struct ArgFetch;

template <class T>
struct ArgFetch<T*> {
  using Value = typename std::remove_const<T>::type;
  static constexpr int typeCode = TypeCodeOf<Value>::value;
  static constexpr bool vector = false;
  // Only a writable single pointer can take a reduction.
  static constexpr bool mayReduce = !std::is_const<T>::value;

  // The pointer of one element.
  OP_FUN static T* at(const ArgView& a, int e, void** /*scratch*/) {
    std::size_t i = static_cast<std::size_t>(e);
    if (a.map) i = static_cast<std::size_t>(a.map[i * static_cast<std::size_t>(a.mapDim)]);
    return reinterpret_cast<T*>(a.data + i * a.stride);
  }

  // The pointer of element e in a loop without any mapped argument.
  OP2_INLINE static T* direct(const ArgView& a, int e) {
    return reinterpret_cast<T*>(a.data + static_cast<std::size_t>(e) * a.stride);
  }

  // Pointers of elements first .. first + n - 1 (positions in `list` where there is one):
  // one branch per tile, then a loop the compiler can vectorise.
  // A pointer that is the same for every element (global, reduction, off) is filled on the
  // range's first tile only: `out` keeps it for the later ones.
  OP2_INLINE static void tile(const ArgView& a, const int* list, int first, int n, void** out, void** /*vec*/,
                              bool firstTile) {
    char* const data = a.data;
    const std::size_t stride = a.stride;
    if (a.map) {
      const std::size_t dim = static_cast<std::size_t>(a.mapDim);
      if (list) {
        for (int j = 0; j < n; ++j)
          out[j] = data + static_cast<std::size_t>(a.map[static_cast<std::size_t>(list[first + j]) * dim]) * stride;
      } else {
        const int* m = a.map + static_cast<std::size_t>(first) * dim;
        OP2_UNROLL
        for (int j = 0; j < n; ++j)
          out[j] = data + static_cast<std::size_t>(m[static_cast<std::size_t>(j) * dim]) * stride;
      }
    } else if (stride == 0) {
      if (firstTile)
        for (int j = 0; j < n; ++j) out[j] = data;
    } else if (list) {
      for (int j = 0; j < n; ++j) out[j] = data + static_cast<std::size_t>(list[first + j]) * stride;
    } else {
      char* const p = data + static_cast<std::size_t>(first) * stride;
      for (int j = 0; j < n; ++j) out[j] = p + static_cast<std::size_t>(j) * stride;
    }
  }

  // After an element: values that the kernel left as they started (bit for bit the loop's
  // initial values) would fold into `acc` without changing it, as `acc` started from them;
  // others are folded and the element's values start again from the initial ones.
  OP2_HOST_INLINE static void settle(const ArgView& a, char* acc, const char* initial) {
    if constexpr (mayReduce) {
      if (a.kind != ARG_REDUCTION) return;
      Value* own = reinterpret_cast<Value*>(a.data);
      const Value* from = reinterpret_cast<const Value*>(initial + a.redOffset);
      if (std::memcmp(own, from, static_cast<std::size_t>(a.count) * sizeof(Value)) == 0) return;
      fold(a, acc, nullptr);
      for (int j = 0; j < a.count; ++j) own[j] = from[j];
    }
  }

  // Folds the reduction values at `part` (laid out like `into`, or the element's own
  // values when `part` is null) into `into`.
  OP2_INLINE static void fold(const ArgView& a, char* into, const char* part) {
    if constexpr (mayReduce) {
      if (a.kind != ARG_REDUCTION) return;
      Value* acc = reinterpret_cast<Value*>(into + a.redOffset);
      const Value* v = reinterpret_cast<const Value*>(part ? part + a.redOffset : a.data);
      for (int j = 0; j < a.count; ++j) acc[j] = reduceValue<Value>(a.acc, acc[j], v[j]);
    }
  }
};

template <class T>
struct ArgFetch<T**> {
  using Value = typename std::remove_const<T>::type;
  static constexpr int typeCode = TypeCodeOf<Value>::value;
  static constexpr bool vector = true;
  static constexpr bool mayReduce = false;

  OP_FUN static T** at(const ArgView& a, int e, void** scratch) {
    // A vector parameter only ever takes a vector argument or one that is off.
    if (!a.map) return nullptr;
    T** p = static_cast<T**>(static_cast<void*>(scratch + a.slot));
    const int* row = a.map + static_cast<std::size_t>(e) * static_cast<std::size_t>(a.mapDim);
    for (int j = 0; j < a.count; ++j) p[j] = reinterpret_cast<T*>(a.data + static_cast<std::size_t>(row[j]) * a.stride);
    return p;
  }

  // Only an argument that is off reaches a vector parameter of a loop without maps.
  OP2_INLINE static T** direct(const ArgView&, int) { return nullptr; }

  // The k target pointers of element j sit at vec[slot * kTile + j * k]; out[j] points there.
  OP2_INLINE static void tile(const ArgView& a, const int* list, int first, int n, void** out, void** vec,
                              bool firstTile);

  OP2_HOST_INLINE static void settle(const ArgView&, char*, const char*) {}
  OP2_INLINE static void fold(const ArgView&, char*, const char*) {}
};

template <class T>
OP2_INLINE void ArgFetch<T**>::tile(const ArgView& a, const int* list, int first, int n, void** out, void** vec,
                                    bool /*firstTile*/) {
  if (!a.map) {
    for (int j = 0; j < n; ++j) out[j] = nullptr;
    return;
  }
  const int k = a.count;
  const std::size_t dim = static_cast<std::size_t>(a.mapDim);
  void** base = vec + static_cast<std::size_t>(a.slot) * kTile;
  for (int j = 0; j < n; ++j) {
    const std::size_t e = static_cast<std::size_t>(list ? list[first + j] : first + j);
    const int* row = a.map + e * dim;
    void** p = base + static_cast<std::size_t>(j) * k;
    for (int s = 0; s < k; ++s) p[s] = a.data + static_cast<std::size_t>(row[s]) * a.stride;
    out[j] = p;
  }
}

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
  int runningReductions = 0;
  bool mapped = false;
  std::size_t reductionBytes = 0;
  double started = 0.0;
};

// Plans found by one loop call site lately, so that a call that repeats one of them finds
// its plan without building a key; owned by the template of that loop.
struct PlanCache {
  static constexpr int kEntries = 4;
  struct Entry {
    unsigned generation = 0;
    std::string name;
    std::vector<long long> key;
    void* plan = nullptr;
  };
  Entry entries[kEntries];
  int next = 0;
};

using RangeFn = void (*)(void* ctx, const int* elements, int begin, int end, int thread);

// Validates the arguments (once per loop name, set and argument list), fills the views
// and finds the cached execution plan.
LoopRun beginLoop(const char* kernel, const char* name, op_set set, const op_arg* args, const ArgExpect* expect,
                  int count, ArgView* views, PlanCache* cache = nullptr);
void endLoop(const LoopRun& run);

template <int N>
struct LoopContext {
  ArgView views[N];
  int scratchSlots = 0;
  int reductions = 0;
  int runningReductions = 0;        // of the reductions, those the kernel folds itself
  bool mapped = false;              // some argument goes through a map
  std::size_t reductionStride = 0;  // bytes per thread accumulator
  char* accumulators = nullptr;     // one block per thread slot
  const char* initial = nullptr;    // the global values before the loop
  // The one map row of every vector argument that is on (null where they differ).
  const int* rowMap = nullptr;
  int rowDim = 0;
  int rowCount = 0;
  int lanes = LANE_TILES_OFF;  // the lanes this call runs in (LaneTiles, or kLanesAvx512vl)
};
// AVX2's lanes in code compiled for AVX-512VL (a value of LoopContext::lanes only).
constexpr int kLanesAvx512vl = 4;

// The views of one thread's range: a running reduction points at the thread's running
// value and passes as a global, which the kernel lowers (raises) itself.
template <int N>
OP2_HOST_INLINE void threadViews(const LoopContext<N>& c, int thread, ArgView* v) {
  for (int i = 0; i < N; ++i) {
    v[i] = c.views[i];
    if (v[i].kind == ARG_REDUCTION && v[i].running) {
      v[i].data = c.accumulators + static_cast<std::size_t>(thread) * c.reductionStride + v[i].redOffset;
      v[i].kind = ARG_GLOBAL;
    }
  }
}

}  // namespace detail
}  // namespace op2

// The lane tiles work on the views and the context above.
#include "op2/LaneTiles.h"

namespace op2 {
namespace detail {

template <class F, F K, class Seq>
struct Body;

template <class... P, void (*K)(P...), std::size_t... I>
struct Body<void (*)(P...), K, std::index_sequence<I...>> {
  static constexpr int N = static_cast<int>(sizeof...(P));
  static_assert(N > 0, "a loop needs at least one argument");
  // Vector parameters: a device thread keeps room for their target pointers.
  static constexpr int kVectors = (0 + ... + (ArgFetch<P>::vector ? 1 : 0));
#ifdef OP2_LANE_TILES
  // The lane tiles of the kernel, where it offers a lane form.
  using InLanes = LaneBody<void (*)(P...), K, std::index_sequence<I...>>;
#endif

  // One element with views whose reduction arguments point at the element's own values;
  // `scratch` holds the target pointers of vector arguments. This is what a device back end
  // calls per thread.
  OP_FUN static void element(const ArgView* views, int e, void** scratch, char* /*local*/) {
    K(ArgFetch<P>::at(views[I], e, scratch)...);
  }

  // Folds reduction values laid out at `part` into `into` (both laid out by the views'
  // reduction offsets).
  OP_FUN static void foldInto(const ArgView* views, char* into, const char* part) {
    (ArgFetch<P>::fold(views[I], into, part), ...);
  }

  // Position of parameter J among the vector parameters.
  template <std::size_t J>
  static constexpr int vectorIndex() {
    return (0 + ... + ((I < J && ArgFetch<P>::vector) ? 1 : 0));
  }

  // Where every vector argument that is on goes through one map row (same map, same number
  // of targets), their pointers are built per element from one load of each index: the
  // tiles then leave the vector parameters out.
  template <class Q, std::size_t J, bool Shared>
  OP2_HOST_INLINE static void tileOf(const ArgView& a, const int* list, int first, int n, void** out, void** vec,
                                     bool firstTile) {
    if constexpr (!(Shared && ArgFetch<Q>::vector)) ArgFetch<Q>::tile(a, list, first, n, out, vec, firstTile);
  }
  template <class Q, std::size_t J>
  OP2_HOST_INLINE static void rowTarget(const ArgView& a, void** row, int s, std::size_t index) {
    if constexpr (ArgFetch<Q>::vector) row[vectorIndex<J>() * kRowTargets + s] = a.data + index * a.stride;
  }
  template <class Q, std::size_t J, bool Shared>
  OP2_HOST_INLINE static Q argOf(const ArgView& a, void* tiled, void** row) {
    if constexpr (Shared && ArgFetch<Q>::vector)
      return a.map ? static_cast<Q>(static_cast<void*>(row + vectorIndex<J>() * kRowTargets)) : nullptr;
    else
      return static_cast<Q>(tiled);
  }

  // Runs positions begin .. end - 1 (elements, or indices into `list`) tile by tile.
  OP2_FLATTEN static void range(void* vctx, const int* list, int begin, int end, int thread) {
    auto& c = *static_cast<LoopContext<N>*>(vctx);
#ifdef OP2_LANE_TILES
    if constexpr (InLanes::kLanes)
      if (InLanes::range(c, list, begin, end, thread)) return;
#endif
    // (A loop with vector arguments is mapped: the branch is left out of its code.)
    if constexpr (kVectors == 0) {
      if (!c.mapped && c.reductions == 0 && !list) {
        // Direct loops need no tiles: every pointer is a multiply-add the compiler strength-reduces.
        for (int e = begin; e < end; ++e) K(ArgFetch<P>::direct(c.views[I], e)...);
        return;
      }
    }
    const bool reduce = c.reductions > c.runningReductions;
    if constexpr (kVectors > 0) {
      if (c.rowMap) {
        if (reduce)
          tiles<true, true>(c, list, begin, end, thread);
        else
          tiles<true, false>(c, list, begin, end, thread);
        return;
      }
    }
    if (reduce)
      tiles<false, true>(c, list, begin, end, thread);
    else
      tiles<false, false>(c, list, begin, end, thread);
  }

  // Reductions: every element starts from the loop's initial values and what it changes is
  // folded into the thread's accumulator, so the result does not depend on how the
  // elements were shared out. The element's own reduction values live on this thread's
  // stack. A running reduction hands the kernel the thread's accumulator itself, as a
  // global: the kernel folds into it.
  template <bool Shared, bool Reduce>
  OP2_HOST_INLINE static void tiles(LoopContext<N>& c, const int* list, int begin, int end, int thread) {
    void* ptr[N][kTile];
    void* fixedVec[Shared ? 1 : 16 * kTile];
    std::vector<void*> bigVec;
    void** vec = fixedVec;
    if (!Shared && c.scratchSlots > 16) {
      bigVec.resize(static_cast<std::size_t>(c.scratchSlots) * kTile);
      vec = bigVec.data();
    }
    ArgView v[N];
    threadViews(c, thread, v);
    double fixedLocal[32];
    std::vector<double> bigLocal;
    char* acc = nullptr;
    if constexpr (Reduce) {
      char* local = reinterpret_cast<char*>(fixedLocal);
      if (c.reductionStride > sizeof fixedLocal) {
        bigLocal.resize(c.reductionStride / sizeof(double) + 1);
        local = reinterpret_cast<char*>(bigLocal.data());
      }
      for (int i = 0; i < N; ++i)
        if (v[i].kind == ARG_REDUCTION) {
          v[i].data = local + v[i].redOffset;
          std::memcpy(v[i].data, c.initial + v[i].redOffset, static_cast<std::size_t>(v[i].count) * v[i].valueSize);
        }
      acc = c.accumulators + static_cast<std::size_t>(thread) * c.reductionStride;
    }
    const int* const rowMap = c.rowMap;
    const std::size_t rowDim = static_cast<std::size_t>(c.rowDim);
    const int rowCount = c.rowCount;
    for (int first = begin; first < end; first += kTile) {
      const int n = end - first < kTile ? end - first : kTile;
      (tileOf<P, I, Shared>(v[I], list, first, n, ptr[I], vec, first == begin), ...);
      for (int j = 0; j < n; ++j) {
        void* row[Shared ? kVectors * kRowTargets : 1];
        if constexpr (Shared) {
          const std::size_t e = static_cast<std::size_t>(list ? list[first + j] : first + j);
          const int* r = rowMap + e * rowDim;
          for (int s = 0; s < rowCount; ++s) {
            const std::size_t index = static_cast<std::size_t>(r[s]);
            (rowTarget<P, I>(v[I], row, s, index), ...);
          }
        }
        K(argOf<P, I, Shared>(v[I], ptr[I][j], row)...);
        if constexpr (Reduce) (ArgFetch<P>::settle(v[I], acc, c.initial), ...);
      }
    }
  }

  // Runs the loop on back end B: where B::onDevice, on the device; else B::run shares the
  // plan's elements out (calling `range` on ranges of them) and B::threadSlots() bounds
  // the thread numbers it passes.
  template <class B>
  static void run(const char* kernel, const char* name, op_set set, const op_arg* list) {
    static const ArgExpect expect[N] = {ArgExpect{ArgFetch<P>::typeCode, ArgFetch<P>::vector}...};
    static PlanCache cache;
    LoopContext<N> c;
    const LoopRun run = beginLoop(kernel, name, set, list, expect, N, c.views, &cache);
#ifdef OP2_LANE_TILES
    if constexpr (!B::onDevice) InLanes::checkRowsOf(name, c.views);
#endif
    if constexpr (B::onDevice)
      onDevice<B>(name, run, list, c);
    else
      onHost<B>(run, list, c);
    endLoop(run);
  }

  // The device runs the loop from the views (which it points at its copies); the reduction
  // values come back to the host globals, in the host back ends' layout.
  template <class B>
  static void onDevice(const char* name, const LoopRun& run, const op_arg* list, LoopContext<N>& c) {
    std::vector<double> store(run.reductionBytes / sizeof(double) + 1);
    char* result = reinterpret_cast<char*>(store.data());
    for (int i = 0; i < N; ++i)
      if (c.views[i].kind == ARG_REDUCTION)
        std::memcpy(result + c.views[i].redOffset, c.views[i].data,
                    static_cast<std::size_t>(c.views[i].count) * c.views[i].valueSize);
    ArgView host[N];
    for (int i = 0; i < N; ++i) host[i] = c.views[i];
    B::template run<Body, N>(name, run, list, c.views, result);
    for (int i = 0; i < N; ++i)
      if (host[i].kind == ARG_REDUCTION)
        std::memcpy(host[i].data, result + host[i].redOffset,
                    static_cast<std::size_t>(host[i].count) * host[i].valueSize);
  }

  // Points c.rowMap at the map of the vector arguments when all that are on share one.
  static void findSharedRow(LoopContext<N>& c) {
    const ArgView* first = nullptr;
    for (const ArgView& a : c.views) {
      if (a.kind != ARG_VECTOR) continue;
      if (!first) {
        first = &a;
      } else if (a.map != first->map || a.mapDim != first->mapDim || a.count != first->count) {
        return;
      }
    }
    if (!first || first->count > kRowTargets) return;
    c.rowMap = first->map;
    c.rowDim = first->mapDim;
    c.rowCount = first->count;
  }

  template <class B>
  static void onHost(const LoopRun& run, const op_arg* list, LoopContext<N>& c) {
    hostLoopBegin(list, N);
    const RangeFn range = &Body::range;
    c.scratchSlots = run.scratchSlots;
    c.reductions = run.reductions;
    c.runningReductions = run.runningReductions;
    c.mapped = run.mapped;
    if constexpr (kVectors > 0) findSharedRow(c);
#ifdef OP2_LANE_TILES
    c.lanes = InLanes::lanesOf(c);
#endif
    if (run.reductions == 0) {
      B::run(run, range, &c, 1);
      hostLoopEnd(list, N);
      return;
    }
    const std::size_t stride = (run.reductionBytes + 63) / 64 * 64;
    c.reductionStride = stride;
    const int slots = B::threadSlots();
    // The initial values, then one accumulator per thread slot.
    std::vector<double> store(stride * static_cast<std::size_t>(slots + 1) / sizeof(double) + 8);
    char* init = reinterpret_cast<char*>(store.data());
    for (int i = 0; i < N; ++i)
      if (c.views[i].kind == ARG_REDUCTION)
        std::memcpy(init + c.views[i].redOffset, c.views[i].data,
                    static_cast<std::size_t>(c.views[i].count) * c.views[i].valueSize);
    c.initial = init;
    c.accumulators = init + stride;
    for (int t = 0; t < slots; ++t) std::memcpy(c.accumulators + stride * t, init, stride);
    B::run(run, range, &c, slots);
    for (int t = 0; t < slots; ++t) (ArgFetch<P>::fold(c.views[I], init, c.accumulators + stride * t), ...);
    for (int i = 0; i < N; ++i)
      if (c.views[i].kind == ARG_REDUCTION)
        std::memcpy(c.views[i].data, init + c.views[i].redOffset,
                    static_cast<std::size_t>(c.views[i].count) * c.views[i].valueSize);
    hostLoopEnd(list, N);
  }
};

template <class F>
struct KernelArity;
template <class... P>
struct KernelArity<void (*)(P...)> {
  static constexpr std::size_t value = sizeof...(P);
};

}  // namespace detail

// The back end of a loop that is compiled without one: naming it is an error.
struct NoBackEnd;

// Entry of op_par_loop: one call of the kernel per element of `set`, on back end B.
template <class F, F K, class B, class... A>
void par_loop(const char* kernel, const char* name, op_set set, A... args) {
  static_assert(sizeof...(A) == detail::KernelArity<F>::value, "the loop must pass one argument per kernel parameter");
  static_assert(!std::is_same<B, NoBackEnd>::value,
                "op_par_loop is compiled without a loop back end: link torrex_op2_seq or torrex_op2_omp");
  const op_arg list[] = {args...};
  detail::Body<F, K, std::make_index_sequence<sizeof...(A)>>::template run<B>(kernel, name, set, list);
}

}  // namespace op2
