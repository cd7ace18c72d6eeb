#include "simulation/ExecutionPlan.h"

#include <algorithm>
#include <cmath>

namespace simulation {

namespace {
// Relative distance below which two times are the same time: far above the
// round-off of start + k * increment and of t + dt, far below any time step.
constexpr double TIME_TOLERANCE = 1e-12;
// Attempts to find a step whose sum with t rounds onto the target exactly.
constexpr int LANDING_ATTEMPTS = 4;

// Minimum that keeps dt when the candidate is NaN.
void lowerTo(double& dt, double candidate) {
  if (candidate < dt) dt = candidate;
}

// The step from t that ends on target itself, not on a neighbour of it.
double stepOnto(double t, double target) {
  double dt = target - t;
  for (int i = 0; i < LANDING_ATTEMPTS && t + dt != target; ++i)
    dt = std::nextafter(dt, t + dt < target ? HUGE_VAL : -HUGE_VAL);
  return dt;
}
}  // namespace

bool reached(double t, double target) {
  return t >= target - TIME_TOLERANCE * std::max(std::fabs(t), std::fabs(target));
}

ExecutionPlan::ExecutionPlan(const double& start, const double& increment, const double& end, bool endIsDue)
    : m_start(start), m_increment(increment), m_end(end), m_next(start), m_endIsDue(endIsDue) {
  if (start == end)
    m_once = true;
  else if (increment == 0.0)
    m_everyStep = true;
}

bool ExecutionPlan::execute(const double& t) {
  if (m_done) return false;
  if (!reached(t, m_start) || (t > m_end && !reached(m_end, t))) return false;
  if (m_everyStep) return true;
  if (!reached(t, m_next)) return false;
  if (m_once || (m_endIsDue && m_next == m_end)) {
    m_done = true;
    return true;
  }
  // A plan that has fallen behind moves one due time per step until it catches up.
  m_count += 1.0;
  m_next = m_start + m_count * m_increment;
  if (m_endIsDue && reached(m_next, m_end)) m_next = m_end;
  return true;
}

void ExecutionPlan::resume(const Progress& progress) {
  m_count = progress.passed;
  m_done = progress.done;
  m_next = m_start + m_count * m_increment;
  if (m_endIsDue && m_count > 0.0 && reached(m_next, m_end)) m_next = m_end;
}

void ExecutionPlan::resumeAt(const double& t) {
  if (m_once) {
    resume({0.0, !reached(m_start, t)});
    return;
  }
  if (m_everyStep || !(m_increment > 0.0) || reached(m_start, t)) return;
  // The first due time at or after t is the next one: count the due times before it.
  double passed = std::max(0.0, std::ceil((t - m_start) / m_increment));
  while (passed > 0.0 && reached(m_start + (passed - 1.0) * m_increment, t)) passed -= 1.0;
  while (!reached(m_start + passed * m_increment, t)) passed += 1.0;
  resume({passed, false});
}

bool ExecutionPlan::execute(const double& t, double& dt) {
  const bool due = execute(t);
  if (!m_done && m_next > t)
    lowerTo(dt, stepOnto(t, m_next));
  else if (due)
    lowerTo(dt, m_increment);
  return due;
}

}  // namespace simulation
