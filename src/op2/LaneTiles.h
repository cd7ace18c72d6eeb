#pragma once
// Lane tiles: the host loops of a kernel that offers a lane form (op_lane_form in op2.h)
// run W elements at once. Each argument's values are gathered into lanes (op2/Lanes.h), one
// element per lane, the lane form runs once on the tile, and what it wrote is scattered
// back; the elements left over at the end of a range run the scalar body. Every element is
// computed as the scalar body computes it: the lanes change how fast a loop runs, never
// what it gives.
//
// Three pieces: the arguments' gathers and scatters (LaneArg), the row sources (which
// arguments share the rows of a tile, and those rows), and the tile loop, which finds the
// rows of the tiles a little ahead and starts their scattered loads early (prefetch).
//
// Part of op2/Loop.h, which includes it after the argument views and the loop context that
// the tiles work on.
#include <cstddef>
#include <string>
#include <tuple>
#include <utility>

#include "op2/Core.h"
#include "op2/Lanes.h"

#if defined(OP2_HAVE_LANES) && defined(__x86_64__)
#define OP2_LANE_TILES 1
#define OP2_TARGET_AVX2 __attribute__((target("avx2"), flatten))
// The same 256-bit lanes with AVX-512's 32 vector registers and mask registers at hand.
#define OP2_TARGET_AVX512VL __attribute__((target("avx2,avx512f,avx512vl,avx512dq,avx512bw"), flatten))
#endif

