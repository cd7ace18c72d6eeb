#pragma once
// Parallel loops over unstructured meshes: sets, maps between sets, data on sets,
// global constants, and loops that run one kernel body per set element.
//
// Kernel bodies are plain functions marked OP_FUN; a loop is
//   op_par_loop(kernel, "name", set, op_arg_dat(...), op_arg_gbl(...), ...);
// which instantiates a template over the kernel itself, so the same body serves the
// sequential, the OpenMP and a device back end. The back end is a compile-time policy
// (op2/Backends.h) that the loop-library target a program links chooses: torrex_op2_seq
// or torrex_op2_omp.

#include "op2/Backends.h"
#include "op2/Core.h"
#include "op2/Loop.h"

// A loop on the program's back end, and one on a back end named explicitly (op2::Sequential,
// op2::OpenMP), as tests and benchmarks that compare back ends run them.
#define op_par_loop(k, name, set, ...) ::op2::par_loop<decltype(&k), &k, ::op2::Backend>(#k, name, set, __VA_ARGS__)
#define op_par_loop_on(backend, k, name, set, ...) \
  ::op2::par_loop<decltype(&k), &k, backend>(#k, name, set, __VA_ARGS__)
// A loop of those that the mixed GPU builds keep on the host (op2::HostSideBackend); it
// runs on the program's back end elsewhere.
#define op_par_loop_host_side(k, name, set, ...) \
  ::op2::par_loop<decltype(&k), &k, ::op2::HostSideBackend>(#k, name, set, __VA_ARGS__)

// Offers the lane form of the kernel template k (a body over T written with lane-generic
// operations, whose int parameters are IntOf<T>): loops of k<double> and k<float> on a host
// back end then run tiles of elements at once through k<Lanes<...>>, with the same bits as
// one element at a time. Stands at global scope. The elements of a tile must not read what
// another element of it writes, as in any loop the OpenMP back end may share out.
// op_lane_form_in(k, R) offers it for loops of k<R> alone.
// op_lane_form_rows(k, D...) offers it with the values per element of every parameter
// (per target for a vector parameter; 0 where the loop passes a global or the parameter
// is not gathered), so that the tiles move rows of known width: a loop of k whose
// arguments have other widths stops the run as a declaration mismatch.
// op_lane_form_rows_wide(k, D...) offers it as op_lane_form_rows does, with tiles of lanes
// twice as wide where AVX-512 holds them in one register (LaneFormOf::span): more
// elements' chains of roots, divisions and library calls overlap, and the rows of a tile
// move in fewer, wider instructions. op_lane_form_span_in(k, R, S, D...) offers it for
// loops of k<R> alone, with span S (1 or 2).
#ifdef OP2_LANE_TILES
#define op_lane_form_span_in(k, R, S, ...)                                         \
  template <>                                                                      \
  struct op2::LaneForm<&k<R>> : op2::LaneFormOf<R>, op2::LaneRowsOf<__VA_ARGS__> { \
    static constexpr int span = S;                                                 \
    template <class L>                                                             \
    using Fn = decltype(&k<L>);                                                    \
    template <class L, class... A>                                                 \
    OP2_INLINE static void call(A... a) {                                          \
      k<L>(a...);                                                                  \
    }                                                                              \
  };
#else
#define op_lane_form_span_in(k, R, S, ...)
#endif
#define op_lane_form_rows_in(k, R, ...) op_lane_form_span_in(k, R, 1, __VA_ARGS__)
#define op_lane_form_in(k, R) op_lane_form_rows_in(k, R, )
#define op_lane_form(k) op_lane_form_in(k, double) op_lane_form_in(k, float)
#define op_lane_form_rows(k, ...) \
  op_lane_form_rows_in(k, double, __VA_ARGS__) op_lane_form_rows_in(k, float, __VA_ARGS__)
#define op_lane_form_rows_wide(k, ...)            \
  op_lane_form_span_in(k, double, 2, __VA_ARGS__) \
  op_lane_form_span_in(k, float, 2, __VA_ARGS__)

void op_init(int argc, char** argv, int diags);
void op_exit();

op_set op_decl_set(int size, const char* name);
// A set whose size dataset is missing from the file is empty.
op_set op_decl_set_hdf5(const char* file, const char* name);
op_map op_decl_map(op_set from, op_set to, int dim, int* imap, const char* name);
op_map op_decl_map_hdf5(op_set from, op_set to, int dim, const char* file, const char* name);
// type: "double", "float" or "int"; real file data are converted to the requested type.
op_dat op_decl_dat_hdf5(op_set set, int dim, const char* type, const char* file, const char* name);

// Puts the elements of `set` into a new order in memory: order[i] is the current position
// of the element that moves to position i. Every dat on the set, the rows of every map
// from it and the targets of every map to it move along, so that each element keeps its
// values and neighbours; files keep their own order (data and maps read from files, and
// data written to them, pass through the set's permutation). Runs before any loop that
// would leave values on a device.
void op_renumber_set(op_set set, const int* order);

// The caller keeps ownership of `data` and frees it after op_exit; loops work on it in place.
template <class T>
op_dat op_decl_dat(op_set set, int dim, const char* type, T* data, const char* name) {
  return op2::detail::declareDat(set, dim, type, op2::detail::TypeCodeOf<T>::value, sizeof(T),
                                 reinterpret_cast<char*>(data), name);
}

// Kernels read constants straight from the caller's globals on the host; the declaration
// checks the type and records the block for back ends that need a copy.
template <class T>
void op_decl_const(int dim, const char* type, T* data, const char* name) {
  op2::detail::declareConst(dim, type, op2::detail::TypeCodeOf<T>::value, sizeof(T), reinterpret_cast<char*>(data),
                            name);
}

// idx >= 0: the idx-th target of map; idx = -k: all first k targets as one vector
// argument; map OP_ID: the loop element itself.
op_arg op_arg_dat(op_dat dat, int idx, op_map map, int dim, const char* type, op_access acc);
// An argument that is off is never touched: its dat and map may be null.
op_arg op_opt_arg_dat(int opt, op_dat dat, int idx, op_map map, int dim, const char* type, op_access acc);

// Global argument: OP_READ, or a reduction OP_MIN / OP_MAX (NaN values are ignored).
template <class T>
op_arg op_arg_gbl(T* data, int dim, const char* type, op_access acc) {
  return op2::detail::makeGlobalArg(reinterpret_cast<char*>(data), dim, type, op2::detail::TypeCodeOf<T>::value,
                                    sizeof(T), acc);
}

// A minimum or maximum that the kernel folds into itself, reading and lowering (raising) the
// value it is handed, and only with values whose minimum (maximum) has the same bits in any
// order: never a zero where a zero of the other sign may compete. Its elements then share
// one running value per thread and chunk of elements instead of each starting from the
// initial values and being folded afterwards; the result is the same for every thread count.
template <class T>
op_arg op_arg_gbl_running(T* data, int dim, const char* type, op_access acc) {
  op_arg a = op_arg_gbl(data, dim, type, acc);
  if (acc != OP_MIN && acc != OP_MAX) op2::declarationMismatch("a running global is a minimum or a maximum");
  a.running = true;
  return a;
}

// Writes the data as a {set size, dim} dataset at `path` of `file` (groups created on
// the way; an existing dataset of the same shape and type is overwritten).
void op_fetch_data_hdf5_file_path(op_dat dat, const char* file, const char* path);
// Copies the current values of the data into `out` (set size x dim values) with the rows
// in the order of the file the set came from, whatever order the set has in memory.
void op_fetch_data_file_order(op_dat dat, char* out);

void op_diagnostic_output();
void op_timing_output();
