// The morphological boundary edge subset.
#include <iostream>

#include "Velmaro/setup/processing/EdgeSubsets.h"
#include "setup/ProcessFunctions.h"

namespace setup {

// Describes the morphological boundary edges through five contents that build on each other.
// Column 2 of the morphological counter gives the size, a scan for class codes above 1 gives the
// edge list, and the list picks the rows for cells, type with sign, and boundary number. Filling
// them in another order would read a size or list that is not there yet.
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

void processMORBCTYPE(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  subsetBoundaryColumns(content, ContentID::NEDG_MOR_BC, ContentID::EDGMORBC_EDGESALL_MAP,
                        ContentID::EDGESALL_CLASS_MOR_BC, {0, 2}, write);
}

void processEDGMORBC_EDGEDATA_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  // Gives the position of the edge's boundary in the boundary list; where several morphological
  // boundaries share an edge, the last one counts.
  subsetBoundaryColumns(content, ContentID::NEDG_MOR_BC, ContentID::EDGMORBC_EDGESALL_MAP,
                        ContentID::EDGESALL_CLASS_MOR_BC, {1}, write);
}

}  // namespace setup