namespace op2 {
namespace detail {

#ifdef OP2_LANE_TILES
// Most values per element of an argument that lane tiles gather.
constexpr int kLaneValues = 8;

// An argument of a lane tile: Q the lane form's parameter, P the scalar body's. Where they
// are the same type, the argument is the same for every element (a global or one that is
// off) and passes as it is.
template <class Q, class P>
struct LaneArg {
  struct Buffer {};
  static bool usable(const ArgView& a) {
    return a.kind == ARG_GLOBAL || a.kind == ARG_OFF || (a.kind == ARG_REDUCTION && a.running);
  }
  static int values(const ArgView&) { return 0; }
  static int howOf(const ArgView&, bool) { return 0; }
  OP2_INLINE static void start(const ArgView&, Buffer&, int, int) {}
  template <int D>
  OP2_INLINE static P in(const ArgView& a, Buffer&, int, const std::size_t*, int) {
    return reinterpret_cast<P>(a.data);
  }
  template <int D>
  OP2_INLINE static void out(const ArgView&, Buffer&, int, const std::size_t*, int) {}
  OP2_INLINE static void ahead(const ArgView&, const std::size_t*) {}
};

// Values V of every element gathered into lanes L, value k of element j in lane j of
// lanes[k]; scattered back after the body where the argument writes (Write: the lane
// form's parameter is not const). Arguments whose elements may share a target that they
// change (RW and INC through a map) and vector arguments never come here. A global read
// in lanes holds its values in every lane.
template <class L, class V, bool Write>
struct LaneGather {
  static constexpr int W = L::width;
  using S = typename L::Scalar;
  struct Buffer {
    L lanes[kLaneValues];
  };
  static int values(const ArgView& a) {
    if (a.kind == ARG_OFF) return 0;
    return a.kind == ARG_GLOBAL || a.kind == ARG_REDUCTION
               ? a.count
               : static_cast<int>(a.stride / static_cast<std::size_t>(a.valueSize));
  }
  static bool usable(const ArgView& a) {
    if (a.kind == ARG_OFF) return true;
    // A running reduction: the lanes start from the thread's running value and fold back.
    if (a.kind == ARG_REDUCTION)
      return Write && a.running && a.count <= kLaneValues && sizeof(V) == static_cast<std::size_t>(a.valueSize);
    if (a.kind != ARG_DIRECT && a.kind != ARG_INDIRECT && a.kind != ARG_GLOBAL) return false;
    if (a.kind == ARG_INDIRECT && (a.acc == OP_RW || a.acc == OP_INC)) return false;
    return values(a) <= kLaneValues && sizeof(V) == static_cast<std::size_t>(a.valueSize);
  }
  // Rows of D values. Run: the rows follow one another from row[0] (a direct argument
  // without a list), so that every address is an offset known to the compiler. Values
  // move in pairs (gatherRows): values of another type (the ints of lanes of doubles)
  // move in their own lanes and are converted there, as each value would be.
  using Own = Lanes<V, W>;
  template <int D, bool Run, std::size_t... J>
  OP2_INLINE static void gather(Buffer& b, const V* data, const std::size_t* row, std::index_sequence<J...>) {
    const std::size_t at[W] = {(Run ? row[0] + J : row[J]) * D...};
    if constexpr (std::is_same<V, S>::value) {
      gatherRows<D>(b.lanes, data, at);
    } else {
      Own own[D];
      gatherRows<D>(own, data, at);
      for (int k = 0; k < D; ++k) b.lanes[k] = L::of(__builtin_convertvector(own[k].v, typename L::Vector));
    }
  }
  template <int D, bool Run, std::size_t... J>
  OP2_INLINE static void scatter(const Buffer& b, V* data, const std::size_t* row, std::index_sequence<J...>) {
    const std::size_t at[W] = {(Run ? row[0] + J : row[J]) * D...};
    if constexpr (std::is_same<V, S>::value) {
      scatterRows<D>(b.lanes, data, at);
    } else {
      Own own[D];
      for (int k = 0; k < D; ++k) own[k] = Own::of(__builtin_convertvector(b.lanes[k].v, typename Own::Vector));
      scatterRows<D>(own, data, at);
    }
  }
  // One branch per argument and tile on the number of values, then loops of known length.
  template <bool Run, int D = 1>
  OP2_INLINE static void gatherValues(Buffer& b, const V* data, const std::size_t* row, int d) {
    if constexpr (D <= kLaneValues) {
      if (d == D)
        gather<D, Run>(b, data, row, std::make_index_sequence<W>());
      else
        gatherValues<Run, D + 1>(b, data, row, d);
    }
  }
  template <bool Run, int D = 1>
  OP2_INLINE static void scatterValues(const Buffer& b, V* data, const std::size_t* row, int d) {
    if constexpr (D <= kLaneValues) {
      if (d == D)
        scatter<D, Run>(b, data, row, std::make_index_sequence<W>());
      else
        scatterValues<Run, D + 1>(b, data, row, d);
    }
  }
  // Rows of D values where D is known (> 0), else of d.
  template <int D, bool Run>
  OP2_INLINE static void gatherWidth(Buffer& b, const V* data, const std::size_t* row, int d) {
    if constexpr (D > 0)
      gather<D, Run>(b, data, row, std::make_index_sequence<W>());
    else
      gatherValues<Run>(b, data, row, d);
  }
  template <int D, bool Run>
  OP2_INLINE static void scatterWidth(const Buffer& b, V* data, const std::size_t* row, int d) {
    if constexpr (D > 0)
      scatter<D, Run>(b, data, row, std::make_index_sequence<W>());
    else
      scatterValues<Run>(b, data, row, d);
  }
  // What an argument does per tile, settled once per range, so that a tile tests one value
  // per argument: nothing (off; a global the body only reads, whose lanes are filled at the
  // start), lanes filled afresh from the data (a global the body may change, a running
  // reduction), rows that follow one another from the tile's first (a direct argument
  // without a list: every address is an offset known to the compiler), or rows of their own.
  enum How { HOW_OFF, HOW_GLOBAL, HOW_REFILL, HOW_RUN, HOW_ROWS };  // rows from HOW_RUN on
  static int howOf(const ArgView& a, bool run) {
    if (a.kind == ARG_OFF) return HOW_OFF;
    if (a.kind == ARG_GLOBAL) return Write ? HOW_REFILL : HOW_GLOBAL;
    return run && a.kind == ARG_DIRECT ? HOW_RUN : HOW_ROWS;
  }
  // A global in lanes holds its n values in every lane.
  OP2_INLINE static void fill(const ArgView& a, Buffer& b, int n) {
    for (int k = 0; k < n; ++k) b.lanes[k] = L(static_cast<S>(reinterpret_cast<const V*>(a.data)[k]));
  }
  // A global the body only reads is filled once per range.
  OP2_INLINE static void start(const ArgView& a, Buffer& b, int d, int how) {
    if (how == HOW_GLOBAL) fill(a, b, d);
  }
  // D: the values per element where the lane form declares them (0: d, values(a), taken
  // once per range); row: the rows of the tile's elements; how: howOf the argument.
  template <int D>
  OP2_INLINE static L* in(const ArgView& a, Buffer& b, int d, const std::size_t* row, int how) {
    // Rows first: in most loops every argument has them, and then a tile tests one value
    // per argument.
    if (how >= HOW_RUN) {
      // What a write-only argument held before is not read: the lane form writes every value.
      if (!Write || a.acc != OP_WRITE) {
        if (how == HOW_RUN)
          gatherWidth<D, true>(b, reinterpret_cast<const V*>(a.data), row, d);
        else
          gatherWidth<D, false>(b, reinterpret_cast<const V*>(a.data), row, d);
      }
      return b.lanes;
    }
    if (how == HOW_OFF) return nullptr;
    if (how == HOW_REFILL) fill(a, b, D > 0 ? D : d);
    return b.lanes;
  }
  template <int D>
  OP2_INLINE static void out(const ArgView& a, Buffer& b, int d, const std::size_t* row, int how) {
    if constexpr (Write) {
      if (a.running) {
        // The lanes all started from the thread's running value, so folding them into it
        // in any order gives what the elements one by one would have left.
        // Lanes that all kept the bits they started from leave it as it is.
        V* acc = reinterpret_cast<V*>(a.data);
        for (int k = 0; k < (D > 0 ? D : d); ++k) {
          using Bits = typename L::Int::Vector;
          if (!anyLane(
                  L::Mask::of(compareLanes<Compare::NotEqual>(Bits(b.lanes[k].v), Bits(L(static_cast<S>(acc[k])).v)))))
            continue;
          for (int j = 0; j < W; ++j) acc[k] = reduceValue<V>(a.acc, acc[k], static_cast<V>(b.lanes[k].v[j]));
        }
        return;
      }
      if (how < HOW_RUN || a.acc == OP_READ) return;
      if (how == HOW_RUN)
        scatterWidth<D, true>(b, reinterpret_cast<V*>(a.data), row, d);
      else
        scatterWidth<D, false>(b, reinterpret_cast<V*>(a.data), row, d);
    }
  }
  // The rows that a later tile reads through a map are scattered over memory: their loads
  // start early, so that they overlap the body's work on this tile.
  template <std::size_t... J>
  OP2_INLINE static void aheadOf(const ArgView& a, const std::size_t* row, std::index_sequence<J...>) {
    (__builtin_prefetch(a.data + row[J] * a.stride), ...);
  }
  OP2_INLINE static void ahead(const ArgView& a, const std::size_t* row) {
    if (a.kind == ARG_INDIRECT && a.acc == OP_READ) aheadOf(a, row, std::make_index_sequence<W>());
  }
};

// Vector arguments (read): the values of every target of the element's map row, target t's
// value k of element j in lane j of lanes[t][k]; the body sees one pointer per target. The
// row positions of a vector argument are the elements themselves.
constexpr int kLaneTargets = 4;
template <class L, class V>
struct LaneVectorGather {
  static constexpr int W = L::width;
  using Values = LaneGather<L, V, false>;
  struct Buffer {
    typename Values::Buffer target[kLaneTargets];
    const L* lanes[kLaneTargets];
  };
  static int values(const ArgView& a) {
    return a.kind == ARG_VECTOR ? static_cast<int>(a.stride / static_cast<std::size_t>(a.valueSize)) : 0;
  }
  static bool usable(const ArgView& a) {
    if (a.kind == ARG_OFF) return true;
    return a.kind == ARG_VECTOR && a.acc == OP_READ && a.count <= kLaneTargets && values(a) <= kLaneValues &&
           sizeof(V) == static_cast<std::size_t>(a.valueSize);
  }
  template <int D, std::size_t... J>
  OP2_INLINE static void gatherOf(const ArgView& a, Buffer& b, int d, const std::size_t* element,
                                  std::index_sequence<J...>) {
    const std::size_t dim = static_cast<std::size_t>(a.mapDim);
    for (int t = 0; t < a.count; ++t) {
      const std::size_t row[W] = {static_cast<std::size_t>(a.map[element[J] * dim + static_cast<std::size_t>(t)])...};
      Values::template gatherWidth<D, false>(b.target[t], reinterpret_cast<const V*>(a.data), row, d);
      b.lanes[t] = b.target[t].lanes;
    }
  }
  static int howOf(const ArgView&, bool) { return 0; }
  OP2_INLINE static void start(const ArgView&, Buffer&, int, int) {}
  template <int D>
  OP2_INLINE static const L** in(const ArgView& a, Buffer& b, int d, const std::size_t* element, int) {
    if (a.kind == ARG_OFF) return nullptr;
    gatherOf<D>(a, b, d, element, std::make_index_sequence<W>());
    return b.lanes;
  }
  template <int D>
  OP2_INLINE static void out(const ArgView&, Buffer&, int, const std::size_t*, int) {}
  // The targets of a later tile are not fetched early: they are the edges of cells that
  // lie close together in the setup's order, which the processor's own prefetch finds,
  // and finding them early would read the map rows twice. Without the early fetch the
  // update measured up to 4 % faster in double and 6 to 10 % in single.
  OP2_INLINE static void ahead(const ArgView&, const std::size_t*) {}
};
// Target pointers of vector arguments that the scalar body of a lane loop's last elements
// can take.
constexpr int kLaneScratch = 32;
// Tiles ahead whose scattered targets are fetched early; the rows of the tiles up to there
// wait in a ring of kLaneRing tiles.
constexpr int kLaneAhead = 2;
constexpr int kLaneRing = 4;
static_assert(kLaneAhead < kLaneRing && (kLaneRing & (kLaneRing - 1)) == 0, "a ring of a power of two tiles");
template <class S, int W, class V>
struct LaneArg<const Lanes<S, W>*, const V*> : LaneGather<Lanes<S, W>, V, false> {};
template <class S, int W, class V>
struct LaneArg<Lanes<S, W>*, V*> : LaneGather<Lanes<S, W>, V, true> {};
template <class S, int W, class V>
struct LaneArg<const Lanes<S, W>**, const V**> : LaneVectorGather<Lanes<S, W>, V> {};

// The row sources of a tile: the rows of a tile are found once per map (arguments through
// the same map share them; direct and vector arguments share the elements themselves; an
// argument without rows, off or global, shares none), for the sources alone.
template <int N, int W>
struct LaneRowSources {
  const ArgView* v;
  const int* list;
  int source[N];   // the argument whose rows argument i takes
  int sources[N];  // the arguments whose rows are found
  int sourceCount = 0;

