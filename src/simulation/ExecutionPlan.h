#pragma once
#include "api/IExecutionPlan.h"

namespace simulation {

// Start, increment and end of a recurring action. An increment of 0 makes the action
// due at every step; equal start and end make it due once.
class ExecutionPlan : public api::IExecutionPlan {
 public:
  ExecutionPlan(const double& start, const double& increment, const double& end);

  bool execute(const double& t) override;
  bool execute(const double& t, double& dt) override;
  double getIncrement() override { return m_increment; }

 private:
  double m_start;
  double m_increment;
  double m_end;
  double m_next;
  bool m_everyStep = false;
  bool m_once = false;
  bool m_done = false;
};

}  // namespace simulation
