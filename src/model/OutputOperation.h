#pragma once
#include <functional>
#include <string>
#include <vector>

namespace model {

// (threshold, column values) -> one value of an output component.
using OutputFunction = std::function<double(double, std::vector<double> const&)>;

// One formula of an output: its XDMF function text ("$k" is column k) and the
// callable that computes it. The text is what a viewer evaluates, without the threshold.
struct OutputOperation {
  std::string expression;
  OutputFunction function;
};

// The formulas the definition tables use. The quotients treat a depth below the
// threshold t (strictly) as dry and give 0 there.
double opColumn0MinusColumn1(double t, std::vector<double> const& x);
double opColumn1MinusColumn0(double t, std::vector<double> const& x);
double opColumn0OverDepth(double t, std::vector<double> const& x);
double opColumn1OverDepth(double t, std::vector<double> const& x);
double opMagnitudeOverDepth(double t, std::vector<double> const& x);
double opReciprocalColumn0(double t, std::vector<double> const& x);

}  // namespace model
