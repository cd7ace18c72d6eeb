/*
 * Compares a run file's stored extents, and the values loaded from it, with what the kernels need,
 * and ends the run at the first mismatch. The extent checks ask the reader. The value checks read
 * the declared arrays and the global blocks G_REAL and G_INT, so they need a domain that is
 * already loaded. Each value is widened to double before a ValueRule tests it, so one set of rules
 * serves int, single and double data. The checks return nothing: coming back means that they
 * passed.
 */
#include "simulation/LoadChecks.h"

#include <cmath>
#include <string>

#include "api/Codes.h"
#include "api/IH5Reader.h"
#include "api/IModel.h"
#include "frame/BaseException.h"
#include "frame/Check.h"
#include "model/Kernel.h"
#include "op2/op2.h"
#include "simulation/Kessil.h"
#include "simulation/Kessil_op.h"

namespace simulation {

namespace {

using D = model::DataID;
using P = model::ParameterID;

// A NaN makes each of these comparisons false, so the sign, bound, switch and law tests refuse it
// unaided. Infinity does pass the two lower bounds; for data arrays the separate finite test
// catches it.
bool isSign(double v) { return v == 1.0 || v == -1.0; }
bool isPositive(double v) { return v > 0.0; }
bool isNotNegative(double v) { return v >= 0.0; }
bool isSwitch(double v) { return v == 0.0 || v == 1.0; }
bool isFrictionLaw(double v) { return v >= model::friction::MANNING && v <= model::friction::BEZZOLA; }
bool isNotNaN(double v) { return !std::isnan(v); }

const ValueRule SIGN = {"-1 or +1", isSign};
const ValueRule POSITIVE = {"above 0", isPositive};
const ValueRule NOT_NEGATIVE = {"0 or above", isNotNegative};
const ValueRule SWITCH = {"0 or 1", isSwitch};
const ValueRule FRICTION_LAW = {"a friction law code from 1 to 4", isFrictionLaw};
const ValueRule FINITE = {"a finite number", [](double v) { return std::isfinite(v); }};
// "Never" is stored as the largest number, which the single builds read as infinity.
const ValueRule TIME_OR_NEVER = {"a time", isNotNaN};

// Exits with status 2, like the loop library for a declaration that does not fit.
[[noreturn]] void refuse(const std::string& message) { op2::detail::fatal(message); }

std::string numberText(double v) { return torrex::concat(v); }

// Real values of one element as doubles; ints as they are.
double valueAt(const op_dat data, int element, int column) {
  // Rows lie one after another with dim values each: with dim 3, column 1 of element 2 is at index
  // 7. The cast comes first so that the product is not formed in int.
  const std::size_t i = static_cast<std::size_t>(element) * data->dim + column;
  switch (data->typeCode) {
    case op2::detail::TYPE_DOUBLE: return reinterpret_cast<const double*>(data->data)[i];
    case op2::detail::TYPE_FLOAT: return reinterpret_cast<const float*>(data->data)[i];
    // Any type other than the two real ones is read as int, which a double holds exactly.
    default: return reinterpret_cast<const int*>(data->data)[i];
  }
}

void checkData(const op_dat data, const std::string& path, const std::string& set, int column, const ValueRule& rule) {
  for (int e = 0; e < data->set->size; ++e) {
    for (int c = 0; c < data->dim; ++c) {
      if (column != DataRule::ALL_COLUMNS && c != column) continue;
      const double v = valueAt(data, e, c);
      if (!rule.accepts(v))
        refuse(torrex::concat("data ", path, " holds ", numberText(v), " for element ", e, " of set ", set, " (value ",
                              c, " of ", data->dim, "), but it must be ", rule.expected));
    }
  }
}

// A parameter of several values fills consecutive slots from its id on: id 5 with size 3 reads
// slots 5, 6 and 7, in G_INT or G_REAL as its type says. Both blocks must be filled before this
// runs.
void checkParameter(api::IParameter* parameter, const ValueRule& rule) {
  const int slot = static_cast<int>(parameter->getID());
  const bool integer = parameter->getType() == "int";
  for (int k = 0; k < parameter->getSize(); ++k) {
    const double v = integer ? G_INT[slot + k] : static_cast<double>(G_REAL[slot + k]);
    if (!rule.accepts(v))
      refuse(torrex::concat("the runfile's parameter ", parameter->getH5Path(), " is ", numberText(v),
                            ", but it must be ", rule.expected));
  }
}

bool hasRule(P id) {
  for (const ParameterRule& row : PARAMETER_RULES)
    if (row.parameter == id) return true;
  return false;
}

// The extents as stored, which the attribute "size" must count; a dataset the reader cannot
// use ends the run as a declaration that does not fit.
std::vector<int> checkedExtents(api::IH5Reader* runFile, const std::string& path) {
  // Gives the reader's FileError the same exit as a broken rule; other exceptions pass through.
  // refuse() does not return, so nothing has to be returned after the catch.
  try {
    return runFile->readExtents(path);
  } catch (const FileError& e) {
    refuse(torrex::concat("the runfile's dataset ", path, " cannot be used: ", e.what()));
  }
}

void checkRows(api::IH5Reader* runFile, const std::string& path, int setSize, const std::string& setName) {
  const std::vector<int> extents = checkedExtents(runFile, path);
  // No extents count as 0 rows, which fits only an empty set.
  const int rows = extents.empty() ? 0 : extents[0];
  if (rows != setSize)
    refuse(torrex::concat("the runfile's dataset ", path, " holds ", rows, " rows, but set ", setName, " has ", setSize,
                          " elements"));
}

}  // namespace

// A dataset may have several rows here and each is applied: EdgesAll_CharSize has one per column,
// as its two sides have different lower bounds.
const std::vector<DataRule> DATA_RULES = {
    // The update adds or takes each edge flux by this sign and picks the momentum slot by it.
    {D::CellsAll_EdgeSign, DataRule::ALL_COLUMNS, SIGN},
    // Divisors of the update and of the time step; the right side of a boundary edge is 0.
    {D::CellsAll_GeomArea, DataRule::ALL_COLUMNS, POSITIVE},
    {D::EdgesAll_GeomLeng, DataRule::ALL_COLUMNS, POSITIVE},
    {D::EdgesAll_CharSize, 0, POSITIVE},
    {D::EdgesAll_CharSize, 1, NOT_NEGATIVE},
};

// A row here replaces the general finite test for its parameter, so the rule must state the whole
// demand on the value.
const std::vector<ParameterRule> PARAMETER_RULES = {
    {P::Gravity, POSITIVE},        {P::CFLnumber, POSITIVE},    {P::DTmax, POSITIVE},
    {P::MinWaterDepth, NOT_NEGATIVE}, {P::FrictionOn, SWITCH}, {P::FrictionType, FRICTION_LAW},
    {P::SafeMode, SWITCH},         {P::MorphStart, TIME_OR_NEVER},
};

void checkSetExtents(api::IModel* model, api::IH5Reader* runFile) {
  for (const model::DataID id : model->getDats()) {
    api::IData* data = model->getData(id);
    // An absent dataset is passed over, not refused, so this pass vouches only for the shape of
    // what the file holds.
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
    // The product starts at 1, so no extents mean one value, whereas checkRows takes them as 0
    // rows. Extents 2 and 3 give 6, and a zero extent gives 0.
    long long count = 1;
    for (const int e : checkedExtents(runFile, path)) count *= e;
    if (count != parameter->getSize())
      refuse(torrex::concat("the runfile's parameter ", path, " holds ", count, " values instead of ",
                            parameter->getSize()));
  }
}

void checkLoadedValues(const Kessil& domain) {
  api::IModel* model = domain.getModel();
  for (const model::DataID id : model->getDats()) {
    const op_dat data = domain.dat(id);
    if (!data || model->getData(id)->isSimulationOnly()) continue;
    const std::string path = model->getData(id)->getH5Path();
    const std::string set = model->getData(id)->getSet()->getName();
    // Needed beside the table's rules because infinity would satisfy "above 0". Int arrays cannot
    // hold NaN or infinity and skip it.
    if (data->typeCode != op2::detail::TYPE_INT) checkData(data, path, set, DataRule::ALL_COLUMNS, FINITE);
    for (const DataRule& row : DATA_RULES)
      if (row.data == id) checkData(data, path, set, row.column, row.rule);
  }
  for (const model::ParameterID id : model->getPars()) {
    api::IParameter* parameter = model->getParameter(id);
    if (parameter->isSimulationOnly()) continue;
    // The finite test would refuse a MorphStart of "never" in a single build, where it is
    // infinity, so parameters with a rule of their own are left out.
    if (parameter->getType() != "int" && !hasRule(id)) checkParameter(parameter, FINITE);
    for (const ParameterRule& row : PARAMETER_RULES)
      if (row.parameter == id) checkParameter(parameter, row.rule);
  }
}

void checkKernelSchedule(api::IH5Reader* runFile) {
  const std::vector<int> ids = checkedExtents(runFile, model::Kernel::kernelPath);
  if (ids.size() != 2 || ids[0] < 1 || ids[1] < 1)
    refuse(torrex::concat("the runfile's dataset ", model::Kernel::kernelPath, " does not hold rows of kernel ids"));
  const std::vector<int> plans = checkedExtents(runFile, model::Kernel::kernelTimingPath);
  // Spare plan rows are accepted, missing ones are not: 4 rows of ids go with 4 or 6 plan rows,
  // but not with 3.
  if (plans.size() != 2 || plans[0] < ids[0] || plans[1] != 3)
    refuse(torrex::concat("the runfile's dataset ", model::Kernel::kernelTimingPath, " does not hold a row of three "
                          "times for each of the ", ids[0], " rows of ", model::Kernel::kernelPath));
  // The values are read only after the shape is known to fit. Infinity passes, as only NaN is
  // refused.
  for (const auto& row : runFile->readDoubleVecVec(model::Kernel::kernelTimingPath))
    for (const double v : row)
      if (std::isnan(v))
        refuse(torrex::concat("the runfile's dataset ", model::Kernel::kernelTimingPath, " holds ", numberText(v),
                              ", but it must hold times"));
}

}  // namespace simulation
