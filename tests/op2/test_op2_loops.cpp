// Loop semantics, written once and built for every back end (sequential, OpenMP, the emulated
// device): every loop kind gives the bits of a plain loop in element order, with eight threads
// sharing each host loop where the back end has threads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <random>
#include <vector>

#include "op2/ExpectStatus2.h"
#include "op2/LoopKernels.h"
#include "op2/RectangleMesh.h"
#include "op2/Registry.h"
#include "op2/op2.h"

// A kernel whose lane form declares two values per element of its first parameter.
template <class T>
OP_FUN void k_pairSum(const T* x, T* y) {
  // The kernel reads x[1], so its first argument has to carry two values per element. With one
  // value per element it would read the next element's value, and past the array on the last one.
  y[0] = x[0] + x[1];
}
// The numbers follow the parameter order: 2 values for x, 1 for y. The "pairs" case of the
// mismatch test passes a dat of 1 value for x and expects the loop to be refused with this
// declared 2.
op_lane_form_rows(k_pairSum, 2, 1)

namespace {

using namespace looptest;

// ---- helpers --------------------------------------------------------------------------

class Op2Loops : public ::testing::Test {
 protected:
  // The thread count is set again before each test, so a test that changes it leaves nothing
  // behind for the next. If the assertion on open() fails, GoogleTest skips the test body but
  // still calls TearDown.
  void SetUp() override {
    op_init(0, nullptr, 0);
    ASSERT_EQ(op2::Backend::open(), "");
    op2::Backend::useThreads(8);
  }
  void TearDown() override { op_exit(); }
};

// The host arrays of `dats` hold their current values: a device back end copies them back.
void fetch(std::initializer_list<op_dat> dats) {
  for (op_dat d : dats) op2::fetchToHost(d);
}

template <class T>
std::vector<char> bytes(const std::vector<T>& v) {
  std::vector<char> b(v.size() * sizeof(T));
  std::memcpy(b.data(), v.data(), b.size());
  return b;
}

// Appends the bytes of v to those gathered so far, so that several arrays, even of different
// element types, compare in one EXPECT_EQ. Both sides of a comparison must join their arrays in
// the same order.
template <class T>
std::vector<char> operator+(std::vector<char> a, const std::vector<T>& v) {
  const auto b = bytes(v);
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Built on first use and then shared by the tests. It is constant, so a test copies the maps and
// normals it wants to declare and hands the library pointers into its own copies.
const testmesh::RectangleMesh& mesh() {
  static const testmesh::RectangleMesh m = testmesh::makeRectangleMesh(60, 40);
  return m;
}

// ---- tests ----------------------------------------------------------------------------

TEST_F(Op2Loops, DirectAndIndirectReadLoopsGiveThePlainLoopsBits) {
  const auto& m = mesh();
  const auto a0 = ramp(m.cells, 0.1, 1.0), b0 = ramp(m.cells, 0.37, -2.0);
  // The library works on copies made inside the lambda, which leaves a0 and b0 as the common start
  // of this run and of the plain loops below.
  const auto result = [&] {
    auto a = a0, b = b0;
    std::vector<double> out(2 * static_cast<std::size_t>(m.edges)), n = m.normal;
    auto ec = m.edgeCells;
    op_set cells = op_decl_set(m.cells, "cells"), edges = op_decl_set(m.edges, "edges");
    op_map e2c = op_decl_map(edges, cells, 2, ec.data(), "e2c");
    op_dat da = op_decl_dat(cells, 1, "double", a.data(), "a"), db = op_decl_dat(cells, 1, "double", b.data(), "b");
    op_dat dn = op_decl_dat(edges, 2, "double", n.data(), "n"), dout = op_decl_dat(edges, 2, "double", out.data(), "o");
    op_par_loop(k_scale, "scale", cells, op_arg_dat(da, -1, OP_ID, 1, "double", OP_READ),
                op_arg_dat(db, -1, OP_ID, 1, "double", OP_RW));
    // This loop reads, through both map slots, the b that the loop before it has just changed. A
    // back end that started it before the first loop's results were complete would give other
    // differences.
    op_par_loop(k_edge_diff, "diff", edges, op_arg_dat(db, 0, e2c, 1, "double", OP_READ),
                op_arg_dat(db, 1, e2c, 1, "double", OP_READ), op_arg_dat(dn, -1, OP_ID, 2, "double", OP_READ),
                op_arg_dat(dout, -1, OP_ID, 2, "double", OP_WRITE));
    // The dats that the two loops wrote are fetched; a and the normals are passed as OP_READ and
    // need no copy back.
    fetch({db, dout});
    return bytes(b) + out;
  }();
  auto b = b0;
  std::vector<double> out(2 * static_cast<std::size_t>(m.edges));
  // The reference calls the same kernels on plain pointers in rising element order. Edge 3, for
  // example, takes its cells from entries 6 and 7 of edgeCells and writes entries 6 and 7 of out.
  for (int c = 0; c < m.cells; ++c) k_scale(&a0[c], &b[c]);
  for (int e = 0; e < m.edges; ++e)
    k_edge_diff(&b[m.edgeCells[2 * e]], &b[m.edgeCells[2 * e + 1]], &m.normal[2 * e], &out[2 * e]);
  EXPECT_EQ(result, bytes(b) + out);
}

struct SharedTargetCase {
  const char* name;
  // Chooses 3000 cells and 20000 edges with random maps in place of the mesh. The 40000
  // edge-to-cell references then fall on 3000 cells, about 13 for each, so far more elements
  // compete for a target than in a mesh.
  bool randomMaps;
};

class Op2SharedTargets : public Op2Loops, public ::testing::WithParamInterface<SharedTargetCase> {};

// Three loops whose elements share targets run twice through the library and twice as plain loops
// from the same start values. The results agree in their bits only if elements that share a target
// take effect in element order, whatever thread runs them.
TEST_P(Op2SharedTargets, WriteRwAndIncThroughMapsKeepElementOrderOn8Threads) {
  const auto& m = mesh();
  const bool rnd = GetParam().randomMaps;
  const int cellsN = rnd ? 3000 : m.cells, edgesN = rnd ? 20000 : m.edges;
  const auto c2e0 = rnd ? randomMap(cellsN, edgesN, 3, 7) : m.cellEdges;
  const auto e2c0 = rnd ? randomMap(edgesN, cellsN, 2, 11) : m.edgeCells;
  const auto cellv0 = ramp(cellsN, 0.21, 0.5), edgev0 = ramp(edgesN, 0.013, 3.0);
  std::vector<int> ids(static_cast<std::size_t>(edgesN));
  for (int e = 0; e < edgesN; ++e) ids[e] = e;
  const auto result = [&] {
    auto c2e = c2e0, e2c = e2c0, idv = ids;
    // written and incd both start from the cell ramp, as they do in the reference, so a cell that
    // no edge reaches must come back with its start value.
    auto cellv = cellv0, edgev = edgev0, written = cellv0, incd = cellv0;
    op_set cells = op_decl_set(cellsN, "cells"), edges = op_decl_set(edgesN, "edges");
    op_map mc2e = op_decl_map(cells, edges, 3, c2e.data(), "c2e"),
           me2c = op_decl_map(edges, cells, 2, e2c.data(), "e2c");
    op_dat dc = op_decl_dat(cells, 1, "double", cellv.data(), "cv"),
           de = op_decl_dat(edges, 1, "double", edgev.data(), "ev");
    op_dat dw = op_decl_dat(cells, 1, "double", written.data(), "w"),
           di = op_decl_dat(cells, 1, "double", incd.data(), "i");
    op_dat did = op_decl_dat(edges, 1, "int", idv.data(), "id");
    // The second round starts from the edge values and sums that the first one left, so data
    // carried from loop to loop are checked as well.
    for (int rep = 0; rep < 2; ++rep) {
      // Several edges can name the same cell in slot 1. What the cell holds in the end then
      // depends on which of them wrote last, and in element order that is the edge with the
      // highest number.
      op_par_loop(k_write_cell, "write", edges, op_arg_dat(did, -1, OP_ID, 1, "int", OP_READ),
                  op_arg_dat(dw, 1, me2c, 1, "double", OP_WRITE));
      // Index -3 gives the kernel all three targets of the map row at once, as an array of three
      // pointers; the reference builds the same array by hand as p.
      op_par_loop(k_cell_rw_edges, "rw", cells, op_arg_dat(dc, -1, OP_ID, 1, "double", OP_READ),
                  op_arg_dat(de, -3, mc2e, 1, "double", OP_RW));
      // The same dat is incremented through both slots of one map. Floating-point sums depend on
      // the order of their terms, so adding the contributions in another order could change the
      // last bits.
      op_par_loop(k_inc_cells, "inc", edges, op_arg_dat(de, -1, OP_ID, 1, "double", OP_READ),
                  op_arg_dat(di, 0, me2c, 1, "double", OP_INC), op_arg_dat(di, 1, me2c, 1, "double", OP_INC));
    }
    fetch({dw, de, di});
    return bytes(written) + edgev + incd;
  }();
  auto written = cellv0, edgev = edgev0, incd = cellv0;
  for (int rep = 0; rep < 2; ++rep) {
    for (int e = 0; e < edgesN; ++e) k_write_cell(&ids[e], &written[e2c0[2 * e + 1]]);
    for (int c = 0; c < cellsN; ++c) {
      // The row of cell c starts at entry 3 * c: cell 2 gets pointers to the edges named by
      // entries 6, 7 and 8.
      double* p[3] = {&edgev[c2e0[3 * c]], &edgev[c2e0[3 * c + 1]], &edgev[c2e0[3 * c + 2]]};
      k_cell_rw_edges(&cellv0[c], p);
    }
    for (int e = 0; e < edgesN; ++e) k_inc_cells(&edgev[e], &incd[e2c0[2 * e]], &incd[e2c0[2 * e + 1]]);
  }
  EXPECT_EQ(result, bytes(written) + edgev + incd);
}

// The last argument turns the case name into the test's suffix, "mesh" or "random". GoogleTest
// wants these names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Maps, Op2SharedTargets,
                         ::testing::Values(SharedTargetCase{"mesh", false}, SharedTargetCase{"random", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Looks at the number of colours the registry records under each loop's name, not at the data.
// Three loops are compared: one with shared targets, one direct, and one through a map whose
// targets are all distinct.
TEST_F(Op2Loops, SharedTargetLoopsAreColouredAndDistinctTargetsAreNot) {
  const auto& m = mesh();
  auto c2e = m.cellEdges, e2c = m.edgeCells;
  std::vector<double> cv(m.cells, 1.0), ev(m.edges, 1.0), out(2 * static_cast<std::size_t>(m.edges));
  op_set cells = op_decl_set(m.cells, "cells"), edges = op_decl_set(m.edges, "edges");
  op_map mc2e = op_decl_map(cells, edges, 3, c2e.data(), "c2e"), me2c = op_decl_map(edges, cells, 2, e2c.data(), "e2c");
  op_dat dc = op_decl_dat(cells, 1, "double", cv.data(), "cv"), de = op_decl_dat(edges, 1, "double", ev.data(), "ev");
  op_par_loop(k_cell_rw_edges, "coloured", cells, op_arg_dat(dc, -1, OP_ID, 1, "double", OP_READ),
              op_arg_dat(de, -3, mc2e, 1, "double", OP_RW));
  op_par_loop(k_count, "direct", edges, op_arg_dat(de, -1, OP_ID, 1, "double", OP_RW));
  std::vector<int> self(m.cells);
  // Cell c maps to itself, so the loop is indirect in form while no two elements meet at a target.
  // One colour has to be enough, which shows that the map's contents decide and not its mere
  // presence.
  for (int c = 0; c < m.cells; ++c) self[c] = c;
  op_map id = op_decl_map(cells, cells, 1, self.data(), "self");
  op_par_loop(k_count, "distinct", cells, op_arg_dat(dc, 0, id, 1, "double", OP_RW));
  const auto& stats = op2::detail::registry().stats;
  // Neighbouring cells of the mesh share an edge and may not update it at the same time, so one
  // colour cannot do. The exact number is left open and printed.
  EXPECT_GT(stats.at("coloured").colours, 1);
  std::printf("colours of the cell loop: %d\n", stats.at("coloured").colours);
  EXPECT_EQ(stats.at("direct").colours, 1);
  EXPECT_EQ(stats.at("distinct").colours, 1);
  (void)me2c;
  (void)out;
}

TEST_F(Op2Loops, EveryElementRunsOnceAsTheThreadCountChangesBetweenLoops) {
  const auto& m = mesh();
  auto c2e = m.cellEdges;
  std::vector<double> cv(m.cells, 0.0), ev(m.edges, 0.0);
  op_set cells = op_decl_set(m.cells, "cells"), edges = op_decl_set(m.edges, "edges");
  op_map mc2e = op_decl_map(cells, edges, 3, c2e.data(), "c2e");
  op_dat dc = op_decl_dat(cells, 1, "double", cv.data(), "cv"), de = op_decl_dat(edges, 1, "double", ev.data(), "ev");
  // The counts fall and rise again, with a single thread in between, so work divided for one count
  // must not be reused for another. The array's length, 6, is also the number of passes checked
  // below.
  const int counts[] = {8, 3, 1, 6, 2, 8};
  for (const int threads : counts) {
    op2::Backend::useThreads(threads);
    // Counts visits: after pass k each cell should hold k. A skipped element ends below 6 and one
    // run twice ends above it.
    op_par_loop(k_count, "plain", cells, op_arg_dat(dc, -1, OP_ID, 1, "double", OP_RW));
    // Each cell adds its value to its three edges: colours with barriers between them.
    op_par_loop(k_cell_rw_edges, "coloured", cells, op_arg_dat(dc, -1, OP_ID, 1, "double", OP_READ),
                op_arg_dat(de, -3, mc2e, 1, "double", OP_RW));
  }
  fetch({dc, de});
  const double loops = static_cast<double>(std::size(counts));
  for (int c = 0; c < m.cells; ++c) ASSERT_EQ(cv[c], loops) << "cell " << c;
  std::vector<double> expect(m.edges, 0.0);
  // Replays the passes in plain order. In pass k the counting loop has already run, so each cell
  // hands the value k to its edges; cv itself holds only the final 6 by now.
  for (int k = 1; k <= static_cast<int>(loops); ++k)
    for (int c = 0; c < m.cells; ++c) {
      const double value = k;
      double* targets[3];
      for (int j = 0; j < 3; ++j) targets[j] = &expect[c2e[3 * c + j]];
      k_cell_rw_edges(&value, targets);
    }
  EXPECT_EQ(bytes(ev), bytes(expect));
}

// Each case runs two loops over the same values: one with a double minimum, a double maximum and
// an int minimum together, and one with another kernel for the minimum. Both minima must have the
// bits of the same expected value.
TEST_F(Op2Loops, MinAndMaxReductionsIgnoreNanAndMatchBitwise) {
  const int n = 50000;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<double> values;
    double lo, hi;
    // Expected int minimum: -205 where the double minimum is -20.5, and the start value 1000000
    // where the data are all NaN.
    int ilo;
    double initialLo, initialHi;
  };
  std::vector<double> mixed = ramp(n, 0.001, 0.0);
  for (int i = 0; i < n; i += 7) mixed[i] = nan;
  // The extremes are planted after the NaNs, at indices that are not multiples of 7. The maximum
  // stands twice, at 4321 and 44321.
  mixed[1234] = -20.5;
  mixed[4321] = 30.25;
  mixed[44321] = 30.25;  // in a late block of a device loop as well
  std::vector<double> zeros(n, 0.0);
  // Element 0 is -0.0 and element 1 is 0.0. The two compare equal, so a plain v > hi would keep
  // the -0.0 it met first; the expected maximum of +0.0 needs the sign taken into account.
  for (int i = 0; i < n; i += 3) zeros[i] = -0.0;
  const std::vector<double> allNan(n, nan);
  const std::vector<Case> cases = {
      {"mixed", mixed, -20.5, 30.25, -205, 1e12, -1e12},
      {"signed zeros", zeros, -0.0, 0.0, 0, 1.0, -1.0},
      {"all NaN keeps the start value", allNan, 5.0, -5.0, 1000000, 5.0, -5.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = [&] {
      auto v = c.values;
      op_set s = op_decl_set(n, "s");
      op_dat dv = op_decl_dat(s, 1, "double", v.data(), "v");
      double lo = c.initialLo, hi = c.initialHi, lo2 = c.initialLo;
      int ilo = 1000000;
      op_par_loop(k_minmax, "minmax", s, op_arg_dat(dv, -1, OP_ID, 1, "double", OP_READ),
                  op_arg_gbl(&lo, 1, "double", OP_MIN), op_arg_gbl(&hi, 1, "double", OP_MAX),
                  op_arg_gbl(&ilo, 1, "int", OP_MIN));
      op_par_loop(k_min_nan_style, "nanstyle", s, op_arg_dat(dv, -1, OP_ID, 1, "double", OP_READ),
                  op_arg_gbl(&lo2, 1, "double", OP_MIN));
      // The layout is three doubles followed by one int, and the copies below unpack it by the
      // same offsets. Changing the order here means changing it there.
      return bytes(std::vector<double>{lo, hi, lo2}) + std::vector<int>{ilo};
    }();
    double got[3];
    int ilo = 0;
    std::memcpy(got, result.data(), sizeof got);
    std::memcpy(&ilo, result.data() + sizeof got, sizeof ilo);
    // EXPECT_EQ on doubles would accept 0.0 for -0.0, so the signed zeros case needs the
    // comparison by bytes.
    EXPECT_EQ(std::memcmp(&got[0], &c.lo, sizeof(double)), 0) << got[0];
    EXPECT_EQ(std::memcmp(&got[1], &c.hi, sizeof(double)), 0) << got[1];
    EXPECT_EQ(std::memcmp(&got[2], &c.lo, sizeof(double)), 0) << got[2];
    EXPECT_EQ(ilo, c.ilo);
  }
}

// A kernel that lowers its minimum itself, over the three targets of a shared map row.
OP_FUN void k_row_min(const double** v, const double** w, double* sum, double* lo) {
  // A NaN in v makes the sum NaN but leaves the minimum alone, because a comparison with NaN is
  // false. The kernel compares with the current *lo, so it must be given a usable start value
  // there.
  for (int k = 0; k < 3; ++k) {
    sum[0] += v[k][0] * w[k][1];
    if (v[k][0] < *lo) *lo = v[k][0];
  }
}

// The same kernel runs once with a running minimum and once with an ordinary OP_MIN global. Both
// must reach the minimum of a plain loop, and the sums written beside it must have the same bits
// in both runs.
TEST_F(Op2Loops, RunningMinimumThroughSharedMapRowsEqualsTheFoldedOne) {
  const int cells = 20000, edges = 30000;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto table = randomMap(cells, edges, 3, 11);
  auto values = ramp(edges, 0.37, 2.0);
  for (int i = 0; i < edges; i += 11) values[i] = nan;
  // The expected minimum goes over the map's entries and not over the values, since an edge that
  // no row names is never seen by the kernel. It starts at 1e12, as both reductions do, and skips
  // NaN by the same comparison.
  double lowest = 1e12;
  for (const int e : table)
    if (values[e] < lowest) lowest = values[e];
  const auto pairs = ramp(2 * edges, 0.01, 1.0);
  const auto result = [&] {
    auto t = table;
    auto v = values;
    auto w = pairs;
    std::vector<double> sum(cells, 0.0), sum2(cells, 0.0);
    op_set cs = op_decl_set(cells, "cells"), es = op_decl_set(edges, "edges");
    op_map m = op_decl_map(cs, es, 3, t.data(), "c2e");
    op_dat dv = op_decl_dat(es, 1, "double", v.data(), "v"), dw = op_decl_dat(es, 2, "double", w.data(), "w");
    op_dat ds = op_decl_dat(cs, 1, "double", sum.data(), "sum"),
           ds2 = op_decl_dat(cs, 1, "double", sum2.data(), "sum2");
    double running = 1e12, folded = 1e12;
    op_par_loop(k_row_min, "running", cs, op_arg_dat(dv, -3, m, 1, "double", OP_READ),
                op_arg_dat(dw, -3, m, 2, "double", OP_READ), op_arg_dat(ds, -1, OP_ID, 1, "double", OP_RW),
                op_arg_gbl_running(&running, 1, "double", OP_MIN));
    op_par_loop(k_row_min, "folded", cs, op_arg_dat(dv, -3, m, 1, "double", OP_READ),
                op_arg_dat(dw, -3, m, 2, "double", OP_READ), op_arg_dat(ds2, -1, OP_ID, 1, "double", OP_RW),
                op_arg_gbl(&folded, 1, "double", OP_MIN));
    fetch({ds, ds2});
    EXPECT_EQ(bytes(sum2), bytes(sum));
    for (int c = 0; c < cells; ++c) {
      double expect = 0.0;
      for (int k = 0; k < 3; ++k) expect += values[table[3 * c + k]] * pairs[2 * table[3 * c + k] + 1];
      // A row that names a NaN edge has a NaN sum, which never equals itself in EXPECT_EQ; hence
      // the bits. The expected sum adds its three terms in the kernel's order.
      EXPECT_EQ(std::memcmp(&sum[c], &expect, sizeof expect), 0) << "cell " << c;
    }
    return std::vector<double>{running, folded};
  }();
  const double* got = result.data();
  EXPECT_EQ(got[0], lowest);
  EXPECT_EQ(got[1], lowest);
}

// The factor reaches the kernel through a global's address and not through a dat. Each product is
// checked exactly, against the same multiplication done here.
TEST_F(Op2Loops, GlobalReadReachesEveryElement) {
  const int n = 5000;
  auto a = ramp(n, 0.3, 0.0);
  std::vector<double> b(n, 0.0);
  double factor = 2.5;
  op_set s = op_decl_set(n, "s");
  op_dat da = op_decl_dat(s, 1, "double", a.data(), "a"), db = op_decl_dat(s, 1, "double", b.data(), "b");
  op_par_loop(k_gbl_read, "gread", s, op_arg_gbl(&factor, 1, "double", OP_READ),
              op_arg_dat(da, -1, OP_ID, 1, "double", OP_READ), op_arg_dat(db, -1, OP_ID, 1, "double", OP_WRITE));
  fetch({db});
  for (int i = 0; i < n; ++i) ASSERT_EQ(b[i], a[i] * 2.5);
}

// With the argument off, the kernel must give -1.0 without following the missing pointer; with it
// on, it must give 5.0 from the stored 4.0. The output starts at 0.0, so an element that was never
// run shows up in either round.
TEST_F(Op2Loops, OptionalArgumentThatIsOffIsNeverTouched) {
  const int n = 3000;
  std::vector<double> maybe(n, 4.0), out(n, 0.0);
  op_set s = op_decl_set(n, "s");
  op_dat dm = op_decl_dat(s, 1, "double", maybe.data(), "m"), dout = op_decl_dat(s, 1, "double", out.data(), "o");
  for (int on : {0, 1}) {
    // Off: neither a dat nor a map is given; on: the data are read directly.
    op_par_loop(k_optional, "opt", s, op_arg_gbl(&on, 1, "int", OP_READ),
                op_opt_arg_dat(on, on ? dm : nullptr, on ? -1 : 0, on ? OP_ID : nullptr, 1, "double", OP_READ),
                op_arg_dat(dout, -1, OP_ID, 1, "double", OP_WRITE));
    fetch({dout});
    for (int i = 0; i < n; ++i) ASSERT_EQ(out[i], on ? 5.0 : -1.0);
  }
}

OP_FUN void k_forty_times(const double** slots, const double* factor, double* out) {
  double s = 0.0;
  // Each slot has its own weight, 1 to 40, so two slots delivered in the wrong order change the
  // sum, which equal weights would hide.
  for (int k = 0; k < 40; ++k) s += slots[k][0] * (k + 1);
  out[0] = s * factor[0];
}

// Two kernels take the same row of 40 pointers, the second together with a global factor. The row
// of string s starts at entry 40 * s of the table, so string 2 uses entries 80 to 119.
TEST_F(Op2Loops, VectorArgumentOf40SlotsDeliversEverySlot) {
  const int strings = 300, edges = 5000;
  const auto table = randomMap(strings, edges, 40, 3);
  auto t = table;
  const auto ev = ramp(edges, 0.77, 1.0);
  auto e = ev;
  std::vector<int> ids(strings, 1);
  std::vector<double> out(strings, 0.0), scaled(strings, 0.0);
  double factor = 2.0;
  op_set ss = op_decl_set(strings, "strings"), es = op_decl_set(edges, "edges");
  op_map m = op_decl_map(ss, es, 40, t.data(), "s2e");
  op_dat de = op_decl_dat(es, 1, "double", e.data(), "len"), di = op_decl_dat(ss, 1, "int", ids.data(), "id");
  op_dat dout = op_decl_dat(ss, 1, "double", out.data(), "sum"),
         dscaled = op_decl_dat(ss, 1, "double", scaled.data(), "scaled");
  op_par_loop(k_forty, "forty", ss, op_arg_dat(di, -1, OP_ID, 1, "int", OP_READ),
              op_arg_dat(de, -40, m, 1, "double", OP_READ), op_arg_dat(dout, -1, OP_ID, 1, "double", OP_WRITE));
  op_par_loop(k_forty_times, "forty times", ss, op_arg_dat(de, -40, m, 1, "double", OP_READ),
              op_arg_gbl(&factor, 1, "double", OP_READ), op_arg_dat(dscaled, -1, OP_ID, 1, "double", OP_WRITE));
  fetch({dout, dscaled});
  for (int s = 0; s < strings; ++s) {
    double expect = 0.0;
    for (int k = 0; k < 40; ++k) expect += ev[table[40 * s + k]] * (k + 1);
    ASSERT_EQ(out[s], expect) << "string " << s;
    // Doubling is exact in binary floating point here, so the scaled sum can be compared without a
    // tolerance.
    ASSERT_EQ(scaled[s], expect * 2.0) << "string " << s;
  }
}

// An element declared OP_WRITE may be left unwritten and must then keep its old value: even
// elements stay at 3.0, odd ones become 7.0. A back end that did not bring the old values along
// would lose the even ones.
TEST_F(Op2Loops, WriteMeansMayWriteAndEmptySetsRunNothing) {
  const int n = 4000;
  std::vector<int> flag(n);
  for (int i = 0; i < n; ++i) flag[i] = i % 2;
  std::vector<double> out(n, 3.0);
  op_set s = op_decl_set(n, "s"), empty = op_decl_set(0, "empty");
  op_dat df = op_decl_dat(s, 1, "int", flag.data(), "f"), dout = op_decl_dat(s, 1, "double", out.data(), "o");
  op_par_loop(k_maybe_write, "maybe", s, op_arg_dat(df, -1, OP_ID, 1, "int", OP_READ),
              op_arg_dat(dout, -1, OP_ID, 1, "double", OP_WRITE));
  fetch({dout});
  for (int i = 0; i < n; ++i) ASSERT_EQ(out[i], i % 2 ? 7.0 : 3.0);
  // The element type is named explicitly because it cannot be deduced from nullptr, which is
  // passed since an empty set has no data to point to.
  op_dat none = op_decl_dat<double>(empty, 1, "double", nullptr, "none");
  double lo = 1.0;
  // With no elements the reduction must leave the caller's start value as it is, not replace it by
  // some neutral value.
  op_par_loop(k_min_nan_style, "emptymin", empty, op_arg_dat(none, -1, OP_ID, 1, "double", OP_READ),
              op_arg_gbl(&lo, 1, "double", OP_MIN));
  EXPECT_EQ(lo, 1.0);
  op_par_loop(k_count, "emptyrw", empty, op_arg_dat(none, -1, OP_ID, 1, "double", OP_RW));
}

// The loop runs three times under one name, and the report must hold that name and the count 3 set
// off by blanks. The capture starts after the loops, so it holds what the report prints.
TEST_F(Op2Loops, TimingReportListsEveryLoopWithItsCalls) {
  std::vector<double> x(10, 0.0);
  op_set s = op_decl_set(10, "s");
  op_dat dx = op_decl_dat(s, 1, "double", x.data(), "x");
  for (int i = 0; i < 3; ++i) op_par_loop(k_count, "CountLoop", s, op_arg_dat(dx, -1, OP_ID, 1, "double", OP_RW));
  fetch({dx});
  EXPECT_EQ(x[9], 3.0);
  testing::internal::CaptureStdout();
  op_timing_output();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("CountLoop"), std::string::npos) << out;
  EXPECT_NE(out.find(" 3 "), std::string::npos) << out;
}

TEST_F(Op2Loops, DiagnosticsAboveTwoNameTheKernelBeforeItRuns) {
  // Initialises a second time, after SetUp did so with level 0, to raise the diagnostics level to
  // 3. The sets and dats are declared afterwards.
  op_init(0, nullptr, 3);
  std::vector<double> x(10, 0.0);
  std::vector<int> self(10);
  for (int i = 0; i < 10; ++i) self[i] = i;
  op_set s = op_decl_set(10, "s");
  op_map m = op_decl_map(s, s, 1, self.data(), "self");
  op_dat dx = op_decl_dat(s, 1, "double", x.data(), "x");
  testing::internal::CaptureStdout();
  op_par_loop(k_count, "A", s, op_arg_dat(dx, -1, OP_ID, 1, "double", OP_RW));
  op_par_loop(k_count, "B", s, op_arg_dat(dx, 0, m, 1, "double", OP_RW));
  const std::string out = testing::internal::GetCapturedStdout();
  // The messages carry the kernel's name, k_count, and not the loop names "A" and "B". The first
  // ends without a newline, so both stand on one line, and the blanks are part of the expected
  // text.
  EXPECT_EQ(out, " kernel routine w/o indirection:  k_count kernel routine with indirection: k_count\n");
}

// ---- mismatches end the process with status 2 ------------------------------------------

OP_FUN void k_int(int* x) { x[0] += 1; }

// Each case is a small program that must end the process with status 2 and the given message. The
// threadsafe style starts the test binary anew for a death test instead of carrying on from a fork
// of a process that may already have threads.
TEST(Op2LoopMismatch, BadArgumentsStopWithStatus2AndAMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    std::function<void()> run;
    const char* message;
    bool lanes = false;  // a fault only the host back ends see: the device runs no lane form
  };
  // Static, so that the lambdas can use the arrays without capturing them.
  static std::vector<double> v(10, 0.0);
  static std::vector<int> iv(10, 0), table(20, 0);
  const std::vector<Case> cases = {
      {"dim differs from declaration",
       [] {
         op_set s = op_decl_set(10, "s");
         op_dat d = op_decl_dat(s, 1, "double", v.data(), "vals");
         // Building the argument is enough to fail: the dimension is compared with the dat's
         // declaration before any loop is involved.
         op_arg_dat(d, -1, OP_ID, 2, "double", OP_READ);
       },
       "data vals: argument with 2 values per element, declared with 1"},
      {"type name differs from element type", [] { op_decl_dat(op_decl_set(10, "s"), 1, "float", v.data(), "vals"); },
       "data vals: type name 'float' does not fit the element type double"},
      {"kernel type differs from data type",
       [] {
         op_set s = op_decl_set(10, "s");
         op_dat d = op_decl_dat(s, 1, "double", v.data(), "vals");
         op_par_loop(k_int, "wrongtype", s, op_arg_dat(d, -1, OP_ID, 1, "double", OP_RW));
       },
       "data vals holds double but the kernel takes int"},
      {"direct data on another set",
       [] {
         op_set s = op_decl_set(10, "s"), t = op_decl_set(10, "t");
         op_dat d = op_decl_dat(t, 1, "int", iv.data(), "ints");
         op_par_loop(k_int, "otherset", s, op_arg_dat(d, -1, OP_ID, 1, "int", OP_RW));
       },
       "data ints lives on set t, not on the loop set s"},
      {"map index beyond map",
       [] {
         op_set s = op_decl_set(10, "s");
         op_map m = op_decl_map(s, s, 2, table.data(), "pairs");
         op_dat d = op_decl_dat(s, 1, "int", iv.data(), "ints");
         // Map pairs has two targets per element, so 0 and 1 are the valid indices and 2 is the
         // first one beyond.
         op_par_loop(k_int, "beyond", s, op_arg_dat(d, 2, m, 1, "int", OP_RW));
       },
       "map index 2 beyond the 2 targets of map pairs"},
      {"missing map on a non-optional argument",
       [] {
         op_set s = op_decl_set(10, "s");
         op_dat d = op_decl_dat(s, 1, "int", iv.data(), "ints");
         op_par_loop(k_int, "nomap", s, op_arg_dat(d, 0, nullptr, 1, "int", OP_RW));
       },
       "data ints is passed without a map"},
      {"map value out of range",
       [] {
         // Set "to" has the elements 0 to 4, so the last entry, 5, is the first value out of
         // range. The declaration itself must find it, as no loop follows.
         std::vector<int> bad = {0, 1, 5};
         op_decl_map(op_decl_set(3, "from"), op_decl_set(5, "to"), 1, bad.data(), "toofar");
       },
       "map toofar: element 2 slot 0 holds 5, outside the 5 elements of set to"},
      {"global sum is not offered",
       [] {
         double x = 0;
         op_arg_gbl(&x, 1, "double", OP_INC);
       },
       "a global is read or reduced by minimum or maximum"},
      {"rows other than the lane form declares",
       [] {
         op_set s = op_decl_set(10, "s");
         op_dat x = op_decl_dat(s, 1, "double", v.data(), "vals");
         op_dat y = op_decl_dat(s, 1, "double", v.data(), "sums");
         // The data have one value per element, while the kernel's lane form declares two for x.
         // The loop has to stop before the kernel runs, or x[1] would belong to the next element.
         op_par_loop(k_pairSum<double>, "pairs", s, op_arg_dat(x, -1, OP_ID, 1, "double", OP_READ),
                     op_arg_dat(y, -1, OP_ID, 1, "double", OP_WRITE));
       },
       "loop pairs: argument 0 has 1 values per element, the lane form of its kernel declares 2", true},
      {"running global that is only read",
       [] {
         double x = 0;
         op_arg_gbl_running(&x, 1, "double", OP_READ);
       },
       "a running global is a minimum or a maximum"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Skips the lane form case on a device back end, where that mismatch would go unnoticed and
    // the process would not end.
    if (c.lanes && op2::Backend::onDevice) continue;
    op2test::expectStatus2(c.run, c.message);
  }
}

}  // namespace