  OP2_INLINE LaneRowSources(const ArgView* views, const int* elements) : v(views), list(elements) {
    const auto rowKind = [](const ArgView& a) {
      return a.kind == ARG_INDIRECT ? 2 : (a.kind == ARG_DIRECT || a.kind == ARG_VECTOR ? 1 : 0);
    };
    for (int i = 0; i < N; ++i) {
      source[i] = i;
      for (int j = 0; j < i; ++j)
        if (rowKind(v[j]) == rowKind(v[i]) &&
            (rowKind(v[i]) != 2 || (v[j].map == v[i].map && v[j].mapDim == v[i].mapDim))) {
          source[i] = source[j];
          break;
        }
      if (source[i] == i && rowKind(v[i]) != 0) sources[sourceCount++] = i;
    }
  }

  // The rows of the tile at `at` (branches outside the loops over the lanes: a condition
  // inside them would become masked loads, slow on some processors).
  OP2_INLINE void rowsOf(int at, std::size_t (*rows)[W]) const {
    std::size_t element[W];
    if (list)
      for (int j = 0; j < W; ++j) element[j] = static_cast<std::size_t>(list[at + j]);
    else
      for (int j = 0; j < W; ++j) element[j] = static_cast<std::size_t>(at + j);
    for (int s = 0; s < sourceCount; ++s) {
      const ArgView& a = v[sources[s]];
      std::size_t* row = rows[sources[s]];
      if (a.kind == ARG_INDIRECT) {
        const std::size_t dim = static_cast<std::size_t>(a.mapDim);
        for (int j = 0; j < W; ++j) row[j] = static_cast<std::size_t>(a.map[element[j] * dim]);
      } else {
        for (int j = 0; j < W; ++j) row[j] = element[j];
      }
    }
  }
};

// The rows of the tiles from this one to kLaneAhead tiles on: each tile's rows are found
// kLaneAhead tiles early, where they point the early fetches.
template <int N, int W>
struct LaneRowRing {
  std::size_t rows[kLaneRing][N][W];

