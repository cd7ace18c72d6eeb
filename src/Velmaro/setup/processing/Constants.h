#pragma once
#include <string>

#include "api/ICommandFileReader.h"
#include "api/IContent.h"

namespace setup {

// Reads one number at `path` (the default when absent, not a number, or the path is empty)
// and, when writing, stores it as the content's single value. Computed values pass an
// empty path and themselves as the default.
void processScalarConstantDouble(api::IContent* const& content, api::ICommandFileReader* const& reader,
                                 const std::string& path, const double& def, bool const& write);
void processScalarConstantInt(api::IContent* const& content, api::ICommandFileReader* const& reader,
                              const std::string& path, const int& def, bool const& write);

}  // namespace setup
