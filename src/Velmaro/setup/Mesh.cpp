/*
 * Appends mesh edges to named nodestrings, edge index and direction sign going into two vectors
 * that stay parallel.
 */
#include "Velmaro/setup/Mesh.h"

#include <cfloat>

#include "frame/Check.h"

namespace setup {

MeshVL::MeshVL() : minElevation(DBL_MAX) {}

MeshVL::~MeshVL() {
  matIds.clear();
  nodeStringSigns.clear();
  nodeStringEdges.clear();
}

void MeshVL::addEdgeToNodeString(const std::string& name, const VertexHandle& from, const VertexHandle& to) {
  const HalfedgeHandle h = find_halfedge(from, to);
  TORREX_CHECK(h.is_valid(), "no edges found for node string <", torrex::quoted(name), ">");
  // Edge e owns halfedges 2e and 2e+1, so halfedge 7 gives edge 3 and sign -1.
  const int e = h.idx() / 2;
  data(EdgeHandle(e)).nodestring = name;
  nodeStringEdges[name].push_back(e);
  nodeStringSigns[name].push_back(h.idx() == 2 * e ? 1 : -1);
}

}  // namespace setup