  // The rows of the first tiles of positions begin .. end - 1.
  OP2_INLINE void start(const LaneRowSources<N, W>& sources, int begin, int end) {
    for (int k = 0; k < kLaneAhead && begin + (k + 1) * W <= end; ++k) sources.rowsOf(begin + k * W, rows[k]);
  }
  OP2_INLINE std::size_t (*of(int tile))[W] { return rows[tile & (kLaneRing - 1)]; }
};

// The lane tiles of the loops of kernel K (parameters P at positions I), where K offers a
// lane form: which lanes a call can use, the check of the form's declared widths, and the
// tile loop.
template <class F, F K, class Seq>
struct LaneBody;

template <class... P, void (*K)(P...), std::size_t... I>
struct LaneBody<void (*)(P...), K, std::index_sequence<I...>> {
  static constexpr int N = static_cast<int>(sizeof...(P));
  using Form = LaneForm<K>;
  // Lane tiles: a kernel that offers a lane form.
  static constexpr bool kLanes = Form::offered;
  // Lanes of fewer than four values cost more in gathering than they save: two doubles of
  // the baseline width run slower than the scalar body, so there the scalar body serves.
  static constexpr bool kBaseLanes = [] {
    if constexpr (kLanes)
      return LaneWidths<typename Form::Real>::base >= 4;
    else
      return false;
  }();
  // AVX2's lane widths compiled with AVX-512VL where present: more registers, fewer spills;
  // measured faster in both precisions (fluxes and update), so both take it.
  static constexpr bool kAvx512vl = kLanes;
  // The lanes of the AVX-512 tiles: AVX2's, or for a form offered wide (span 2) those of one
  // AVX-512 register.
  static constexpr int kAvx512Width = [] {
    if constexpr (kLanes)
      return LaneWidths<typename Form::Real>::avx2 * Form::span;
    else
      return 0;
  }();
  // The values per element of parameter J where the lane form declares them, else 0.
  template <std::size_t J>
  static constexpr int kRows = [] {
    if constexpr (kLanes)
      return Form::rowsOf(J);
    else
      return 0;
  }();
  template <int W>
  struct LaneTypes {
    using L = Lanes<typename Form::Real, W>;
    using Fn = typename Form::template Fn<L>;
  };

