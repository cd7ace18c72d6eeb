// The edge subsets: their shared steps (counts, member lists, cell maps, boundary columns)
// and the contents of the hydraulic and morphological internal, wall and boundary subsets.
#include "Velmaro/setup/processing/EdgeSubsets.h"

#include <initializer_list>
#include <iostream>
#include <vector>

#include "Velmaro/setup/processing/Constants.h"
#include "setup/Parallel.h"
#include "setup/ProcessFunctions.h"

namespace setup {

// Splits the mesh edges, separately for the hydraulic and the morphological family, into internal,
// wall and boundary subsets and fills the contents that describe them. Data flows in a fixed
// order: a three-column counter gives the subset's size, size and class codes give its list of
// edge numbers, and that list selects the rows for cell maps and boundary columns. Row k therefore
// means the same edge in the contents of one subset. Internal and wall edges fall back to the
// topological class when the boundary classification is not a parent. Nothing is stored while
// write is false.
api::IContent* effectiveClass(api::IContent* const& content, ContentID boundaryClass) {
  if (content->getParents().count(boundaryClass)) return content->getParent(boundaryClass);
  return content->getParent(ContentID::EDGESALL_CLASS_TOPO);
}

// Reads one entry of the counter's single row, where countEdges puts internal edges in column 0,
// walls in column 1 and boundaries in column 2. The counter must already be filled.
void subsetCount(api::IContent* const& content, api::ICommandFileReader* const& reader, ContentID counter,
                 unsigned int column, bool const& write) {
  if (!write) return;
  const int n = content->getParent(counter)->getIntOfArray(0, column);
  processScalarConstantInt(content, reader, "", n, write);
}

void subsetEdgesAllMap(api::IContent* const& content, ContentID countContent, ContentID classContent, EdgeClass members,
                       bool const& write) {
  if (!write) return;
  const int n = content->getParent(countContent)->getIntScalar();
  // An empty subset leaves the content unallocated, so readers must test the count before touching
  // the list.
  if (n < 1) return;
  // Topological codes are only 0 and 1, so they could never yield a boundary edge; the boundary
  // list therefore reads the classification itself, with no fallback.
  api::IContent* classes =
      members == EdgeClass::BOUNDARY ? content->getParent(classContent) : effectiveClass(content, classContent);
  // One row per edge in every class content; the boundary subsets lack the topological parent.
  const unsigned int count = members == EdgeClass::BOUNDARY
                                 ? classes->getLength()
                                 : content->getParent(ContentID::EDGESALL_CLASS_TOPO)->getLength();
  // The size comes from the counter, while the rows come from a fresh scan below. Both must use
  // the same class codes, or the kept edges would not match the n allocated rows.
  content->allocate(static_cast<unsigned int>(n));
  // Column 0 decides membership: 0 is internal, 1 wall and anything above 1 boundary. With codes
  // 0, 1, 0, 3 for edges 0 to 3, the internal list is 0, 2, the wall list is 1 and the boundary
  // list is 3.
  auto member = [&](std::size_t e) {
    const int v = classes->getIntOfArray(static_cast<unsigned int>(e), 0);
    return members == EdgeClass::INTERNAL ? v == 0 : (members == EdgeClass::WALL ? v == 1 : v > 1);
  };
  emitKept(count, countKept(count, member), member, [&](std::size_t k, std::size_t e) {
    content->setIntInVector(static_cast<unsigned int>(k), static_cast<int>(e));
  });
}

// Uses the subset's edge list as an index into the map of all edges. If row 0 lists edge 6 and
// edge 6 has cells 4 and 9, two columns give 4, 9 in row 0, while one column keeps only the left
// cell 4.
void subsetCellsAllMap(api::IContent* const& content, ContentID countContent, ContentID edgesMap, unsigned int columns,
                       bool const& write) {
  if (!write) return;
  const int n = content->getParent(countContent)->getIntScalar();
  // Returning here also avoids reading the edge list, which subsetEdgesAllMap leaves unallocated
  // for an empty subset.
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
  // An initializer_list has no index operator, so the source columns are copied into a vector;
  // position c is the target column and from[c] the source column. A class row 3, 5, 1 gives 3, 1
  // for columns {0, 2} and 5 for {1}.
  const std::vector<unsigned int> from(columns);
  // Unlike in the two maps above, an empty subset is still allocated, with zero rows. The clamp
  // keeps a negative count from turning into a huge unsigned size.
  content->allocate(static_cast<unsigned int>(n > 0 ? n : 0));
  parallelFor(static_cast<std::size_t>(n > 0 ? n : 0), [&](std::size_t ki) {
    const unsigned int k = static_cast<unsigned int>(ki);
    const unsigned int e = static_cast<unsigned int>(members->getIntOfVector(k));
    for (unsigned int c = 0; c < from.size(); ++c) content->setIntInArray(k, c, classes->getIntOfArray(e, from[c]));
  });
}

// ---------------------------------------------------------------- hydraulic internal (SWE) and wall edges

void processNEDG_SWE(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&, bool const& write) {
  subsetCount(content, reader, ContentID::EDGES_HYD_COUNT, 0, write);
}

void processEDGESSWE_EDGESALL_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  // Without a hydraulic classification, these are simply the edges that are not on the mesh
  // boundary.
  subsetEdgesAllMap(content, ContentID::NEDG_SWE, ContentID::EDGESALL_CLASS_HYD_BC, EdgeClass::INTERNAL, write);
}

