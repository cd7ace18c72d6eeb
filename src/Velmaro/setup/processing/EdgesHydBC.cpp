// The hydraulic boundary edge subset.
#include <iostream>

#include "Velmaro/setup/processing/EdgeSubsets.h"
#include "setup/ProcessFunctions.h"

namespace setup {

// Fills the contents of the hydraulic boundary edges. The size is column 2 of the hydraulic
// counter, the edge list holds the edges whose class code is above 1, and the cell map, type and
// boundary number are then read at the listed edges. Size and list must therefore be ready before
// the other three.
void processNEDG_HYD_BC(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                        bool const& write) {
  // The test guards the counter read as well as the print; subsetCount checks write only for
  // itself.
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

// Class column 2, the edge sign, becomes column 1 here.
void processHYDBCTYPE(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  subsetBoundaryColumns(content, ContentID::NEDG_HYD_BC, ContentID::EDGHYDBC_EDGESALL_MAP,
                        ContentID::EDGESALL_CLASS_HYD_BC, {0, 2}, write);
}

void processEDGHYDBC_EDGEDATA_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  subsetBoundaryColumns(content, ContentID::NEDG_HYD_BC, ContentID::EDGHYDBC_EDGESALL_MAP,
                        ContentID::EDGESALL_CLASS_HYD_BC, {1}, write);
}

}  // namespace setup
