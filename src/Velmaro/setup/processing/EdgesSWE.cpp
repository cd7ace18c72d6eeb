// The hydraulic internal (SWE) and wall edge subsets.
#include "Velmaro/setup/processing/EdgeSubsets.h"
#include "setup/ProcessFunctions.h"

namespace setup {

// Fills the size, edge list and cell map of both the internal hydraulic edges and the hydraulic
// walls. Each group runs through the same chain: its counter column gives the size, the size and
// class codes give the edge list, and the list selects the cells. A step reads the result of the
// one before, so that order must hold.
void processNEDG_SWE(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&, bool const& write) {
  subsetCount(content, reader, ContentID::EDGES_HYD_COUNT, 0, write);
}

void processEDGESSWE_EDGESALL_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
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
  // Walls keep only the left cell, while internal edges above need both neighbours and so copy two
  // columns.
  subsetCellsAllMap(content, ContentID::NEDG_HYD_WALL, ContentID::EDGHYDWL_EDGESALL_MAP, 1, write);
}

}  // namespace setup
