// The shared steps of the edge subsets: counts, member lists, cell maps, boundary columns.
#include "Velmaro/setup/processing/EdgeSubsets.h"

#include <initializer_list>
#include <vector>

#include "Velmaro/setup/processing/Constants.h"
#include "setup/Parallel.h"

namespace setup {

api::IContent* effectiveClass(api::IContent* const& content, ContentID boundaryClass) {
  if (content->getParents().count(boundaryClass)) return content->getParent(boundaryClass);
  return content->getParent(ContentID::EDGESALL_CLASS_TOPO);
}

void subsetCount(api::IContent* const& content, api::ICommandFileReader* const& reader, ContentID counter,
                 unsigned int column, bool const& write) {
  if (!write) return;
  const int n = content->getParent(counter)->getIntOfArray(0, column);
  processScalarConstantInt(content, reader, "", n, write);
}

void subsetEdgesAllMap(api::IContent* const& content, ContentID countContent, ContentID classContent,
                       EdgeClass members, bool const& write) {
  if (!write) return;
  const int n = content->getParent(countContent)->getIntScalar();
  if (n < 1) return;
  api::IContent* classes = members == EdgeClass::BOUNDARY ? content->getParent(classContent)
                                                          : effectiveClass(content, classContent);
  // One row per edge in every class content; the boundary subsets lack the topological parent.
  const unsigned int count = members == EdgeClass::BOUNDARY
                                 ? classes->getLength()
                                 : content->getParent(ContentID::EDGESALL_CLASS_TOPO)->getLength();
  content->allocate(static_cast<unsigned int>(n));
  unsigned int k = 0;
  for (unsigned int e = 0; e < count; ++e) {
    const int v = classes->getIntOfArray(e, 0);
    const bool member = members == EdgeClass::INTERNAL ? v == 0 : (members == EdgeClass::WALL ? v == 1 : v > 1);
    if (member) content->setIntInVector(k++, static_cast<int>(e));
  }
}

void subsetCellsAllMap(api::IContent* const& content, ContentID countContent, ContentID edgesMap,
                       unsigned int columns, bool const& write) {
  if (!write) return;
  const int n = content->getParent(countContent)->getIntScalar();
  if (n < 1) return;
  api::IContent* members = content->getParent(edgesMap);
  api::IContent* cells = content->getParent(ContentID::EDGESALL_CELLSALL_MAP);
  content->allocate(static_cast<unsigned int>(n));
  parallelFor(static_cast<std::size_t>(n), [&](std::size_t ki) {
    const unsigned int k = static_cast<unsigned int>(ki);
    const unsigned int e = static_cast<unsigned int>(members->getIntOfVector(k));
    for (unsigned int c = 0; c < columns; ++c) content->setIntInArray(k, c, cells->getIntOfArray(e, c));
  });
}

void subsetBoundaryColumns(api::IContent* const& content, ContentID countContent, ContentID edgesMap,
                           ContentID boundaryClass, std::initializer_list<unsigned int> columns, bool const& write) {
  if (!write) return;
  const int n = content->getParent(countContent)->getIntScalar();
  api::IContent* classes = content->getParent(boundaryClass);
  api::IContent* members = content->getParent(edgesMap);
  const std::vector<unsigned int> from(columns);
  content->allocate(static_cast<unsigned int>(n > 0 ? n : 0));
  parallelFor(static_cast<std::size_t>(n > 0 ? n : 0), [&](std::size_t ki) {
    const unsigned int k = static_cast<unsigned int>(ki);
    const unsigned int e = static_cast<unsigned int>(members->getIntOfVector(k));
    for (unsigned int c = 0; c < from.size(); ++c) content->setIntInArray(k, c, classes->getIntOfArray(e, from[c]));
  });
}

}  // namespace setup
