#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>

namespace setup {

// Per-item data of the setup mesh: faces carry the element's bed and geometry, edges
// their geometry and the nodestring that runs along them.
struct MyTraits : public OpenMesh::DefaultTraits {
  typedef OpenMesh::Vec3d Point;

  FaceTraits {
   public:
    double elevation = 0.0;
    std::int32_t matid = 0;
    double area = 0.0;
    double size = 0.0;
    double centerX = 0.0;
    double centerY = 0.0;
  };

  EdgeTraits {
   public:
    double length = 0.0;
    double normalX = 0.0;
    double normalY = 0.0;
    double leftSize = 0.0;
    double rightSize = 0.0;
    std::string nodestring;
  };
};

// The triangle mesh of the setup program. Vertices follow ascending node id, faces
// ascending element id, edges their creation order; halfedge 2e of edge e belongs to the
// face that created it (the left face), so a boundary edge has its one face on the left.
class MeshVL : public OpenMesh::TriMesh_ArrayKernelT<MyTraits> {
 public:
  MeshVL();
  ~MeshVL() override;

  // Records the edge from `from` to `to` as the next edge of nodestring `name`.
  void addEdgeToNodeString(const std::string& name, const VertexHandle& from, const VertexHandle& to);

  std::map<std::string, std::vector<std::int32_t>> nodeStringEdges;
  // +1 where the nodestring runs from the edge's first to its second vertex, else -1.
  std::map<std::string, std::vector<std::int32_t>> nodeStringSigns;
  // Distinct element matids in order of first appearance.
  std::vector<std::int32_t> matIds;
  double minElevation;

  // Left and right face index of an edge; -1 where the edge has no face.
  int leftFace(int edge) const { return face_handle(halfedge_handle(EdgeHandle(edge), 0)).idx(); }
  int rightFace(int edge) const { return face_handle(halfedge_handle(EdgeHandle(edge), 1)).idx(); }
  bool isBoundaryEdge(int edge) const { return leftFace(edge) < 0 || rightFace(edge) < 0; }
};

}  // namespace setup
