#include "simulation/SetupChecks.h"

#include <algorithm>

#include "api/IModel.h"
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

}  // namespace simulation
