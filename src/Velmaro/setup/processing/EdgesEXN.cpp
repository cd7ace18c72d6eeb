// The morphological internal (EXN) and wall edge subsets.
#include "Velmaro/setup/processing/EdgeSubsets.h"
#include "setup/ProcessFunctions.h"

namespace setup {

// Fills the size, edge list and cell map of the internal morphological edges, and the size and
// edge list of the morphological walls. The sizes come from columns 0 and 1 of one counter and
// must be set before the lists, and the internal list before its cell map.
void processNEDG_EXN(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&, bool const& write) {
  subsetCount(content, reader, ContentID::EDGES_MOR_COUNT, 0, write);
}

void processEDGESEXN_EDGESALL_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  // Without a morphological classification the topological class decides, so the internal edges
  // are those off the mesh boundary.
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

}  // namespace setup
