// Channels with inflow and outflow through the shipped setup and simulation: a hump of
// sand migrating at its characteristic speed with the sediment volume kept.
#include <gtest/gtest.h>

#include <cmath>

#include "morphology/ExnerHump.h"

namespace {

using namespace morphtest;

TEST(ExnerHump, CrestMovesAtTheCharacteristicSpeedAndSedimentIsConserved) {
  // The benchmark runs A = 0.001 for 20,000 s; ten times the rate for a tenth of the time
  // moves the hump as far.
  ExnerHump hump;
  hump.coefficient = 0.01;
  hump.end = 2000.0;
  testing::internal::CaptureStdout();
  const ExnerFigures f = hump.run();
  testing::internal::GetCapturedStdout();
  ASSERT_GT(f.steps, 0) << "the setup program failed";
  EXPECT_NEAR(f.expectedShift, 15.24, 0.01);
  EXPECT_NEAR(f.crestShift, f.expectedShift, 0.1 * f.expectedShift);
  EXPECT_LT(f.volumeError, 1e-10);
  // Sediment enters at the capacity of the undisturbed flow, and as much leaves.
  EXPECT_NEAR(f.entered, f.feed, 0.01 * f.feed);
  EXPECT_NEAR(f.left, f.feed, 0.01 * f.feed);
}

}  // namespace
