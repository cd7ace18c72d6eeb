// The generated meshes carry the geometry that the setup program writes.
#include <gtest/gtest.h>

#include <cmath>

#include "common/TriangleMesh.h"

using testmesh::TriangleMesh;

TEST(GeneratedMesh, CountsAndClosedCells) {
  const TriangleMesh m = testmesh::rectangle(4, 3, 2.0, 1.5);
  ASSERT_EQ(m.cells(), 24);
  EXPECT_EQ(m.edges(), 4 * 4 + 5 * 3 + 12);  // horizontal, vertical, diagonal
  EXPECT_EQ(m.wallEdges.size(), 14u);
  EXPECT_EQ(m.sweEdges.size() + m.wallEdges.size(), static_cast<size_t>(m.edges()));
  double total = 0.0;
  for (int c = 0; c < m.cells(); ++c) {
    total += m.area[c];
    // Outward normals weighted by length close around every cell.
    double sx = 0.0, sy = 0.0;
    int shared = 0;
    for (int k = 0; k < 3; ++k) {
      const int e = m.cellEdges[3 * c + k];
      const int s = m.edgeSign[3 * c + k];
      EXPECT_EQ(s == 1, m.edgeCells[2 * e] == c);
      sx += s * m.normal[2 * e] * m.length[e];
      sy += s * m.normal[2 * e + 1] * m.length[e];
      const bool inner = m.edgeCells[2 * e] != m.edgeCells[2 * e + 1];
      // Shared edges come first.
      if (inner) {
        EXPECT_EQ(shared++, k);
      }
    }
    EXPECT_NEAR(sx, 0.0, 1e-14);
    EXPECT_NEAR(sy, 0.0, 1e-14);
  }
  EXPECT_NEAR(total, 8.0 * 4.5, 1e-12);
}

TEST(GeneratedMesh, EdgeNormalsPointFromLeftToRight) {
  const TriangleMesh m = testmesh::rectangle(3, 3, 1.0, 1.0);
  for (int e = 0; e < m.edges(); ++e) {
    const int l = m.edgeCells[2 * e], r = m.edgeCells[2 * e + 1];
    EXPECT_NEAR(std::hypot(m.normal[2 * e], m.normal[2 * e + 1]), 1.0, 1e-15);
    if (l == r) {
      // A wall edge carries its one cell's size on both sides, normal outward.
      EXPECT_EQ(m.charSize[2 * e], m.charSize[2 * e + 1]);
      continue;
    }
    const double dx = m.centX[r] - m.centX[l], dy = m.centY[r] - m.centY[l];
    EXPECT_GT(dx * m.normal[2 * e] + dy * m.normal[2 * e + 1], 0.0);
    // Size: twice the centroid distance to the edge, 4A / (3L) for a triangle.
    EXPECT_NEAR(m.charSize[2 * e], 4.0 * m.area[l] / (3.0 * m.length[e]), 1e-14);
    EXPECT_NEAR(m.charSize[2 * e + 1], 4.0 * m.area[r] / (3.0 * m.length[e]), 1e-14);
  }
}

TEST(GeneratedMesh, EquilateralCellsAreAlikeUpToTheWalls) {
  const double side = 2.0;
  const TriangleMesh m = testmesh::equilateral(5, 4, side);
  ASSERT_EQ(m.cells(), 40);
  EXPECT_EQ(m.wallEdges.size(), 18u);
  const double inradius = side / (2.0 * std::sqrt(3.0));
  for (int c = 0; c < m.cells(); ++c) EXPECT_NEAR(m.area[c], std::sqrt(3.0) / 4.0 * side * side, 1e-13);
  // Every centroid lies one inradius from each of its edges, walls included.
  for (double size : m.charSize) EXPECT_NEAR(size, 2.0 * inradius, 1e-13);
  for (int e = 0; e < m.edges(); ++e) EXPECT_NEAR(m.length[e], side, 1e-13);
}