void processEDGESSWE_CELLSALL_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  subsetCellsAllMap(content, ContentID::NEDG_SWE, ContentID::EDGESSWE_EDGESALL_MAP, 2, write);
}

void processNEDG_HYD_WALL(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                          bool const& write) {
  subsetCount(content, reader, ContentID::EDGES_HYD_COUNT, 1, write);
}

void processEDGHYDWL_EDGESALL_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  subsetEdgesAllMap(content, ContentID::NEDG_HYD_WALL, ContentID::EDGESALL_CLASS_HYD_BC, EdgeClass::WALL, write);
}

void processEDGHYDWL_CELLSALL_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  // One column is enough for an edge on the mesh boundary, because the edge-to-cell map repeats
  // its single neighbour on both sides.
  subsetCellsAllMap(content, ContentID::NEDG_HYD_WALL, ContentID::EDGHYDWL_EDGESALL_MAP, 1, write);
}

// ---------------------------------------------------------------- morphological internal (EXN) and wall edges

void processNEDG_EXN(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&, bool const& write) {
  subsetCount(content, reader, ContentID::EDGES_MOR_COUNT, 0, write);
}

void processEDGESEXN_EDGESALL_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  subsetEdgesAllMap(content, ContentID::NEDG_EXN, ContentID::EDGESALL_CLASS_MOR_BC, EdgeClass::INTERNAL, write);
}

void processEDGESEXN_CELLSALL_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  subsetCellsAllMap(content, ContentID::NEDG_EXN, ContentID::EDGESEXN_EDGESALL_MAP, 2, write);
}

void processNEDG_MOR_WALL(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                          bool const& write) {
  subsetCount(content, reader, ContentID::EDGES_MOR_COUNT, 1, write);
}

void processEDGMORWL_EDGESALL_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  subsetEdgesAllMap(content, ContentID::NEDG_MOR_WALL, ContentID::EDGESALL_CLASS_MOR_BC, EdgeClass::WALL, write);
}

// ---------------------------------------------------------------- hydraulic boundary edges

void processNEDG_HYD_BC(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                        bool const& write) {
  // subsetCount checks write only for itself, so this print needs its own test before it reads the
  // counter.
  if (write)
    std::cout << " -> Number of Hydraulic Boundary Conditions: "
              << content->getParent(ContentID::EDGES_HYD_COUNT)->getIntOfArray(0, 2) << std::endl;
  subsetCount(content, reader, ContentID::EDGES_HYD_COUNT, 2, write);
}

void processEDGHYDBC_EDGESALL_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  subsetEdgesAllMap(content, ContentID::NEDG_HYD_BC, ContentID::EDGESALL_CLASS_HYD_BC, EdgeClass::BOUNDARY, write);
}

void processEDGHYDBC_CELLSALL_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  subsetCellsAllMap(content, ContentID::NEDG_HYD_BC, ContentID::EDGHYDBC_EDGESALL_MAP, 2, write);
}

void processHYDBCTYPE(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  subsetBoundaryColumns(content, ContentID::NEDG_HYD_BC, ContentID::EDGHYDBC_EDGESALL_MAP,
                        ContentID::EDGESALL_CLASS_HYD_BC, {0, 2}, write);
}

// Class column 1 holds the position of the boundary in the boundary list, so each edge can find
// its boundary's data.
void processEDGHYDBC_EDGEDATA_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  subsetBoundaryColumns(content, ContentID::NEDG_HYD_BC, ContentID::EDGHYDBC_EDGESALL_MAP,
                        ContentID::EDGESALL_CLASS_HYD_BC, {1}, write);
}

// ---------------------------------------------------------------- morphological boundary edges

void processNEDG_MOR_BC(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                        bool const& write) {
  if (write)
    std::cout << " -> Number of Morphology Boundary Conditions: "
              << content->getParent(ContentID::EDGES_MOR_COUNT)->getIntOfArray(0, 2) << std::endl;
  subsetCount(content, reader, ContentID::EDGES_MOR_COUNT, 2, write);
}

void processEDGMORBC_EDGESALL_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  subsetEdgesAllMap(content, ContentID::NEDG_MOR_BC, ContentID::EDGESALL_CLASS_MOR_BC, EdgeClass::BOUNDARY, write);
}

void processEDGMORBC_CELLSALL_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  subsetCellsAllMap(content, ContentID::NEDG_MOR_BC, ContentID::EDGMORBC_EDGESALL_MAP, 2, write);
}

// Same layout as processHYDBCTYPE, code then sign, but the rows follow the morphological edge
// list.
void processMORBCTYPE(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  subsetBoundaryColumns(content, ContentID::NEDG_MOR_BC, ContentID::EDGMORBC_EDGESALL_MAP,
                        ContentID::EDGESALL_CLASS_MOR_BC, {0, 2}, write);
}

void processEDGMORBC_EDGEDATA_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  subsetBoundaryColumns(content, ContentID::NEDG_MOR_BC, ContentID::EDGMORBC_EDGESALL_MAP,
                        ContentID::EDGESALL_CLASS_MOR_BC, {1}, write);
}

}  // namespace setup
