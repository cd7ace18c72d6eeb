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

namespace {

using D = model::DataID;

template <std::size_t N>
IntRule codeRule(D data, int column, const std::int32_t (&codes)[N], const char* meaning) {
  const std::vector<int> list(codes, codes + N);
  return IntRule{data, column, column, [list](int, int, int v) { return isOneOf(v, list); },
                 std::string("not ") + meaning};
}

}  // namespace

void checkIntRules(const Kessil& domain, const std::vector<IntRule>& rules) {
  for (const IntRule& rule : rules) {
    const op_dat data = domain.declared().dat(rule.data);
    if (!data || data->set->size == 0 || !data->data) continue;
    const int* values = reinterpret_cast<const int*>(data->data);
    const int last = rule.lastColumn < 0 ? data->dim - 1 : std::min(rule.lastColumn, data->dim - 1);
    for (int e = 0; e < data->set->size; ++e) {
      for (int c = rule.firstColumn; c <= last; ++c) {
        const int value = values[static_cast<std::size_t>(e) * static_cast<std::size_t>(data->dim) + c];
        if (rule.accepts(e, c, value)) continue;
        api::IData* component = domain.getModel()->getData(rule.data);
        op2::detail::fatal(torrex::concat("the setup file holds the value ", value, " at element ", e, " of the set ",
                                          component->getSet()->getName(), " (", component->getH5Path(), ", column ",
                                          c, "), which is ", rule.what));
      }
    }
  }
}

bool isOneOf(int value, const std::vector<int>& list) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

void checkSetupCodes(const Kessil& domain) {
  checkIntRules(domain, {
                            codeRule(D::EdgHydBC_HydBType, 0, model::hydbc::VALID, "a hydraulic boundary code"),
                            codeRule(D::EdgHydBC_HydBType, 1, model::ORIENTATION_SIGNS,
                                     "an orientation sign (+1 or -1)"),
                            codeRule(D::EdgMorBC_MorBType, 0, model::morbc::VALID, "a sediment boundary code"),
                            codeRule(D::EdgMorBC_MorBType, 1, model::ORIENTATION_SIGNS,
                                     "an orientation sign (+1 or -1)"),
                            codeRule(D::ClHydSrc_SinkType, 0, model::source::HYD_VALID, "a hydraulic source code"),
                            codeRule(D::ClMorSrc_SinkType, 0, model::source::MOR_VALID, "a sediment source code"),
                        });
}

}  // namespace simulation