  // Whether every argument of this call can run in lanes of width W.
  template <int W, class... Q>
  static bool lanesUsable(void (*)(Q...), const ArgView* v) {
    return (LaneArg<Q, P>::usable(v[I]) && ...);
  }
  static int lanesOf(const LoopContext<N>& c) {
    if constexpr (kLanes) {
      const int setting = laneTilesSetting();
      // Reductions other than running ones start every element afresh (tiles); the
      // scalar body of the elements left over needs the scratch of vector arguments.
      if (setting == LANE_TILES_OFF || c.reductions > c.runningReductions || c.scratchSlots > kLaneScratch)
        return LANE_TILES_OFF;
      static const bool avx2 = __builtin_cpu_supports("avx2");
      static const bool avx512vl = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                                   __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw");
      if ((setting == LANE_TILES_WIDEST || setting == LANE_TILES_AVX2) && avx2) {
        using Wide = LaneTypes<LaneWidths<typename Form::Real>::avx2>;
        if (lanesUsable<Wide::L::width>(static_cast<typename Wide::Fn>(nullptr), c.views))
          return (kAvx512vl && setting == LANE_TILES_WIDEST && avx512vl) ? kLanesAvx512vl : LANE_TILES_WIDEST;
      }
      if constexpr (kBaseLanes) {
        using Base = LaneTypes<LaneWidths<typename Form::Real>::base>;
        if (lanesUsable<Base::L::width>(static_cast<typename Base::Fn>(nullptr), c.views)) return LANE_TILES_BASE;
      }
    }
    (void)c;
    return LANE_TILES_OFF;
  }

  // A loop whose arguments have other widths than its kernel's lane form declares.
  template <class... Q>
  static void checkRows(void (*)(Q...), const char* name, const ArgView* v) {
    static_assert(Form::declared == 0 || Form::declared == N, "a lane form declares the values of every parameter");
    const auto check = [name](int i, int declared, const ArgView& a, int values) {
      if (declared > 0 && a.kind != ARG_OFF && values != declared)
        declarationMismatch(std::string("loop ") + name + ": argument " + std::to_string(i) + " has " +
                            std::to_string(values) + " values per element, the lane form of its kernel declares " +
                            std::to_string(declared));
    };
    (check(static_cast<int>(I), kRows<I>, v[I], LaneArg<Q, P>::values(v[I])), ...);
  }

  // The prefetch of the tile at `ahead`, kLaneAhead tiles on, where it lies in the range:
  // its rows go into the ring now, and what they point at through a map starts to load, so
  // that the loads overlap the body's work on this tile.
  template <int W, class... Q>
  OP2_INLINE static void prefetch(void (*)(Q...), const ArgView* v, const LaneRowSources<N, W>& sources,
                                  LaneRowRing<N, W>& ring, int tile, int ahead, int end) {
    if (ahead + W <= end) {
      std::size_t(*later)[W] = ring.of(tile + kLaneAhead);
      sources.rowsOf(ahead, later);
      (LaneArg<Q, P>::ahead(v[I], later[sources.source[I]]), ...);
    }
  }

