#pragma once
#include <initializer_list>

#include "api/ContentID.h"
#include "api/ICommandFileReader.h"
#include "api/IContent.h"

namespace setup {

// The boundary classification when it is a parent of the content, else the topological one.
api::IContent* effectiveClass(api::IContent* const& content, ContentID boundaryClass);

// Which edges belong to a subset, by column 0 of a class content.
enum class EdgeClass { INTERNAL, WALL, BOUNDARY };

// Stores column `column` of the counter content as the subset's size.
void subsetCount(api::IContent* const& content, api::ICommandFileReader* const& reader, ContentID counter,
                 unsigned int column, bool const& write);
// Lists the member edges in ascending edge number; `classContent` is a parent id, or the
// boundary classification whose effective form (see above) decides.
void subsetEdgesAllMap(api::IContent* const& content, ContentID countContent, ContentID classContent, EdgeClass members,
                       bool const& write);
// Copies the left (and right) cell of each member edge.
void subsetCellsAllMap(api::IContent* const& content, ContentID countContent, ContentID edgesMap, unsigned int columns,
                       bool const& write);
// Copies columns of the boundary classification for each member edge into the content's
// columns in order (type and sign, or the boundary number).
void subsetBoundaryColumns(api::IContent* const& content, ContentID countContent, ContentID edgesMap,
                           ContentID boundaryClass, std::initializer_list<unsigned int> columns, bool const& write);

}  // namespace setup
