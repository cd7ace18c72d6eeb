#pragma once

// Triangle meshes generated in memory with the cell and edge arrays that the
// hydraulic kernels read, following the conventions of the setup program:
// an edge's left cell is the triangle that created it, its normal points from
// the left cell to the right one, a boundary edge has its one cell on both
// sides, and a cell lists its shared edges before its boundary edges.

#include <functional>
#include <vector>

namespace testmesh {

struct TriangleMesh {
  // Nodes.
  std::vector<double> nodeX, nodeY;
  // Cells: three node indices each (counter-clockwise), centroid, area.
  std::vector<int> cellNodes;
  std::vector<double> centX, centY, area;
  std::vector<int> cellEdges;  // CellsAll/EdgesAll, 3 per cell
  std::vector<int> edgeSign;   // EdgeSign, 3 per cell
  // Edges.
  std::vector<int> edgeCells;    // EdgesAll/CellsAll, [left, right]
  std::vector<double> normal;    // NormVect, 2 per edge
  std::vector<double> length;    // GeomLeng
  std::vector<double> charSize;  // CharSize, 2 per edge
  // Subsets: internal edges and wall edges, each with its maps.
  std::vector<int> sweEdges, sweCells;    // EdgesSWE/EdgesAll, EdgesSWE/CellsAll (2)
  std::vector<int> wallEdges, wallCells;  // EdgHydWL/EdgesAll, EdgHydWL/CellsAll (1)

  int cells() const { return static_cast<int>(area.size()); }
  int edges() const { return static_cast<int>(length.size()); }
};

// Builds the cell and edge arrays of the triangles `tri` (3 node indices each,
// counter-clockwise) over the nodes (x, y).
TriangleMesh buildMesh(const std::vector<double>& x, const std::vector<double>& y, const std::vector<int>& tri);

// Rectangle [0, nx*dx] x [0, ny*dy] of nx x ny squares, each split in two
// triangles; the diagonals alternate so that the mesh has no preferred
// direction.
TriangleMesh rectangle(int nx, int ny, double dx, double dy);

// Parallelogram of nx x ny rhombi with 60-degree corners, each split into two
// equilateral triangles of the given side: every cell alike, and the walls
// follow the triangles' edges.
TriangleMesh equilateral(int nx, int ny, double side);

}  // namespace testmesh
