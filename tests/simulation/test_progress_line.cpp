// The progress line as the simulation prints it; the front end reads it by this format.
#include <gtest/gtest.h>

#include <string>

#include "api/ProgressLine.h"

namespace {

using api::ProgressLine;

TEST(ProgressLine, KeepsItsExactFormat) {
  const struct {
    ProgressLine p;
    const char* line;
  } cases[] = {
      {{42, 100, 0.25, 1234.5}, " -> Progress: 42/100, dt = 0.25 [s], RTS = 1234.5"},
      {{3, 100, 1.0 / 3.0, 2e7}, " -> Progress: 3/100, dt = 0.333333 [s], RTS = 2e+07"},
      {{0, 100, 0.02, 0.0}, " -> Progress: 0/100, dt = 0.02 [s], RTS = 0"},
      {{100, 100, 1e-05, 3.5e+06}, " -> Progress: 100/100, dt = 1e-05 [s], RTS = 3.5e+06"},
      {{7, 100, 1e+12, 1e-300}, " -> Progress: 7/100, dt = 1e+12 [s], RTS = 1e-300"},
  };
  for (const auto& c : cases) EXPECT_EQ(api::formatProgressLine(c.p), c.line);
}

}  // namespace
