/*
 * Decides how a content starts out: an id in TempContentProps gets its name, type and size at
 * once, while any other stays untyped until updateProperties runs.
 */
#include "setup/Factory.h"

#include "frame/Check.h"
#include "setup/Content.h"
#include "setup/ContentTables.h"
#include "setup/Processor.h"

namespace setup {

api::IProcessor* Factory::createProcessor(api::ICommandFileReader* reader,
                                          const std::vector<model::KernelID>& kernels) {
  return new Processor(reader, kernels);
}

api::IContent* Factory::createContent(const ContentID& id) {
  auto d = ContentDescription.find(id);
  TORREX_CHECK(d != ContentDescription.end(), "content description not found for <id=", idNumber(id), ">");
  auto t = TempContentProps.find(id);
  if (t == TempContentProps.end()) return new Content(id, d->second);
  TORREX_CHECK(t->second.type != DataType::NODATA, "trying to assign NODATA type to a content");
  // Only a MESH content may start with size 0; updateProperties refuses zero for every type.
  TORREX_CHECK(t->second.size != 0 || t->second.type == DataType::MESH, "trying to initialize data with zero-size");
  return new Content(id, t->second, d->second);
}

}  // namespace setup
