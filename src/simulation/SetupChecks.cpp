#include "simulation/SetupChecks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "api/Codes.h"
#include "api/IData.h"
#include "api/IModel.h"
#include "api/ISet.h"
#include "frame/Check.h"
#include "simulation/Kessil.h"

namespace simulation {

void checkIntRules(const Kessil& domain, const std::vector<IntRule>& rules) {
  for (const IntRule& rule : rules) {
    const op_dat data = domain.dat(rule.data);
    if (!data || data->set->size == 0 || !data->data) continue;
    const int* values = reinterpret_cast<const int*>(data->data);
    const int last = rule.lastColumn < 0 ? data->dim - 1 : std::min(rule.lastColumn, data->dim - 1);
    for (int e = 0; e < data->set->size; ++e) {
      for (int c = rule.firstColumn; c <= last; ++c) {
        const int v = values[static_cast<std::size_t>(e) * static_cast<std::size_t>(data->dim) + c];
        if (!rule.accepts(e, c, v))
          op2::detail::fatal(torrex::concat("setup file: ", domain.getModel()->getData(rule.data)->getH5Path(),
                                            ", element ", e, ", column ", c, ", value ", v, ": ", rule.expected));
      }
    }
  }
}

bool isOneOf(int value, const std::vector<int>& list) {
  return std::find(list.begin(), list.end(), value) != list.end();
}



namespace {

using D = model::DataID;

// One column of an int dataset whose values must come from a code table.
struct CodeRule {
  D data;
  int column;
  const std::int32_t* codes;
  std::size_t count;
  const char* meaning;
};

template <std::size_t N>
constexpr CodeRule rule(D data, int column, const std::int32_t (&codes)[N], const char* meaning) {
  return CodeRule{data, column, codes, N, meaning};
}

const CodeRule CODE_RULES[] = {
    rule(D::EdgHydBC_HydBType, 0, model::hydbc::VALID, "a hydraulic boundary code"),
    rule(D::EdgHydBC_HydBType, 1, model::ORIENTATION_SIGNS, "an orientation sign (+1 or -1)"),
    rule(D::EdgMorBC_MorBType, 0, model::morbc::VALID, "a sediment boundary code"),
    rule(D::EdgMorBC_MorBType, 1, model::ORIENTATION_SIGNS, "an orientation sign (+1 or -1)"),
    rule(D::ClHydSrc_SinkType, 0, model::source::HYD_VALID, "a hydraulic source code"),
    rule(D::ClMorSrc_SinkType, 0, model::source::MOR_VALID, "a sediment source code"),
};

bool allowed(const CodeRule& r, std::int32_t value) {
  for (std::size_t i = 0; i < r.count; ++i)
    if (r.codes[i] == value) return true;
  return false;
}

}  // namespace

void checkSetupCodes(const Kessil& domain) {
  for (const CodeRule& r : CODE_RULES) {
    const op_dat data = domain.dat(r.data);
    if (!data || data->set->size == 0) continue;
    const int* values = reinterpret_cast<const int*>(data->data);
    for (int e = 0; e < data->set->size; ++e) {
      const int value = values[static_cast<std::size_t>(e) * data->dim + r.column];
      if (allowed(r, value)) continue;
      api::IData* component = domain.getModel()->getData(r.data);
      op2::detail::fatal(torrex::concat("the setup file holds the value ", value, " at element ", e, " of the set ",
                                        component->getSet()->getName(), " (", component->getH5Path(), ", column ",
                                        r.column, "), which is not ", r.meaning));
    }
  }
}

}  // namespace simulation
