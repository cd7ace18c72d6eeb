/*
 * Builds the time plans of a run as ExecutionPlan objects and returns them through their
 * interface.
 */
#include "simulation/Factory.h"

#include "simulation/ExecutionPlan.h"

namespace simulation {

api::IExecutionPlan* Factory::createExecutionPlan(const double& start, const double& increment, const double& end) {
  return new ExecutionPlan(start, increment, end);
}

// With start 0, increment 4 and end 10 the due times are 0, 4, 8 and 10; createExecutionPlan would
// stop at 8.
api::IExecutionPlan* Factory::createOutputPlan(const double& start, const double& increment, const double& end) {
  return new ExecutionPlan(start, increment, end, true);
}

}  // namespace simulation
