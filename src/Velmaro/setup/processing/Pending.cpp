// Contents whose computation this build does not provide yet. A command file that needs one
// of them stops at the validation level with a message naming it. To add a content, delete its
// line here and define its process function in a unit of its own.
#include "Velmaro/setup/processing/InitialStates.h"
#include "frame/Check.h"
#include "setup/ProcessFunctions.h"

namespace setup {

#define TORREX_PENDING(NAME)                                                                            \
  void process##NAME(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const&) { \
    contentNotAvailable(content, #NAME);                                                               \
  }
TORREX_PENDING(NFIXBEDCELLS)
TORREX_PENDING(CELLFRICTION)
TORREX_PENDING(CELLTHETACRT)
TORREX_PENDING(CELLMSEDSIZE)
TORREX_PENDING(CELLFIXBEDEL)
TORREX_PENDING(CELLSFIX_CELLSALL_MAP)
TORREX_PENDING(CELLSFIX_EDGESALL_MAP)
TORREX_PENDING(CELLSFIXINFO)
TORREX_PENDING(CELLSFIXREGIONNAMES)
#undef TORREX_PENDING

void initialHydStateRegionDefined(api::IContent* const&, api::ICommandFileReader* const&, bool&, bool const&) {
  TORREX_FAIL("initial condition type <region_defined> of HYDRAULICS/INITIAL is not available in this build");
}

void initialFromResults(api::IContent* const&, api::ICommandFileReader* const&, const std::string& block, bool&,
                        bool const&) {
  TORREX_FAIL("initial condition type <continue> of ", block, " is not available in this build");
}

}  // namespace setup
