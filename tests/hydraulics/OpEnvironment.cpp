// The loop library is started once for the whole test program.
#include <gtest/gtest.h>

#include "op2/op2.h"

namespace {
class OpEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { op_init(0, nullptr, 0); }
  void TearDown() override { op_exit(); }
};
const auto* const registered = ::testing::AddGlobalTestEnvironment(new OpEnvironment);
}  // namespace
