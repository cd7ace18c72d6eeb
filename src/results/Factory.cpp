/*
 * Puts each export format on the heap and passes the borrowed reader and model through.
 */
#include "results/Factory.h"

#include "results/XdmfFormat.h"

namespace results {

api::IFormat* Factory::createXDMF(api::IResultReader* const& reader, api::IModel* const& model,
                                  const std::string& baseName) {
  return new XdmfFormat(reader, model, baseName);
}

}  // namespace results
