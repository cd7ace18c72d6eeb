#pragma once

namespace api {

// Decides at which loop times a recurring action of the time loop is due.
class IExecutionPlan {
 public:
  virtual ~IExecutionPlan() = default;

  // True when the action is due at time t.
  virtual bool execute(const double& t) = 0;
  // As execute(t); also lowers dt so that the next due time is met exactly.
  virtual bool execute(const double& t, double& dt) = 0;
  virtual double getIncrement() = 0;
};

}  // namespace api
