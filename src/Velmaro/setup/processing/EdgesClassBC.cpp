// Boundary classification of the edges: the topological class, overridden on the edges of
// every nodestring that carries a boundary of the content's family.
#include <string>

#include "Kessil/setup/parser/DataParser.h"
#include "setup/Parallel.h"
#include "setup/ProcessFunctions.h"

namespace setup {

namespace {

void classifyBoundaryEdges(api::IContent* const& content, api::ICommandFileReader* const& reader,
                           DataParser::Family family, bool const& write) {
  if (!write) return;
  api::IContent* topo = content->getParent(ContentID::EDGESALL_CLASS_TOPO);
  api::IContent* edges = content->getParent(ContentID::NODESTRG_EDGESALL_MAP);
  api::IContent* signs = content->getParent(ContentID::NODESTRG_EDGES_FLIPPED);
  api::IContent* sizes = content->getParent(ContentID::NODESTRG_LISTSIZE);
  api::IContent* keys = content->getParent(ContentID::BC_NAMES);
  api::IContent* info = content->getParent(ContentID::BC_INFO);
  const unsigned int n = topo->getLength();
  content->allocate(n);
  parallelFor(n, [&](std::size_t ei) {
    const unsigned int e = static_cast<unsigned int>(ei);
    content->setIntInArray(e, 0, topo->getIntOfVector(e));
    content->setIntInArray(e, 1, -1);
    content->setIntInArray(e, 2, 1);
  });
  // In boundary order, so that a later boundary overwrites an earlier one on a shared edge.
  for (unsigned int b = 0; b < keys->getLength(); ++b) {
    BoundaryParser parser(reader, keys->getStringOfVector(b));
    if (parser.getFamily() != family) continue;
    std::vector<int> strings = {info->getIntOfArray(b, 1)};
    if (parser.getClass() == "LINKED") strings.push_back(info->getIntOfArray(b, 2));
    // A linked boundary's upstream side carries the odd code, its downstream side the even one.
    int code = info->getIntOfArray(b, 0);
    for (int s : strings) {
      const unsigned int si = static_cast<unsigned int>(s);
      for (unsigned int j = 0; j < static_cast<unsigned int>(sizes->getIntOfVector(si)); ++j) {
        const unsigned int e = static_cast<unsigned int>(edges->getIntOfArray(si, j));
        content->setIntInArray(e, 0, code);
        content->setIntInArray(e, 1, static_cast<int>(b));
        content->setIntInArray(e, 2, signs->getIntOfArray(si, j));
      }
      --code;
    }
  }
}

}  // namespace

void processEDGESALL_CLASS_HYD_BC(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                                  bool const& write) {
  classifyBoundaryEdges(content, reader, DataParser::HYDRAULICS, write);
}

void processEDGESALL_CLASS_MOR_BC(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                                  bool const& write) {
  classifyBoundaryEdges(content, reader, DataParser::MORPHOLOGY, write);
}

}  // namespace setup