  // The tile loop: positions begin .. end - 1 in tiles of W elements through the lane
  // form, the rest through the scalar body. A running reduction points at the thread's
  // running value, as in the tiles of the scalar body.
  template <class L, class... Q>
  OP2_INLINE static void laneTiles(void (*form)(Q...), LoopContext<N>& c, const int* list, int begin, int end,
                                   int thread) {
    constexpr int W = L::width;
    ArgView v[N];  // a copy that the kernel's writes cannot alias
    threadViews(c, thread, v);
    std::tuple<typename LaneArg<Q, P>::Buffer...> buffers;
    const int values[N] = {LaneArg<Q, P>::values(v[I])...};
    const LaneRowSources<N, W> sources(v, list);
    LaneRowRing<N, W> ring;
    ring.start(sources, begin, end);
    const bool run = !list;
    const int how[N] = {LaneArg<Q, P>::howOf(v[I], run)...};
    (LaneArg<Q, P>::start(v[I], std::get<I>(buffers), values[I], how[I]), ...);
    int first = begin;
    for (int tile = 0; first + W <= end; first += W, ++tile) {
      prefetch(form, v, sources, ring, tile, first + kLaneAhead * W, end);
      std::size_t(*rows)[W] = ring.of(tile);
      Form::template call<L>(LaneArg<Q, P>::template in<kRows<I>>(v[I], std::get<I>(buffers), values[I],
                                                                  rows[sources.source[I]], how[I])...);
      (LaneArg<Q, P>::template out<kRows<I>>(v[I], std::get<I>(buffers), values[I], rows[sources.source[I]], how[I]),
       ...);
    }
    void* scratch[kLaneScratch];
    for (; first < end; ++first) {
      const int e = list ? list[first] : first;
      K(ArgFetch<P>::at(v[I], e, scratch)...);
    }
  }

  OP2_TARGET_AVX2 static void laneRangeAvx2(LoopContext<N>& c, const int* list, int begin, int end, int thread) {
    if constexpr (kLanes) {
      using T = LaneTypes<LaneWidths<typename Form::Real>::avx2>;
      laneTiles<typename T::L>(static_cast<typename T::Fn>(nullptr), c, list, begin, end, thread);
    }
  }
  OP2_TARGET_AVX512VL static void laneRangeAvx512vl(LoopContext<N>& c, const int* list, int begin, int end,
                                                    int thread) {
    if constexpr (kLanes && kAvx512vl) {
      using T = LaneTypes<kAvx512Width>;
      laneTiles<typename T::L>(static_cast<typename T::Fn>(nullptr), c, list, begin, end, thread);
    }
  }
  OP2_FLATTEN static void laneRangeBase(LoopContext<N>& c, const int* list, int begin, int end, int thread) {
    if constexpr (kLanes && kBaseLanes) {
      using T = LaneTypes<LaneWidths<typename Form::Real>::base>;
      laneTiles<typename T::L>(static_cast<typename T::Fn>(nullptr), c, list, begin, end, thread);
    }
  }

  // The check of the widths that the lane form declares, for a loop on a host back end.
  static void checkRowsOf(const char* name, const ArgView* v) {
    if constexpr (kLanes)
      checkRows(static_cast<typename LaneTypes<LaneWidths<typename Form::Real>::avx2>::Fn>(nullptr), name, v);
  }

  // Runs positions begin .. end - 1 in the lanes that the call chose (c.lanes); false
  // where it runs without lanes and the scalar tiles serve.
  OP2_INLINE static bool range(LoopContext<N>& c, const int* list, int begin, int end, int thread) {
    if constexpr (kLanes) {
      if (c.lanes == LANE_TILES_WIDEST) {
        laneRangeAvx2(c, list, begin, end, thread);
        return true;
      }
      if (c.lanes == kLanesAvx512vl) {
        laneRangeAvx512vl(c, list, begin, end, thread);
        return true;
      }
      if (c.lanes == LANE_TILES_BASE) {
        laneRangeBase(c, list, begin, end, thread);
        return true;
      }
    }
    return false;
  }
};
#endif

}  // namespace detail
}  // namespace op2
