#pragma once
#include "api/IExecutionPlan.h"

namespace simulation {

// Makes the objects of the simulation engine; the caller owns what it returns.
class Factory {
 public:
  static api::IExecutionPlan* createExecutionPlan(const double& start, const double& increment, const double& end);
  // A plan whose end time is due as well, whatever the increment.
  static api::IExecutionPlan* createOutputPlan(const double& start, const double& increment, const double& end);
};

}  // namespace simulation
