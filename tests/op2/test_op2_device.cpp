// What only a device back end has, on the emulated device with the loops a program keeps on
// the host running under OpenMP: data and constants reach whichever side runs next. (The loop
// semantics it shares with the host back ends are tested in test_op2_loops.cpp.)
// Device memory of the emulator is separate from the host arrays and holds a stale pattern
// (all bits set) wherever it is not current, so a missing copy shows as a wrong value.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "op2/LoopKernels.h"
#include "op2/op2.h"

static_assert(op2::Backend::onDevice && !op2::HostSideBackend::onDevice,
              "this test runs a device back end that keeps some loops on the host");

double testFactors[2] = {0.0, 0.0};
OP2_DEVICE_CONSTANT(double, testFactorsDevice, 2, testFactors)

namespace {

using namespace looptest;

OP_FUN void k_constant(double* x) { x[0] = x[0] * OP2_CONSTANT(testFactors, testFactorsDevice)[1]; }

class Op2Device : public ::testing::Test {
 protected:
  void SetUp() override {
    op_init(0, nullptr, 0);
    ASSERT_EQ(op2::Backend::open(), "");
  }
  void TearDown() override { op_exit(); }
};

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

}  // namespace
