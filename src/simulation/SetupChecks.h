#pragma once
// Values of the setup file that the kernels take as codes, slots or counts. They are
// checked once the data are loaded and before the results file is touched: a value that
// breaks its rule ends the run with status 2, as other setup-file mismatches do, naming the
// set, the element and the value.
#include <functional>
#include <string>
#include <vector>

#include "api/ModelIDs.h"

namespace simulation {

class Kessil;

// A rule on some columns of an int dataset.
struct IntRule {
  model::DataID data;
  int firstColumn;
  int lastColumn;  // inclusive; -1: the last column of the data
  // Whether `value` may stand in column `column` of element `element`.
  std::function<bool(int element, int column, int value)> accepts;
  // What a refused value is not, completing "..., which is <what>".
  std::string what;
};

// Applies the rules to the declared data of the domain; data that the model lacks or whose
// set is empty are passed over.
void checkIntRules(const Kessil& domain, const std::vector<IntRule>& rules);

// Whether `value` is one of `list`.
bool isOneOf(int value, const std::vector<int>& list);

// Boundary codes and orientation signs, source codes.
void checkSetupCodes(const Kessil& domain);

}  // namespace simulation
