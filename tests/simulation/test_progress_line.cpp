// The progress line as the simulation prints it and the front end reads it.
#include <gtest/gtest.h>

#include <string>

#include "api/ProgressLine.h"

namespace {

using api::ProgressLine;

TEST(ProgressLine, ReadsBackWhatItWrites) {
  for (const ProgressLine& p : {ProgressLine{0, 100, 0.02, 0.0}, ProgressLine{37, 100, 0.0123457, 812.5},
                                ProgressLine{100, 100, 1e-05, 3.5e+06}, ProgressLine{7, 100, 1e+12, 1e-300}}) {
    const std::string line = api::formatProgressLine(p);
    const auto read = api::parseProgressLine(line + "\n");
    ASSERT_TRUE(read.has_value()) << line;
    EXPECT_EQ(read->step, p.step) << line;
    EXPECT_EQ(read->count, p.count) << line;
    EXPECT_EQ(read->dt, p.dt) << line;
    EXPECT_EQ(read->ratio, p.ratio) << line;
  }
}

TEST(ProgressLine, KeepsItsExactFormat) {
  EXPECT_EQ(api::formatProgressLine({42, 100, 0.25, 1234.5}), " -> Progress: 42/100, dt = 0.25 [s], RTS = 1234.5");
  EXPECT_EQ(api::formatProgressLine({3, 100, 1.0 / 3.0, 2e7}), " -> Progress: 3/100, dt = 0.333333 [s], RTS = 2e+07");
}

TEST(ProgressLine, OtherLinesAreNotProgress) {
  for (const char* line : {"", " -> running on 4 threads", " -> Progress: 3/100", "Progress: 3/100, dt = 1 [s], RTS = 2",
                           " -> Progress: 3/100, dt = 1 [s], RTS = 2 and more", " -> Progress: x/100, dt = 1 [s], RTS = 2",
                           " -> Progress: 3/100, dt = nan [s], RTS = 2"})
    EXPECT_FALSE(api::parseProgressLine(line).has_value()) << line;
}

}  // namespace
