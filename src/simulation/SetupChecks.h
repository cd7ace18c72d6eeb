#pragma once
// Values of the setup file that the kernels take as codes, slots, counts, sizes or divisors.
// They are checked once the data are loaded and before the results file is touched: a value
// that breaks its rule ends the run with status 2, as other setup-file mismatches do, naming
// the set, the element and the value. Tables of rules hold what each value must be.
#include <functional>
#include <string>
#include <vector>

#include "api/ModelIDs.h"

namespace api {
class IH5Reader;
class IModel;
}  // namespace api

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

// A rule on some columns of a real dataset, on the values as the build's real type holds them.
struct RealRule {
  model::DataID data;
  int firstColumn;
  int lastColumn;  // inclusive; -1: the last column of the data
  std::function<bool(double value)> accepts;
  std::string what;
};

// A rule on every value of a parameter, as the constant blocks hold it.
struct ParameterRule {
  model::ParameterID parameter;
  std::function<bool(double value)> accepts;
  std::string what;
};

// Apply the rules to the declared data and the constants of the domain; data that the model
// lacks or whose set is empty, and parameters it lacks, are passed over.
void checkIntRules(const Kessil& domain, const std::vector<IntRule>& rules);
void checkRealRules(const Kessil& domain, const std::vector<RealRule>& rules);
void checkParameterRules(const Kessil& domain, const std::vector<ParameterRule>& rules);

// Whether `value` is one of `list`.
bool isOneOf(int value, const std::vector<int>& list);

// Boundary codes and orientation signs, source codes, the cells' edge signs and the code
// parameters.
void checkSetupCodes(const Kessil& domain);

// Finite numbers in every real dataset and parameter, positive areas, lengths and sizes, and
// the parameters the kernels divide by; elevations, depths, densities, porosity and
// roughness within their ranges.
void checkSetupNumbers(const Kessil& domain);

// The initial state of a new run as the setup file holds it: no surface below the bed, no
// fixed bed above it.
void checkSetupStates(const Kessil& domain);

// Before anything is allocated for them: every map and data array of the model that the run
// file holds has one row per element of its set, as the set's size says, every dataset of the
// model holds as many values as its attribute "size" counts, and every parameter its values.
void checkSetExtents(api::IModel* model, api::IH5Reader* runFile);

// The kernel schedule: one plan row of three times for every kernel row.
void checkKernelSchedule(api::IH5Reader* runFile);

}  // namespace simulation
