#include "simulation/ExecutionPlan.h"

namespace simulation {

namespace {
// Minimum that keeps dt when the candidate is NaN.
void lowerTo(double& dt, double candidate) {
  if (candidate < dt) dt = candidate;
}
}  // namespace

ExecutionPlan::ExecutionPlan(const double& start, const double& increment, const double& end)
    : m_start(start), m_increment(increment), m_end(end), m_next(start) {
  if (start == end)
    m_once = true;
  else if (increment == 0.0)
    m_everyStep = true;
}

bool ExecutionPlan::execute(const double& t) {
  if (m_done) return false;
  if (t < m_start || t > m_end) return false;
  if (m_everyStep) return true;
  if (t < m_next) return false;
  if (m_once) {
    m_done = true;
    return true;
  }
  // A plan that has fallen behind moves one increment per step until it catches up.
  m_next += m_increment;
  return true;
}

bool ExecutionPlan::execute(const double& t, double& dt) {
  const bool due = execute(t);
  if (due)
    lowerTo(dt, m_increment);
  else
    lowerTo(dt, m_next - t);
  return due;
}

}  // namespace simulation
