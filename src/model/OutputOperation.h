#pragma once
#include <vector>

#include "api/OutputOperation.h"

namespace model {

// The formulas the definition tables use. The quotients treat a depth below the
// threshold t (strictly) as dry and give 0 there.
double opColumn0MinusColumn1(double t, std::vector<double> const& x);
double opColumn1MinusColumn0(double t, std::vector<double> const& x);
double opColumn0OverDepth(double t, std::vector<double> const& x);
double opColumn1OverDepth(double t, std::vector<double> const& x);
double opMagnitudeOverDepth(double t, std::vector<double> const& x);
double opReciprocalColumn0(double t, std::vector<double> const& x);

}  // namespace model
