/*
 * Turns a list of column values into one output value by fixed positions: the depth is column 2
 * minus column 3, so the quotients need four columns.
 */
#include "model/OutputOperation.h"

#include <cmath>

namespace model {

// Values are read with at() so that a short column list raises out_of_range.

double opColumn0MinusColumn1(double, std::vector<double> const& x) { return x.at(0) - x.at(1); }

double opColumn1MinusColumn0(double, std::vector<double> const& x) { return x.at(1) - x.at(0); }

double opColumn0OverDepth(double t, std::vector<double> const& x) {
  double const h = x.at(2) - x.at(3);
  double const q = x.at(0);
  // A t above 0 also keeps the divisor above 0. With q = 2 and depth 5 - 1 = 4 the result is 0.5.
  return t > h ? 0.0 : q / h;
}

double opColumn1OverDepth(double t, std::vector<double> const& x) {
  double const h = x.at(2) - x.at(3);
  double const q = x.at(1);
  return t > h ? 0.0 : q / h;
}

double opMagnitudeOverDepth(double t, std::vector<double> const& x) {
  double const h = x.at(2) - x.at(3);
  double const qx = x.at(0);
  double const qy = x.at(1);
  if (t > h) return 0.0;
  // Values 3 and 4 over depth 2 give 1.5 and 2, so 2.5.
  return std::sqrt((qy / h) * (qy / h) + (qx / h) * (qx / h));
}

double opReciprocalColumn0(double, std::vector<double> const& x) { return 1.0 / x.at(0); }

}  // namespace model
