/*
 * Turns triangles over a set of nodes into the flat cell and edge arrays used by the hydraulic
 * kernels. rectangle and equilateral lay out nodes and counter-clockwise triangles and hand them
 * to buildMesh, which numbers edges in the order the cells first meet them. Its three loops depend
 * on their order: cells create the edges, edges then get their geometry and wall marking, and
 * cells finally sort their edges by that marking.
 */
#include "common/TriangleMesh.h"

#include <cmath>
#include <map>
#include <utility>

namespace testmesh {

TriangleMesh buildMesh(const std::vector<double>& x, const std::vector<double>& y, const std::vector<int>& tri) {
  TriangleMesh m;
  m.nodeX = x;
  m.nodeY = y;
  m.cellNodes = tri;
  const int nc = static_cast<int>(tri.size() / 3);
  std::map<std::pair<int, int>, int> edgeOf;
  std::vector<int> circulation(3 * nc);  // edges in face circulation order
  std::vector<int> from, to;             // first half-edge of each edge
  for (int c = 0; c < nc; ++c) {
    const int* v = &tri[3 * c];
    m.area.push_back(0.5 * ((x[v[1]] - x[v[0]]) * (y[v[2]] - y[v[0]]) - (x[v[2]] - x[v[0]]) * (y[v[1]] - y[v[0]])));
    m.centX.push_back((x[v[0]] + x[v[1]] + x[v[2]]) / 3.0);
    m.centY.push_back((y[v[0]] + y[v[1]] + y[v[2]]) / 3.0);
    // Walk (third, first), (first, second), (second, third).
    for (int k = 0; k < 3; ++k) {
      const int a = v[(k + 2) % 3];
      const int b = v[k];
      // The ascending node pair makes both triangles of an edge find one entry, although they walk
      // it in opposite directions. An edge may belong to at most two triangles, since a third
      // would overwrite the right cell.
      const auto key = std::make_pair(std::min(a, b), std::max(a, b));
      auto it = edgeOf.find(key);
      int e;
      if (it == edgeOf.end()) {
        e = static_cast<int>(from.size());
        edgeOf.emplace(key, e);
        from.push_back(a);
        to.push_back(b);
        m.edgeCells.push_back(c);
        m.edgeCells.push_back(-1);
      } else {
        e = it->second;
        m.edgeCells[2 * e + 1] = c;
      }
      circulation[3 * c + k] = e;
    }
  }
  const int ne = static_cast<int>(from.size());
  auto distance = [&](int e, int c) {
    const double dx = x[to[e]] - x[from[e]];
    const double dy = y[to[e]] - y[from[e]];
    return std::fabs((m.centX[c] - x[from[e]]) * dy - (m.centY[c] - y[from[e]]) * dx) / std::sqrt(dx * dx + dy * dy);
  };
  for (int e = 0; e < ne; ++e) {
    const double dx = x[to[e]] - x[from[e]];
    const double dy = y[to[e]] - y[from[e]];
    const double len = std::sqrt(dx * dx + dy * dy);
    m.length.push_back(len);
    // The edge runs as its counter-clockwise left cell walks it, so (dy, -dx) points out of that
    // cell: from (0,0) to (1,0) the normal is (0,-1).
    m.normal.push_back(dy / len);
    m.normal.push_back(-dx / len);
    const int l = m.edgeCells[2 * e];
    int& r = m.edgeCells[2 * e + 1];
    const double sl = 2.0 * distance(e, l);
    if (r < 0) {
      // r refers into edgeCells, so this replaces the -1. The last loop relies on it, because a
      // wall edge still holding -1 would count as shared.
      r = l;
      m.charSize.push_back(sl);
      m.charSize.push_back(sl);
      m.wallEdges.push_back(e);
      m.wallCells.push_back(l);
    } else {
      m.charSize.push_back(sl);
      m.charSize.push_back(2.0 * distance(e, r));
      m.sweEdges.push_back(e);
      m.sweCells.push_back(l);
      m.sweCells.push_back(r);
    }
  }
  for (int c = 0; c < nc; ++c) {
    std::vector<int> row;
    for (int pass = 0; pass < 2; ++pass)
      for (int k = 0; k < 3; ++k) {
        const int e = circulation[3 * c + k];
        const bool shared = m.edgeCells[2 * e] != m.edgeCells[2 * e + 1];
        if (shared == (pass == 0)) row.push_back(e);
      }
    for (int e : row) {
      m.cellEdges.push_back(e);
      // The sign is 1 where the edge's normal leaves this cell and -1 where it enters.
      m.edgeSign.push_back(m.edgeCells[2 * e] == c ? 1 : -1);
    }
  }
  return m;
}

TriangleMesh rectangle(int nx, int ny, double dx, double dy) {
  std::vector<double> x, y;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      x.push_back(i * dx);
      y.push_back(j * dy);
    }
  auto node = [nx](int i, int j) { return j * (nx + 1) + i; };
  std::vector<int> tri;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = node(i, j), b = node(i + 1, j), c = node(i + 1, j + 1), d = node(i, j + 1);
      if ((i + j) % 2 == 0) {
        tri.insert(tri.end(), {a, b, c, a, c, d});
      } else {
        tri.insert(tri.end(), {a, b, d, b, c, d});
      }
    }
  return buildMesh(x, y, tri);
}

TriangleMesh equilateral(int nx, int ny, double side) {
  const double rowHeight = 0.5 * std::sqrt(3.0) * side;
  std::vector<double> x, y;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      x.push_back((i + 0.5 * j) * side);
      y.push_back(j * rowHeight);
    }
  auto node = [nx](int i, int j) { return j * (nx + 1) + i; };
  std::vector<int> tri;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = node(i, j), b = node(i + 1, j), c = node(i + 1, j + 1), d = node(i, j + 1);
      // Splitting along b-d gives equal sides: for side 1, b (1, 0) and d (0.5, 0.866) are 1
      // apart, while a-c would measure 1.73.
      tri.insert(tri.end(), {a, b, d, b, c, d});
    }
  return buildMesh(x, y, tri);
}

}  // namespace testmesh
