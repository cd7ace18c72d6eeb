#pragma once
// A rectangle of nx x ny squares, each cut into two triangles along its rising diagonal:
// cell-to-edge (3 per cell) and edge-to-cell (2 per edge) tables, edge normals, lengths and
// the sign of each cell's edges. A boundary edge names its one cell twice.
#include <cmath>
#include <vector>

namespace testmesh {

struct RectangleMesh {
  int cells = 0;
  int edges = 0;
  std::vector<int> cellEdges;  // 3 per cell
  std::vector<int> edgeCells;  // 2 per edge: left, right
  std::vector<int> edgeSign;   // 3 per cell: +1 left cell of that edge, -1 right cell
  std::vector<double> normal;  // 2 per edge, unit, from left to right
  std::vector<double> length;  // 1 per edge
  std::vector<double> area;    // 1 per cell
};

inline RectangleMesh makeRectangleMesh(int nx, int ny, double dx = 1.0) {
  RectangleMesh m;
  const int nh = nx * (ny + 1), nv = (nx + 1) * ny, nd = nx * ny;
  m.cells = 2 * nx * ny;
  m.edges = nh + nv + nd;
  auto h = [&](int i, int j) { return j * nx + i; };
  auto v = [&](int i, int j) { return nh + j * (nx + 1) + i; };
  auto d = [&](int i, int j) { return nh + nv + j * nx + i; };
  auto lower = [&](int i, int j) { return 2 * (j * nx + i); };
  m.cellEdges.resize(3 * static_cast<std::size_t>(m.cells));
  m.edgeCells.assign(2 * static_cast<std::size_t>(m.edges), -1);
  m.normal.resize(2 * static_cast<std::size_t>(m.edges));
  m.length.resize(static_cast<std::size_t>(m.edges));
  m.area.assign(static_cast<std::size_t>(m.cells), 0.5 * dx * dx);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int l = lower(i, j), u = l + 1;
      const int el[3] = {h(i, j), v(i + 1, j), d(i, j)};
      const int eu[3] = {d(i, j), h(i, j + 1), v(i, j)};
      for (int k = 0; k < 3; ++k) {
        m.cellEdges[3 * l + k] = el[k];
        m.cellEdges[3 * u + k] = eu[k];
      }
    }
  const double s = std::sqrt(0.5);
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i < nx; ++i) {  // horizontal: left = below, right = above
      const int e = h(i, j);
      const int below = j > 0 ? lower(i, j - 1) + 1 : -1, above = j < ny ? lower(i, j) : -1;
      m.edgeCells[2 * e] = below >= 0 ? below : above;
      m.edgeCells[2 * e + 1] = above >= 0 ? above : below;
      m.normal[2 * e] = 0.0;
      m.normal[2 * e + 1] = 1.0;
      m.length[e] = dx;
    }
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i <= nx; ++i) {  // vertical: left = left, right = right
      const int e = v(i, j);
      const int left = i > 0 ? lower(i - 1, j) : -1, right = i < nx ? lower(i, j) + 1 : -1;
      m.edgeCells[2 * e] = left >= 0 ? left : right;
      m.edgeCells[2 * e + 1] = right >= 0 ? right : left;
      m.normal[2 * e] = 1.0;
      m.normal[2 * e + 1] = 0.0;
      m.length[e] = dx;
    }
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {  // diagonal: left = upper triangle, right = lower
      const int e = d(i, j);
      m.edgeCells[2 * e] = lower(i, j) + 1;
      m.edgeCells[2 * e + 1] = lower(i, j);
      m.normal[2 * e] = s;
      m.normal[2 * e + 1] = -s;
      m.length[e] = dx * std::sqrt(2.0);
    }
  m.edgeSign.resize(3 * static_cast<std::size_t>(m.cells));
  for (int c = 0; c < m.cells; ++c)
    for (int k = 0; k < 3; ++k) m.edgeSign[3 * c + k] = m.edgeCells[2 * m.cellEdges[3 * c + k]] == c ? 1 : -1;
  return m;
}

}  // namespace testmesh
