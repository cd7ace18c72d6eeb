#pragma once
// Checks of integer values of the setup file that the kernels use as slots, counts or codes,
// applied to the loaded data before the results file is touched. A value that breaks its
// rule stops the run with status 2, as other setup-file mismatches do, naming the dataset
// (its set and name), the element, the column and the value.
#include <functional>
#include <string>
#include <vector>

#include "api/ModelIDs.h"

namespace simulation {

class Kessil;

struct IntRule {
  model::DataID data;
  int firstColumn;
  int lastColumn;  // inclusive; -1: the last column of the data
  // Whether `value` may stand in column `column` of element `element`.
  std::function<bool(int element, int column, int value)> accepts;
  // What the value should be, completing "... value V: <expected>".
  std::string expected;
};

// Applies the rules to the declared data of the domain; data that the model lacks or whose
// set is empty are passed over.
void checkIntRules(const Kessil& domain, const std::vector<IntRule>& rules);

// Whether `value` is one of `list`.
bool isOneOf(int value, const std::vector<int>& list);

// Boundary codes, orientation signs and source codes: each value must come from its code table.
void checkSetupCodes(const Kessil& domain);

}  // namespace simulation
