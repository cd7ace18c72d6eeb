// The memory order of cells and edges that the simulation takes on load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "simulation/MeshOrder.h"

namespace {

constexpr int kSquares = 16;   // squares per side of the test grid
constexpr double kSide = 2.5;  // side of a square [m]

struct Grid {
  std::vector<std::vector<int>> topology;
  std::vector<std::vector<double>> coordinates;
};

// Squares cut in two, the triangles listed in a scrambled order (a stride through them).
Grid scrambledGrid() {
  Grid g;
  // Nodes run along x first, so node (0, 1) has index 17; the loop below must push the coordinates
  // in this same order.
  const auto node = [](int i, int j) { return j * (kSquares + 1) + i; };
  for (int j = 0; j <= kSquares; ++j)
    for (int i = 0; i <= kSquares; ++i) g.coordinates.push_back({100.0 + i * kSide, -50.0 + j * kSide, 3.0});
  std::vector<std::vector<int>> cells;
  for (int j = 0; j < kSquares; ++j) {
    for (int i = 0; i < kSquares; ++i) {
      // The two triangles share the diagonal, which puts their centroids at (2/3, 1/3) and (1/3,
      // 2/3) of the square.
      cells.push_back({node(i, j), node(i + 1, j), node(i + 1, j + 1)});
      cells.push_back({node(i, j), node(i + 1, j + 1), node(i, j + 1)});
    }
  }
  const std::size_t n = cells.size();
  // 97 and the 512 cells have no common factor, so the stride takes each cell exactly once: 0, 97,
  // 194, and at k = 6 it wraps to 582 - 512 = 70.
  for (std::size_t k = 0; k < n; ++k) g.topology.push_back(cells[(k * 97) % n]);
  return g;
}

std::vector<double> centroid(const Grid& g, int cell) {
  double x = 0.0, y = 0.0;
  for (const int n : g.topology[cell]) {
    x += g.coordinates[n][0] / 3.0;
    y += g.coordinates[n][1] / 3.0;
  }
  return {x, y};
}

TEST(MeshOrder, CellsAlongTheCurveFollowEachOtherAsNeighbours) {
  const Grid g = scrambledGrid();
  const std::vector<int> order = simulation::cellsAlongCurve(g.topology, g.coordinates);
  ASSERT_EQ(order.size(), g.topology.size());
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  // A failure here ends the test before an index out of range can reach centroid().
  for (std::size_t k = 0; k < sorted.size(); ++k) ASSERT_EQ(sorted[k], static_cast<int>(k)) << "a permutation";
  // Consecutive cells lie in the same or in adjacent squares.
  for (std::size_t k = 1; k < order.size(); ++k) {
    const auto a = centroid(g, order[k - 1]), b = centroid(g, order[k]);
    // Centroids in squares that share a side are at most about 1.37 sides apart, those two squares
    // along a row at least 1.70, so 1.5 sides (3.75 m) tells a neighbour from a jump.
    EXPECT_LE(std::hypot(a[0] - b[0], a[1] - b[1]), 1.5 * kSide) << "position " << k;
  }
}

TEST(MeshOrder, CellsThatCannotBePlacedKeepTheFileOrder) {
  const Grid g = scrambledGrid();
  struct Case {
    const char* name;
    std::vector<std::vector<int>> topology;
    std::vector<std::vector<double>> coordinates;
  };
  Grid outside = g;
  // The 17 * 17 nodes end at index 288, so 289 is the first index past them.
  outside.topology[7][1] = static_cast<int>(g.coordinates.size());
  Grid negative = g;
  negative.topology[3][0] = -1;
  Grid notFinite = g;
  notFinite.coordinates[5][0] = std::nan("");
  const std::vector<Case> cases = {{"no cells", {}, g.coordinates},
                                   {"a node index past the nodes", outside.topology, g.coordinates},
                                   {"a negative node index", negative.topology, g.coordinates},
                                   {"a coordinate that is not a number", g.topology, notFinite.coordinates}};
  for (const Case& c : cases) EXPECT_TRUE(simulation::cellsAlongCurve(c.topology, c.coordinates).empty()) << c.name;
}

TEST(MeshOrder, EdgesFollowTheFirstCellThatNamesThem) {
  const std::vector<int> rows = {2, 0, 1, 1, 3, 4};
  // Read cell by cell the edges come as 2, 0, 1, 1, 3, 4: edge 1 keeps its first place, and edge
  // 5, which neither cell names, goes last.
  EXPECT_EQ(simulation::edgesInCellOrder(rows.data(), 2, 3, 6), (std::vector<int>{2, 0, 1, 3, 4, 5}));
  const std::vector<int> targets = {5, 1, 3, 1};
  // Positions sorted by their target: 1 and 3 both point at 1 and stay in their own order, then 2
  // (target 3) and 0 (target 5).
  EXPECT_EQ(simulation::inTargetOrder(targets.data(), 4), (std::vector<int>{1, 3, 2, 0}));
}

}  // namespace
