// The device back end on the emulated device, with the loops a program keeps on the host
// running under OpenMP: every loop kind gives the bits of a plain loop in element order,
// reductions give the host result, and data and constants reach whichever side runs next.
// Device memory of the emulator is separate from the host arrays and holds a stale pattern
// (all bits set) wherever it is not current, so a missing copy shows as a wrong value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "op2/LoopKernels.h"
#include "op2/RectangleMesh.h"
#include "op2/op2.h"

static_assert(op2::Backend::onDevice && !op2::HostSideBackend::onDevice,
              "this test runs a device back end that keeps some loops on the host");

double testFactors[2] = {0.0, 0.0};
OP2_DEVICE_CONSTANT(double, testFactorsDevice, 2, testFactors)

namespace {

using namespace looptest;

OP_FUN void k_forty_times(const double** slots, const double* factor, double* out) {
  double s = 0.0;
  for (int k = 0; k < 40; ++k) s += slots[k][0] * (k + 1);
  out[0] = s * factor[0];
}

OP_FUN void k_constant(double* x) { x[0] = x[0] * OP2_CONSTANT(testFactors, testFactorsDevice)[1]; }

class Op2Device : public ::testing::Test {
 protected:
  void SetUp() override {
    op_init(0, nullptr, 0);
    ASSERT_EQ(op2::Backend::open(), "");
  }
  void TearDown() override { op_exit(); }
};

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST_F(Op2Device, DirectAndIndirectLoopsGiveThePlainLoopsBits) {
  const auto m = testmesh::makeRectangleMesh(60, 40);
  const auto a0 = ramp(m.cells, 0.1, 1.0), b0 = ramp(m.cells, 0.37, -2.0);
  auto a = a0, b = b0, n = m.normal;
  auto ec = m.edgeCells;
  std::vector<double> out(2 * static_cast<std::size_t>(m.edges));
  op_set cells = op_decl_set(m.cells, "cells"), edges = op_decl_set(m.edges, "edges");
  op_map e2c = op_decl_map(edges, cells, 2, ec.data(), "e2c");
  op_dat da = op_decl_dat(cells, 1, "double", a.data(), "a"), db = op_decl_dat(cells, 1, "double", b.data(), "b");
  op_dat dn = op_decl_dat(edges, 2, "double", n.data(), "n"), dout = op_decl_dat(edges, 2, "double", out.data(), "o");
  op_par_loop(k_scale, "scale", cells, op_arg_dat(da, -1, OP_ID, 1, "double", OP_READ),
              op_arg_dat(db, -1, OP_ID, 1, "double", OP_RW));
  op_par_loop(k_edge_diff, "diff", edges, op_arg_dat(db, 0, e2c, 1, "double", OP_READ),
              op_arg_dat(db, 1, e2c, 1, "double", OP_READ), op_arg_dat(dn, -1, OP_ID, 2, "double", OP_READ),
              op_arg_dat(dout, -1, OP_ID, 2, "double", OP_WRITE));
  op2::fetchToHost(db);
  op2::fetchToHost(dout);
  auto eb = b0;
  std::vector<double> eout(out.size());
  for (int c = 0; c < m.cells; ++c) k_scale(&a0[c], &eb[c]);
  for (int e = 0; e < m.edges; ++e)
    k_edge_diff(&eb[m.edgeCells[2 * e]], &eb[m.edgeCells[2 * e + 1]], &m.normal[2 * e], &eout[2 * e]);
  EXPECT_TRUE(sameBits(b, eb));
  EXPECT_TRUE(sameBits(out, eout));
}

TEST_F(Op2Device, WriteRwAndIncThroughMapsKeepElementOrderColourByColour) {
  const int cellsN = 3000, edgesN = 20000;
  const auto c2e0 = randomMap(cellsN, edgesN, 3, 7), e2c0 = randomMap(edgesN, cellsN, 2, 11);
  const auto cellv0 = ramp(cellsN, 0.21, 0.5), edgev0 = ramp(edgesN, 0.013, 3.0);
  std::vector<int> ids(static_cast<std::size_t>(edgesN));
  for (int e = 0; e < edgesN; ++e) ids[e] = e;
  auto c2e = c2e0, e2c = e2c0, idv = ids;
  auto cellv = cellv0, edgev = edgev0, written = cellv0, incd = cellv0;
  op_set cells = op_decl_set(cellsN, "cells"), edges = op_decl_set(edgesN, "edges");
  op_map mc2e = op_decl_map(cells, edges, 3, c2e.data(), "c2e"), me2c = op_decl_map(edges, cells, 2, e2c.data(), "e2c");
  op_dat dc = op_decl_dat(cells, 1, "double", cellv.data(), "cv"),
         de = op_decl_dat(edges, 1, "double", edgev.data(), "ev");
  op_dat dw = op_decl_dat(cells, 1, "double", written.data(), "w"),
         di = op_decl_dat(cells, 1, "double", incd.data(), "i");
  op_dat did = op_decl_dat(edges, 1, "int", idv.data(), "id");
  for (int rep = 0; rep < 2; ++rep) {
    op_par_loop(k_write_cell, "write", edges, op_arg_dat(did, -1, OP_ID, 1, "int", OP_READ),
                op_arg_dat(dw, 1, me2c, 1, "double", OP_WRITE));
    op_par_loop(k_cell_rw_edges, "rw", cells, op_arg_dat(dc, -1, OP_ID, 1, "double", OP_READ),
                op_arg_dat(de, -3, mc2e, 1, "double", OP_RW));
    op_par_loop(k_inc_cells, "inc", edges, op_arg_dat(de, -1, OP_ID, 1, "double", OP_READ),
                op_arg_dat(di, 0, me2c, 1, "double", OP_INC), op_arg_dat(di, 1, me2c, 1, "double", OP_INC));
  }
  for (op_dat d : {dw, de, di}) op2::fetchToHost(d);
  auto ew = cellv0, ee = edgev0, ei = cellv0;
  for (int rep = 0; rep < 2; ++rep) {
    for (int e = 0; e < edgesN; ++e) k_write_cell(&ids[e], &ew[e2c0[2 * e + 1]]);
    for (int c = 0; c < cellsN; ++c) {
      double* p[3] = {&ee[c2e0[3 * c]], &ee[c2e0[3 * c + 1]], &ee[c2e0[3 * c + 2]]};
      k_cell_rw_edges(&cellv0[c], p);
    }
    for (int e = 0; e < edgesN; ++e) k_inc_cells(&ee[e], &ei[e2c0[2 * e]], &ei[e2c0[2 * e + 1]]);
  }
  EXPECT_TRUE(sameBits(written, ew));
  EXPECT_TRUE(sameBits(edgev, ee));
  EXPECT_TRUE(sameBits(incd, ei));
}

TEST_F(Op2Device, BlockPartialsGiveTheHostMinimumAndMaximum) {
  const int n = 50000;  // many blocks
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> mixed = ramp(n, 0.001, 0.0);
  for (int i = 0; i < n; i += 7) mixed[i] = nan;
  mixed[1234] = -20.5;
  mixed[44321] = 30.25;
  std::vector<double> zeros(n, 0.0);
  for (int i = 0; i < n; i += 3) zeros[i] = -0.0;
  struct Case {
    const char* name;
    std::vector<double> values;
    double lo, hi;
    int ilo;
    double startLo, startHi;
  };
  const std::vector<Case> cases = {
      {"mixed", mixed, -20.5, 30.25, -205, 1e12, -1e12},
      {"signed zeros", zeros, -0.0, 0.0, 0, 1.0, -1.0},
      {"all NaN keeps the start value", std::vector<double>(n, nan), 5.0, -5.0, 1000000, 5.0, -5.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto v = c.values;
    op_set s = op_decl_set(n, "s");
    op_dat dv = op_decl_dat(s, 1, "double", v.data(), "v");
    double lo = c.startLo, hi = c.startHi;
    int ilo = 1000000;
    op_par_loop(k_minmax, "minmax", s, op_arg_dat(dv, -1, OP_ID, 1, "double", OP_READ),
                op_arg_gbl(&lo, 1, "double", OP_MIN), op_arg_gbl(&hi, 1, "double", OP_MAX),
                op_arg_gbl(&ilo, 1, "int", OP_MIN));
    EXPECT_EQ(std::memcmp(&lo, &c.lo, sizeof lo), 0) << lo;
    EXPECT_EQ(std::memcmp(&hi, &c.hi, sizeof hi), 0) << hi;
    EXPECT_EQ(ilo, c.ilo);
  }
}

TEST_F(Op2Device, HostLoopsBetweenDeviceLoopsSeeAndLeaveCurrentValues) {
  const int n = 3000;
  std::vector<double> x(n);
  for (int i = 0; i < n; ++i) x[i] = i;
  op_set s = op_decl_set(n, "s");
  op_dat dx = op_decl_dat(s, 1, "double", x.data(), "x");
  const auto device = [&] { op_par_loop(k_count, "device", s, op_arg_dat(dx, -1, OP_ID, 1, "double", OP_RW)); };
  const auto host = [&] { op_par_loop_host_side(k_count, "host", s, op_arg_dat(dx, -1, OP_ID, 1, "double", OP_RW)); };
  device();
  host();
  host();
  device();
  host();
  device();
  device();
  op2::fetchToHost(dx);
  for (int i = 0; i < n; ++i) ASSERT_EQ(x[i], i + 7.0) << i;
}

TEST_F(Op2Device, HostArraysAreStaleAfterADeviceLoopUntilFetched) {
  const int n = 100;
  std::vector<double> x(n, 1.0);
  op_set s = op_decl_set(n, "s");
  op_dat dx = op_decl_dat(s, 1, "double", x.data(), "x");
  op_par_loop(k_count, "device", s, op_arg_dat(dx, -1, OP_ID, 1, "double", OP_RW));
  EXPECT_TRUE(std::isnan(x[0]));
  op2::fetchToHost(dx);
  EXPECT_EQ(x[0], 2.0);
  // A change on the host reaches the device once announced.
  x[3] = 10.0;
  op2::hostChanged(dx);
  op_par_loop(k_count, "device", s, op_arg_dat(dx, -1, OP_ID, 1, "double", OP_RW));
  op2::fetchToHost(dx);
  EXPECT_EQ(x[3], 11.0);
  EXPECT_EQ(x[4], 3.0);
}

TEST_F(Op2Device, ConstantsReachTheDeviceAgainWheneverTheHostChangesThem) {
  const int n = 700;
  std::vector<double> x(n, 1.0);
  op_set s = op_decl_set(n, "s");
  op_dat dx = op_decl_dat(s, 1, "double", x.data(), "x");
  testFactors[1] = 3.0;
  op_decl_const(2, "double", testFactors, "testFactors");
  op_par_loop(k_constant, "constant", s, op_arg_dat(dx, -1, OP_ID, 1, "double", OP_RW));
  testFactors[1] = 0.5;
  op_par_loop(k_constant, "constant", s, op_arg_dat(dx, -1, OP_ID, 1, "double", OP_RW));
  op2::fetchToHost(dx);
  for (int i = 0; i < n; ++i) ASSERT_EQ(x[i], 1.5);
}

TEST_F(Op2Device, VectorGlobalOptionalAndEmptyArgumentsOnTheDevice) {
  const int strings = 300, edges = 5000;
  const auto table = randomMap(strings, edges, 40, 3);
  auto t = table;
  const auto ev = ramp(edges, 0.77, 1.0);
  auto e = ev;
  std::vector<double> out(strings, 0.0);
  double factor = 2.0;
  op_set ss = op_decl_set(strings, "strings"), es = op_decl_set(edges, "edges");
  op_map m = op_decl_map(ss, es, 40, t.data(), "s2e");
  op_dat de = op_decl_dat(es, 1, "double", e.data(), "len"), dout = op_decl_dat(ss, 1, "double", out.data(), "sum");
  op_par_loop(k_forty_times, "forty", ss, op_arg_dat(de, -40, m, 1, "double", OP_READ),
              op_arg_gbl(&factor, 1, "double", OP_READ), op_arg_dat(dout, -1, OP_ID, 1, "double", OP_WRITE));
  op2::fetchToHost(dout);
  for (int k = 0; k < strings; ++k) {
    double expect = 0.0;
    for (int j = 0; j < 40; ++j) expect += ev[table[40 * k + j]] * (j + 1);
    ASSERT_EQ(out[k], expect * 2.0) << "string " << k;
  }
  std::vector<double> maybe(strings, 4.0), opt(strings, 0.0);
  op_dat dm = op_decl_dat(ss, 1, "double", maybe.data(), "m"), dopt = op_decl_dat(ss, 1, "double", opt.data(), "opt");
  for (int on : {0, 1}) {
    op_par_loop(k_optional, "opt", ss, op_arg_gbl(&on, 1, "int", OP_READ),
                op_opt_arg_dat(on, on ? dm : nullptr, on ? -1 : 0, on ? OP_ID : nullptr, 1, "double", OP_READ),
                op_arg_dat(dopt, -1, OP_ID, 1, "double", OP_WRITE));
    op2::fetchToHost(dopt);
    for (int k = 0; k < strings; ++k) ASSERT_EQ(opt[k], on ? 5.0 : -1.0);
  }
  op_set empty = op_decl_set(0, "empty");
  op_dat none = op_decl_dat<double>(empty, 1, "double", nullptr, "none");
  op_par_loop(k_count, "empty", empty, op_arg_dat(none, -1, OP_ID, 1, "double", OP_RW));
}

}  // namespace
