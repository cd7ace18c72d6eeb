#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "simulation/ExecutionPlan.h"
#include "simulation/Factory.h"

namespace {

std::unique_ptr<api::IExecutionPlan> plan(double start, double increment, double end) {
  return std::unique_ptr<api::IExecutionPlan>(simulation::Factory::createExecutionPlan(start, increment, end));
}

// Times at which a plan fires when asked at each of the given step times.
std::vector<double> firing(api::IExecutionPlan& p, const std::vector<double>& steps) {
  std::vector<double> due;
  for (const double t : steps)
    if (p.execute(t)) due.push_back(t);
  return due;
}

struct PlanCase {
  double start, increment, end;
  std::vector<double> steps;
  std::vector<double> due;
};

TEST(ExecutionPlan, FiresAtItsDueTimes) {
  const std::vector<PlanCase> cases = {
      // every step from the start on
      {0, 0, DBL_MAX, {0, 1, 2, 3}, {0, 1, 2, 3}},
      // once, in the first step
      {0, 0, 0, {0, 1, 2}, {0}},
      // due at 0, 5, 10, ... and never after the end
      {0, 5, 12, {0, 2, 4, 6, 8, 10, 12, 14}, {0, 6, 10}},
      // once at 7: only a step ending exactly on 7 runs it
      {7, 0, 7, {0, 6.5, 7.5}, {}},
      {7, 0, 7, {0, 7, 7}, {7}},
      // a plan behind its due times fires every step until it catches up
      {0, 1, 100, {0, 3.5, 3.6, 3.7, 3.8, 3.9}, {0, 3.5, 3.6, 3.7}},
      // nothing before the start
      {2, 1, 5, {0, 1, 2, 3}, {2, 3}},
  };
  for (const auto& c : cases) {
    auto p = plan(c.start, c.increment, c.end);
    EXPECT_EQ(firing(*p, c.steps), c.due) << "plan (" << c.start << ", " << c.increment << ", " << c.end << ")";
  }
}

TEST(ExecutionPlan, OutputFormClipsTheStepToTheNextDueTime) {
  auto p = plan(0, 5, 10);
  double dt = 1e12;
  EXPECT_TRUE(p->execute(0.0, dt));
  EXPECT_EQ(dt, 5.0);  // at most one interval after an output
  dt = 1e12;
  EXPECT_FALSE(p->execute(3.0, dt));
  EXPECT_EQ(dt, 2.0);  // the next step ends on 5 exactly
  dt = 0.5;
  EXPECT_FALSE(p->execute(3.0, dt));
  EXPECT_EQ(dt, 0.5);  // a smaller step stays
  dt = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(p->execute(5.0, dt));
  EXPECT_TRUE(std::isnan(dt));  // NaN is not replaced by the minimum: the loop reports it
  EXPECT_EQ(p->getIncrement(), 5.0);
}

TEST(ExecutionPlan, DueTimesAreMultiplesOfTheIncrementNotARunningSum) {
  // Ten times 0.1 added up falls short of 1 by one unit of round-off; steps cut
  // by the plan land on k * 0.1 itself.
  auto p = plan(0, 0.1, 100);
  double t = 0.0;
  for (int k = 1; k <= 10; ++k) {
    double dt = 1e12;
    EXPECT_TRUE(p->execute(t, dt)) << k;
    t += dt;
    EXPECT_EQ(t, k * 0.1) << k;
  }
  EXPECT_EQ(t, 1.0);
}

TEST(ExecutionPlan, OutputPlanEndsOnTheEndTimeWhateverTheIncrement) {
  struct OutputCase {
    double start, increment, end;
    std::vector<double> due;  // the times a loop driven by the plan's steps reaches
  };
  const std::vector<OutputCase> cases = {
      {0, 3, 10, {0, 3, 6, 9, 10}},           {0, 5, 10, {0, 5, 10}}, {2, 8, 10, {2, 10}},
      {0, 0.12, 0.36, {0, 0.12, 0.24, 0.36}}, {0, 20, 10, {0, 10}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<api::IExecutionPlan> p(simulation::Factory::createOutputPlan(c.start, c.increment, c.end));
    std::vector<double> due;
    double t = c.start;
    for (int step = 0; step < 100 && t <= c.end; ++step) {
      double dt = 1e12;
      if (p->execute(t, dt)) due.push_back(t);
      if (dt <= 0.0 || dt > 1e11) break;
      t += dt;  // each step ends where the plan cut it
    }
    ASSERT_EQ(due.size(), c.due.size()) << c.start << " " << c.increment << " " << c.end;
    for (std::size_t k = 0; k < due.size(); ++k) EXPECT_NEAR(due[k], c.due[k], 1e-12 * c.end) << k;
    EXPECT_EQ(due.back(), c.end) << "the last step lands on the end time itself";
  }
}

TEST(ExecutionPlan, TimesWithinRoundOffOfEachOtherAreOneTime) {
  EXPECT_TRUE(simulation::reached(1.0, 1.0));
  EXPECT_TRUE(simulation::reached(std::nextafter(1.2, 0.0), 1.2));
  EXPECT_TRUE(simulation::reached(400.0 - 1e-11, 400.0));
  EXPECT_FALSE(simulation::reached(400.0 - 1e-6, 400.0));
  EXPECT_FALSE(simulation::reached(0.0, std::numeric_limits<double>::quiet_NaN()));
}

TEST(ExecutionPlan, NaNCandidateNeverReplacesTheStep) {
  auto p = plan(0, std::numeric_limits<double>::quiet_NaN(), 10);
  double dt = 3.0;
  p->execute(0.0, dt);
  EXPECT_EQ(dt, 3.0);
}

// A continued run takes each plan up at its restart time: with the progress the earlier run
// recorded the plan fires at the very steps it would have fired at; without one, as if it
// had met every due time before the restart in a step of its own.
TEST(ExecutionPlan, AResumedPlanFiresWhereTheUninterruptedPlanFires) {
  struct ResumeCase {
    double start, increment, end;
    std::vector<double> before, after;  // steps up to the restart, and from it on
  };
  const std::vector<ResumeCase> cases = {
      {0, 0, DBL_MAX, {0, 1, 2}, {3, 4}},
      {0, 0, 0, {0, 1, 2}, {3, 4}},  // a once-plan that has fired
      {7, 0, 7, {0, 3}, {6, 7, 8}},  // a once-plan still ahead
      {0, 5, 100, {0, 2, 4, 6, 8}, {10, 12, 15, 17}},
      {60 + 1e-12, 0, DBL_MAX, {0, 30}, {60, 61, 62}},   // from a start after the restart
      {0, 1, 100, {0, 3.5, 3.6}, {3.7, 3.8, 3.9, 4.0}},  // a plan behind its due times
  };
  for (const auto& c : cases) {
    std::vector<double> all = c.before;
    all.insert(all.end(), c.after.begin(), c.after.end());
    auto whole = plan(c.start, c.increment, c.end);
    std::vector<double> expected = firing(*whole, all);
    expected.erase(expected.begin(),
                   std::find_if(expected.begin(), expected.end(), [&](double t) { return t >= c.after.front(); }));
    auto earlier = plan(c.start, c.increment, c.end);
    firing(*earlier, c.before);
    auto resumed = plan(c.start, c.increment, c.end);
    resumed->resume(earlier->getProgress());
    EXPECT_EQ(firing(*resumed, c.after), expected)
        << "plan (" << c.start << ", " << c.increment << ", " << c.end << ")";
    // Without a record only a plan that is not behind its due times goes on the same way.
    if (c.increment == 1) continue;
    auto fresh = plan(c.start, c.increment, c.end);
    fresh->resumeAt(c.after.front());
    EXPECT_EQ(firing(*fresh, c.after), expected) << "resumed at " << c.after.front();
  }
}

TEST(ExecutionPlan, AResumedOutputPlanCutsTheStepsOntoTheSameTimes) {
  // Outputs every 0.1 s from 0, continued at 0.5: the continued plan lands on 6 * 0.1
  // itself, one unit of round-off away from 0.5 + 0.1.
  const double restart = 5 * 0.1;
  std::unique_ptr<api::IExecutionPlan> p(simulation::Factory::createOutputPlan(0.0, 0.1, 1.0));
  p->resumeAt(restart);
  double dt = 1e12;
  EXPECT_TRUE(p->execute(restart, dt));
  EXPECT_EQ(restart + dt, 6 * 0.1);
  EXPECT_NE(6 * 0.1, restart + 0.1);
}

}  // namespace
