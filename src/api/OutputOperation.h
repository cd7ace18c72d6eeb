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

}  // namespace model
