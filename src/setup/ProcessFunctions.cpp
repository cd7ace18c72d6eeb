/*
 * Builds the dispatch table from content id to process function by expanding TORREX_CONTENT_LIST,
 * so an id added there also needs a process function defined under its name.
 */
#include "setup/ProcessFunctions.h"

#include "frame/Check.h"

namespace setup {

const std::map<ContentID, ProcessFunction> processFunctionMap = {
#define TORREX_CONTENT_ROW(id, NAME) {ContentID::NAME, process##NAME},
    TORREX_CONTENT_LIST(TORREX_CONTENT_ROW)
#undef TORREX_CONTENT_ROW
};

void contentNotAvailable(api::IContent* const& content, const char* name) {
  TORREX_FAIL("content <", name, "> (id ", idNumber(content->getID()),
              ") is not available in this build; the command file needs it, so no setup file is made");
}

}  // namespace setup
