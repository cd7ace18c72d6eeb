#pragma once

namespace api {

// Decides at which loop times a recurring action of the time loop is due.
class IExecutionPlan {
 public:
  // How far a plan has come: the due times it has passed, and whether a once-plan has
  // fired. A continued run takes its plans up where the earlier run left them.
  struct Progress {
    double passed = 0.0;
    bool done = false;
  };

  virtual ~IExecutionPlan() = default;

  // True when the action is due at time t.
  virtual bool execute(const double& t) = 0;
  // As execute(t); also lowers dt so that the next due time is met exactly.
  virtual bool execute(const double& t, double& dt) = 0;
  virtual double getIncrement() = 0;
  virtual Progress getProgress() const = 0;
  virtual void resume(const Progress& progress) = 0;
  // The progress of a run that has met every due time before t, each in its own step.
  virtual void resumeAt(const double& t) = 0;
};

}  // namespace api
