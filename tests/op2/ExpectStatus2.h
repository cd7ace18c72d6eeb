#pragma once
// Runs a piece of library use in a child process and expects it to stop with status 2 and
// a message on standard error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "op2/op2.h"

namespace op2test {

inline void expectStatus2(const std::function<void()>& run, const std::string& message) {
  EXPECT_EXIT(
      {
        op_init(0, nullptr, 0);
        run();
        std::exit(0);
      },
      ::testing::ExitedWithCode(2), ::testing::HasSubstr(message));
}

}  // namespace op2test
