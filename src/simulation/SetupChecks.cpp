/*
 * Holds the loaded setup data and parameters against tables of rules and ends the run at the first
 * value that breaks one. A rule pairs an ID with a predicate and the closing words of the message;
 * checkSetupCodes and checkSetupNumbers fill the tables, and the three functions for int, real and
 * parameter rules walk them. checkSetupStates compares values with the bed elevation of their
 * cell, which a rule on a single value cannot do. checkSetExtents and checkKernelSchedule ask the
 * reader of the run file instead of the declared data. A refusal does not return, so code behind a
 * check may build on it.
 */
#include "simulation/SetupChecks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "api/Codes.h"
#include "api/IData.h"
#include "api/IH5Reader.h"
#include "api/IModel.h"
#include "api/IParameter.h"
#include "api/ISet.h"
#include "frame/BaseException.h"
#include "frame/Check.h"
#include "model/Kernel.h"
#include "simulation/Kessil.h"
#include "simulation/Kessil_op.h"

namespace simulation {

namespace {

using D = model::DataID;
using P = model::ParameterID;

// Ends the run with status 2, as for a declaration that does not fit.
[[noreturn]] void refuse(const std::string& message) { op2::declarationMismatch(message); }

// Calls `check(element, column, value)` for the given columns of every element of the data.
template <typename Value, typename Check>
void forColumns(const Kessil& domain, model::DataID id, int firstColumn, int lastColumn, Check check) {
  // Data without a host array are passed over as well, so a rule has no effect on them.
  const op_dat data = domain.declared().dat(id);
  if (!data || data->set->size == 0 || !data->data) return;
  // Must come before the loop, which reads the host array directly.
  op2::fetchToHost(data);
  // The cast is not checked against the stored type: Value has to be int for int data and real for
  // real data.
  const Value* values = reinterpret_cast<const Value*>(data->data);
  // The last column is clipped to the data: with dim 3, both -1 and 5 give 2. A first column
  // beyond the last one checks nothing.
  const int last = lastColumn < 0 ? data->dim - 1 : std::min(lastColumn, data->dim - 1);
  // Values lie row by row, so element 4, column 1 of data with dim 3 is entry 13. The index is
  // computed as size_t because element times dim can exceed an int.
  for (int e = 0; e < data->set->size; ++e)
    for (int c = firstColumn; c <= last; ++c) check(e, c, values[static_cast<std::size_t>(e) * data->dim + c]);
}

// Takes the set name and the dataset path from the model, so that a rule needs to carry no more
// than the ID and its closing words.
[[noreturn]] void refuseValue(const Kessil& domain, model::DataID id, const std::string& value, int element, int column,
                              const std::string& what) {
  api::IData* component = domain.getModel()->getData(id);
  refuse(torrex::concat("the setup file holds the value ", value, " at element ", element, " of the set ",
                        component->getSet()->getName(), " (", component->getH5Path(), ", column ", column,
                        "), which is ", what));
}

// Comparisons with NaN are false, so this test and the next one refuse NaN too.
bool isPositive(double v) { return v > 0.0; }
bool isNotNegative(double v) { return v >= 0.0; }
bool isFinite(double v) { return std::isfinite(v); }

// Elevations and depths lie within this distance of the datum on any river; larger ones are
// damage, and their squares and products overflow in the kernels.
constexpr double PLAUSIBLE_LENGTH = 1e6;
// The bound counts on both sides and is itself allowed: -1e6 passes, 1000001 does not. NaN fails
// the comparison.
bool isElevation(double v) { return std::fabs(v) <= PLAUSIBLE_LENGTH; }
const char* const NOT_AN_ELEVATION = "not an elevation (more than 1e+06 m from the datum)";

// Builds a rule for one column from a table of valid codes, whose length N comes from the array
// type. The message ends in "not " and the meaning, such as "not a sediment boundary code".
template <std::size_t N>
IntRule codeRule(D data, int column, const std::int32_t (&codes)[N], const char* meaning) {
  // The lambda keeps its own copy of this list, so the rule stays usable after the function has
  // returned.
  const std::vector<int> list(codes, codes + N);
  return IntRule{data, column, column, [list](int, int, int v) { return isOneOf(v, list); },
                 std::string("not ") + meaning};
}

}  // namespace

// Rules run in table order and elements in memory order; the first value refused ends the run, so
// later ones go unreported.
void checkIntRules(const Kessil& domain, const std::vector<IntRule>& rules) {
  for (const IntRule& rule : rules)
    forColumns<int>(domain, rule.data, rule.firstColumn, rule.lastColumn, [&](int e, int c, int value) {
      if (!rule.accepts(e, c, value)) refuseValue(domain, rule.data, std::to_string(value), e, c, rule.what);
    });
}

// Values are widened to double only after being read as real, so one predicate serves both
// precisions and judges what the kernels will see.
void checkRealRules(const Kessil& domain, const std::vector<RealRule>& rules) {
  for (const RealRule& rule : rules)
    forColumns<real>(domain, rule.data, rule.firstColumn, rule.lastColumn, [&](int e, int c, real value) {
      if (!rule.accepts(static_cast<double>(value)))
        refuseValue(domain, rule.data, torrex::concat(value), e, c, rule.what);
    });
}

// The number of a parameter ID is its first slot in the constant blocks; the values of a longer
// parameter follow in consecutive slots.
void checkParameterRules(const Kessil& domain, const std::vector<ParameterRule>& rules) {
  const std::vector<model::ParameterID> parameters = domain.getModel()->getPars();
  for (const ParameterRule& rule : rules) {
    // Has to precede the lookup below: a table may name parameters that this model does not have.
    if (std::find(parameters.begin(), parameters.end(), rule.parameter) == parameters.end()) continue;
    api::IParameter* parameter = domain.getModel()->getParameter(rule.parameter);
    const int slot = static_cast<int>(rule.parameter);
    for (int k = 0; k < parameter->getSize(); ++k) {
      // The type decides which block holds the value, since the same slot number indexes G_INT and
      // G_REAL.
      const double v = parameter->getType() == "int" ? G_INT[slot + k] : static_cast<double>(G_REAL[slot + k]);
      if (!rule.accepts(v))
        refuse(torrex::concat("the setup file holds the value ", v, " for the parameter ", parameter->getH5Path(),
                              ", which is ", rule.what));
    }
  }
}

// A linear search, meant for short code lists; an empty list accepts no value.
bool isOneOf(int value, const std::vector<int>& list) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

void checkSetupCodes(const Kessil& domain) {
  // The update adds or takes each edge flux by the cell's edge sign and picks the momentum
  // slot by it.
  IntRule edgeSigns = codeRule(D::CellsAll_EdgeSign, 0, model::ORIENTATION_SIGNS, "an orientation sign (+1 or -1)");
  // codeRule covers a single column, but a cell has a sign in more than one, so the rule is
  // widened to the last column.
  edgeSigns.lastColumn = -1;
  checkIntRules(domain,
                {
                    codeRule(D::EdgHydBC_HydBType, 0, model::hydbc::VALID, "a hydraulic boundary code"),
                    codeRule(D::EdgHydBC_HydBType, 1, model::ORIENTATION_SIGNS, "an orientation sign (+1 or -1)"),
                    codeRule(D::EdgMorBC_MorBType, 0, model::morbc::VALID, "a sediment boundary code"),
                    codeRule(D::EdgMorBC_MorBType, 1, model::ORIENTATION_SIGNS, "an orientation sign (+1 or -1)"),
                    codeRule(D::ClHydSrc_SinkType, 0, model::source::HYD_VALID, "a hydraulic source code"),
                    codeRule(D::ClMorSrc_SinkType, 0, model::source::MOR_VALID, "a sediment source code"),
                    edgeSigns,
                });
  // Both ends are accepted. The inner lambda copies low and high, because they are gone by the
  // time the rule is applied.
  const auto range = [](std::int32_t low, std::int32_t high) {
    return [=](double v) { return v >= low && v <= high; };
  };
  // The friction test takes the codes from MANNING to BEZZOLA as one unbroken range; a law
  // numbered outside it would be refused until the bounds change.
  checkParameterRules(domain, {
                                  {P::FrictionType, range(model::friction::MANNING, model::friction::BEZZOLA),
                                   "not a friction law code"},
                                  {P::FrictionOn, range(0, 1), "not 0 or 1"},
                                  {P::SafeMode, range(0, 1), "not 0 or 1"},
                              });
}

// The finite test runs over everything before the range tests, so a NaN area is reported as "not a
// finite number" and not as "not above 0".
void checkSetupNumbers(const Kessil& domain) {
  // Every real value the kernels compute with is a number; "never" for the start of the
  // morphology is stored as the largest double, which a single build reads as infinity.
  std::vector<RealRule> finite;
  for (const model::DataID id : domain.getModel()->getDats()) {
    api::IData* data = domain.getModel()->getData(id);
    const std::string type = data->getType();
    // The type test is needed because checkRealRules reads the array as real; int data would be
    // misread.
    if (!data->isSimulationOnly() && (type == "double" || type == "float"))
      finite.push_back({id, 0, -1, isFinite, "not a finite number"});
  }
  checkRealRules(domain, finite);
  std::vector<ParameterRule> numbers;
  for (const model::ParameterID id : domain.getModel()->getPars()) {
    api::IParameter* parameter = domain.getModel()->getParameter(id);
    if (parameter->isSimulationOnly() || parameter->getType() == "int") continue;
    // Infinity has to pass here, so only NaN is refused.
    if (id == P::MorphStart)
      numbers.push_back({id, [](double v) { return !std::isnan(v); }, "not a time"});
    else
      numbers.push_back({id, isFinite, "not a finite number"});
  }
  checkParameterRules(domain, numbers);
  // Divisors of the update and of the time step: the time step divides by the size of both
  // sides of every edge, each side a cell (a boundary edge's second side is its one cell).
  // Elevations within reach of the datum, roughness values that brake the flow.
  checkRealRules(domain, {
                             {D::CellsAll_GeomArea, 0, -1, isPositive, "not above 0"},
                             {D::EdgesAll_GeomLeng, 0, -1, isPositive, "not above 0"},
                             {D::EdgesAll_CharSize, 0, -1, isPositive, "not above 0"},
                             {D::CellsAll_BottomEl, 0, 0, isElevation, NOT_AN_ELEVATION},
                             {D::CellsAll_HydState, 0, 0, isElevation, NOT_AN_ELEVATION},
                             {D::CellsFix_FixBedEl, 0, 0, isElevation, NOT_AN_ELEVATION},
                             {D::CellsAll_Friction, 0, -1, isNotNegative, "below 0"},
                         });
  // MinWaterDepth has two rows so that the message names the bound it broke. The sediment rule
  // reads the fluid density when it is applied, so the constants must be loaded by then. A
  // porosity of 1 would make the divisor 1 - porosity zero in
  // Vandrel::initializeSimulationParameters.
  checkParameterRules(
      domain,
      {
          {P::Gravity, isPositive, "not above 0"},
          {P::CFLnumber, isPositive, "not above 0"},
          {P::DTmax, isPositive, "not above 0"},
          {P::MinWaterDepth, isNotNegative, "below 0"},
          {P::MinWaterDepth, [](double v) { return v <= PLAUSIBLE_LENGTH; }, "not a depth (more than 1e+06 m)"},
          {P::RefBottomEl, isElevation, NOT_AN_ELEVATION},
          {P::FluidDensity, isPositive, "not above 0"},
          {P::SedimentDensity, isPositive, "not above 0"},
          // Grains lighter than the water do not stay on the bed.
          {P::SedimentDensity,
           [](double v) { return v > static_cast<double>(G_REAL[static_cast<int>(P::FluidDensity)]); },
           "not above the fluid density (Parameters/FluidDensity)"},
          {P::BedPorosity, [](double v) { return v >= 0.0 && v < 1.0; }, "not a porosity (0 or more and below 1)"},
      });
}

// Both comparisons use the bed of the same cell and allow equality: with the bed at 412.5, a
// surface at 412.5 is a dry cell, while 412.4 would be a depth of -0.1 and is refused.
void checkSetupStates(const Kessil& domain) {
  const op_dat bed = domain.declared().dat(D::CellsAll_BottomEl);
  // Without a bed there is nothing to compare with, so the fixed bed goes unchecked as well.
  if (!bed || !bed->data || bed->set->size == 0) return;
  // forColumns fetches only the data it walks, so the bed needs its own fetch before z is read.
  op2::fetchToHost(bed);
  const real* z = reinterpret_cast<const real*>(bed->data);
  // A surface below the bed is a negative depth.
  forColumns<real>(domain, D::CellsAll_HydState, 0, 0, [&](int e, int c, real surface) {
    if (surface < z[e])
      refuseValue(domain, D::CellsAll_HydState, torrex::concat(surface), e, c,
                  torrex::concat("below the bed elevation ", z[e], " of the cell (a negative depth)"));
  });
  // The fixed bed is the lowest the bed may erode to.
  const auto cells = domain.declared().maps.find(model::MapID::CellsFix_CellsAll);
  // Fixed-bed elements are numbered in their own set; without the map to the cells their bed
  // cannot be found.
  if (cells == domain.declared().maps.end() || !cells->second || !cells->second->map) return;
  forColumns<real>(domain, D::CellsFix_FixBedEl, 0, 0, [&](int e, int c, real fixed) {
    // One cell per element, so e indexes the map directly: element 3 with map entry 120 is
    // compared with z[120].
    const int cell = cells->second->map[e];
    if (fixed > z[cell])
      refuseValue(domain, D::CellsFix_FixBedEl, torrex::concat(fixed), e, c,
                  torrex::concat("above the bed elevation ", z[cell], " of its cell ", cell));
  });
}

namespace {

// The extents as stored, which the attribute "size" must count; a dataset the reader cannot
// use ends the run as a declaration that does not fit.
std::vector<int> checkedExtents(api::IH5Reader* runFile, const std::string& path) {
  // Only FileError becomes a refusal; other exceptions travel on to the caller.
  try {
    return runFile->readExtents(path);
  } catch (const FileError& e) {
    refuse(torrex::concat("the setup file's dataset ", path, " cannot be used: ", e.what()));
  }
}

// Compares the first extent alone: extents {500, 3} fit a set of 500. A dataset without extents
// counts as 0 rows and fits only an empty set.
void checkRows(api::IH5Reader* runFile, const std::string& path, int setSize, const std::string& setName) {
  const std::vector<int> extents = checkedExtents(runFile, path);
  const int rows = extents.empty() ? 0 : extents[0];
  if (rows != setSize)
    refuse(torrex::concat("the setup file's dataset ", path, " holds ", rows, " rows, but the set ", setName, " has ",
                          setSize, " elements"));
}

}  // namespace

void checkSetExtents(api::IModel* model, api::IH5Reader* runFile) {
  for (const model::DataID id : model->getDats()) {
    api::IData* data = model->getData(id);
    // A dataset absent from the run file is no mismatch at this point.
    if (data->isSimulationOnly() || !runFile->existDataset(data->getH5Path())) continue;
    checkRows(runFile, data->getH5Path(), data->getSet()->getSize(), data->getSet()->getName());
  }
  for (const model::MapID id : model->getMaps()) {
    api::IMap* map = model->getMap(id);
    if (!runFile->existDataset(map->getH5Path())) continue;
    checkRows(runFile, map->getH5Path(), map->getSet()->getSize(), map->getSet()->getName());
  }
  for (const model::ParameterID id : model->getPars()) {
    api::IParameter* parameter = model->getParameter(id);
    const std::string path = parameter->getH5Path();
    if (parameter->isSimulationOnly() || !runFile->existDataset(path)) continue;
    // The product of all extents, so {2, 3} counts 6 values; a scalar has no extents and keeps the
    // 1.
    long long count = 1;
    for (const int e : checkedExtents(runFile, path)) count *= e;
    if (count != parameter->getSize())
      refuse(torrex::concat("the setup file's parameter ", path, " holds ", count, " values instead of ",
                            parameter->getSize()));
  }
}

// Checks the shapes first and reads the times only once they fit.
void checkKernelSchedule(api::IH5Reader* runFile) {
  const std::string& idPath = model::Kernel::kernelPath;
  const std::string& planPath = model::Kernel::kernelTimingPath;
  const std::vector<int> ids = checkedExtents(runFile, idPath);
  if (ids.size() != 2 || ids[0] < 1 || ids[1] < 1)
    refuse(torrex::concat("the setup file's dataset ", idPath, " does not hold rows of kernel ids"));
  const std::vector<int> plans = checkedExtents(runFile, planPath);
  // More plan rows than kernel rows are accepted, fewer are not: 4 rows of ids need at least 4
  // rows of exactly 3 times.
  if (plans.size() != 2 || plans[0] < ids[0] || plans[1] != 3)
    refuse(torrex::concat("the setup file's dataset ", planPath, " does not hold a row of three times for each of the ",
                          ids[0], " rows of ", idPath));
  // Infinite times pass; only NaN is refused.
  for (const auto& row : runFile->readDoubleVecVec(planPath))
    for (const double v : row)
      if (std::isnan(v))
        refuse(torrex::concat("the setup file's dataset ", planPath, " holds ", v, ", but it must hold times"));
}

}  // namespace simulation
