#pragma once
#include <string>

#include "api/IFormat.h"
#include "api/IModel.h"
#include "api/IResultReader.h"

namespace results {

// Creates the export formats; the caller owns what it gets.
class Factory {
 public:
  static api::IFormat* createXDMF(api::IResultReader* const& reader, api::IModel* const& model,
                                  const std::string& baseName);
};

}  // namespace results
