#pragma once
#include "api/IExecutionPlan.h"

namespace simulation {

// Start, increment and end of a recurring action. An increment of 0 makes the action
// due at every step; equal start and end make it due once. The k-th due time is
// start + k * increment, computed afresh, so that no rounding piles up over a long run;
// an output plan also makes the end time due, and cuts the steps to land on it.
class ExecutionPlan : public api::IExecutionPlan {
 public:
  ExecutionPlan(const double& start, const double& increment, const double& end, bool endIsDue = false);

  bool execute(const double& t) override;
  bool execute(const double& t, double& dt) override;
  double getIncrement() override { return m_increment; }
  Progress getProgress() const override { return {m_count, m_done}; }
  void resume(const Progress& progress) override;
  void resumeAt(const double& t) override;

 private:
  double m_start;
  double m_increment;
  double m_end;
  double m_next;
  double m_count = 0.0;  // due times passed
  bool m_endIsDue;
  bool m_everyStep = false;
  bool m_once = false;
  bool m_done = false;
};

// True when the loop time t has reached `target`: times that the loop meets by
// summing steps may lie a few units of round-off short of it.
bool reached(double t, double target);

}  // namespace simulation
