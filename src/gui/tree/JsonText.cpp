/*
 * Dumps on one line, replacing invalid UTF-8 instead of throwing.
 */
#include "gui/tree/JsonText.h"

namespace gui {

std::string compactJson(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace gui
