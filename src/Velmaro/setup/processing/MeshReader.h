#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Velmaro/setup/Mesh.h"

namespace setup {

// One E3T record of a 2dm file.
struct ElementDataStruct {
  std::array<std::uint32_t, 3> nodes;
  std::int32_t matid;
  double elevation;    // DBL_MIN when the file gives none
  std::uint64_t line;  // line of the file, for messages
};

// Nodes and elements by ascending id, each id once.
using NodeMap = std::vector<std::pair<std::uint32_t, std::array<double, 3>>>;
using ElementMap = std::vector<std::pair<std::uint32_t, ElementDataStruct>>;
using NodeStringMap = std::map<std::string, std::vector<std::uint32_t>>;

// Reads the cards MESH2D, NUM_MATERIALS_PER_ELEM, E3T, ND and NS of a 2dm file; every
// fault ends the run with a message naming the line.
void read2dm(const std::string& path, NodeMap& nodes, ElementMap& elements, NodeStringMap& nodeStrings);
// Fills an empty mesh: vertices by ascending node id, faces by ascending element id, then
// the nodestrings' edges. Unknown nodes, refused, clockwise and zero-area faces end the run.
void createMesh(MeshVL& mesh, const NodeMap& nodes, const ElementMap& elements, const NodeStringMap& nodeStrings);
// Area, size and centroid of every face, then length, normal and side sizes of every edge.
void initProperties(MeshVL& mesh);
// Warns on standard output about elements whose characteristic size is below a thousandth
// of the median: they force a very small time step on the whole run.
void warnAboutTinyElements(MeshVL& mesh, const ElementMap& elements);

void printVertices(MeshVL& mesh, int n);
void printEdges(MeshVL& mesh, int n);
void printFaces(MeshVL& mesh, int n);
void printNodeStrings(MeshVL& mesh, int n);

}  // namespace setup

namespace api {
class IContent;
}

namespace setup {
// The mesh held by the content's MESHVL parent (a request of that parent).
MeshVL* meshOf(api::IContent* const& content);
}  // namespace setup
