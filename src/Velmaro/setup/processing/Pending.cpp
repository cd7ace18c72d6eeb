// Contents whose computation this build does not provide yet. A command file that needs one
// of them stops at the validation level with a message naming it. To add a content, delete its
// line here and define its process function in a unit of its own.
#include "Velmaro/setup/processing/InitialStates.h"
#include "frame/Check.h"
#include "setup/ProcessFunctions.h"

namespace setup {

#define TORREX_PENDING(NAME)                                                                               \
  void process##NAME(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const&) { \
    contentNotAvailable(content, #NAME);                                                                   \
  }
#undef TORREX_PENDING

}  // namespace setup
