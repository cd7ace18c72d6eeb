#pragma once
// The run file is input: every value the kernels use as an index, code, size or divisor is
// checked when the domain is loaded, before the results file is touched. One table of
// dataset -> rule holds what each value must be; a run file that breaks a rule ends the run
// with status 2 and a message naming the dataset, the element and the value.
#include <vector>

#include "api/ModelIDs.h"

namespace api {
class IH5Reader;
class IModel;
}  // namespace api

namespace simulation {

class Kessil;

// What a value must be, as the message says it, and the test of it.
struct ValueRule {
  const char* expected;
  bool (*accepts)(double value);
};

// A rule for one column of a data array, or for all of them (ALL_COLUMNS).
struct DataRule {
  static constexpr int ALL_COLUMNS = -1;
  model::DataID data;
  int column;
  ValueRule rule;
};

// A rule for every value of a parameter.
struct ParameterRule {
  model::ParameterID parameter;
  ValueRule rule;
};

extern const std::vector<DataRule> DATA_RULES;
extern const std::vector<ParameterRule> PARAMETER_RULES;

// Before anything is allocated for them: every map and data array of the model that the run
// file holds has one row per element of its set, as the set's size says, and every dataset
// of the model holds as many values as its attribute "size" counts.
void checkSetExtents(api::IModel* model, api::IH5Reader* runFile);

// The values as the domain loaded them (in the build's real type): the rules of the two
// tables, and a finite number in every real value of the data and parameters.
void checkLoadedValues(const Kessil& domain);

// The kernel schedule: one plan row of three numbers for every kernel row.
void checkKernelSchedule(api::IH5Reader* runFile);

}  // namespace simulation
