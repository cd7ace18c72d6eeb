#pragma once
#include <string>

#include "api/ICommandFileReader.h"
#include "api/IContent.h"

namespace setup {

// Initial-state variants that live in their own units. Each is called at both levels with
// the content of CELLHYDSTATE or CELLBOTTOMEL; the rows are already allocated when writing.

// HYDRAULICS/INITIAL type "region_defined".
void initialHydStateRegionDefined(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                                  bool const& write);
// Type "continue" of HYDRAULICS/INITIAL or MORPHOLOGY/INITIAL (`block`): values from a results file.
void initialFromResults(api::IContent* const& content, api::ICommandFileReader* const& reader, const std::string& block,
                        bool& valid, bool const& write);
// The results file that a "continue" block names: ".h5" is appended only where the name
// does not end with it.
std::string restartFileName(const std::string& file);

}  // namespace setup
