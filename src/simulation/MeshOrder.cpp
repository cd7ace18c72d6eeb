/*
 * Computes orders that bring neighbouring mesh elements close together in memory: cells along a
 * Hilbert curve through their centroids, edges as the cells first name them, and elements by the
 * index they point to. Each order lists old indices by new position; nothing is moved here. The
 * functions share no state, and the two that read coordinates return an empty list when the mesh
 * cannot be used.
 */
#include "simulation/MeshOrder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace simulation {

namespace {

// Cells per side of the grid on which the curve runs.
constexpr int kCurveOrder = 16;
constexpr std::uint32_t kCurveSide = 1u << kCurveOrder;

// Position of grid point (x, y) along the Hilbert curve of a kCurveSide square.
std::uint64_t hilbertIndex(std::uint32_t x, std::uint32_t y) {
  // Each pass adds the s * s points of every quadrant that the curve visits earlier. The factor
  // ranks the quadrants (rx, ry): (0,0) is 0, (0,1) is 1, (1,1) is 2, (1,0) is 3. Point (0, 0)
  // thus gets 0 and (65535, 0) the last index, 2^32 - 1.
  std::uint64_t d = 0;
  for (std::uint32_t s = kCurveSide / 2; s > 0; s /= 2) {
    const std::uint32_t rx = (x & s) ? 1 : 0;
    const std::uint32_t ry = (y & s) ? 1 : 0;
    d += static_cast<std::uint64_t>(s) * s * ((3 * rx) ^ ry);
    // Rotate the quadrant so that the curve inside it starts where the last one ended.
    if (ry == 0) {
      if (rx == 1) {
        // Subtracting from 65535 flips all 16 bits; the higher ones are already used, so only the
        // flipped lower bits matter.
        x = kCurveSide - 1 - x;
        y = kCurveSide - 1 - y;
      }
      std::swap(x, y);
    }
  }
  return d;
}

// Grid coordinate of v in [low, low + span].
std::uint32_t gridOf(double v, double low, double span) {
  // Also catches a span of 0, when all centroids coincide, before the division.
  if (!(span > 0.0)) return 0;
  const double t = (v - low) / span * static_cast<double>(kCurveSide - 1);
  // The clamp keeps rounding from pushing t out of range before the cast, which truncates.
  return static_cast<std::uint32_t>(std::min(std::max(t, 0.0), static_cast<double>(kCurveSide - 1)));
}

}  // namespace

std::vector<std::array<double, 2>> cellCentroids(const std::vector<std::vector<int>>& topology,
                                                 const std::vector<std::vector<double>>& coordinates) {
  const long long nodes = static_cast<long long>(coordinates.size());
  for (const auto& node : coordinates)
    if (node.size() < 2 || !std::isfinite(node[0]) || !std::isfinite(node[1])) return {};
  std::vector<std::array<double, 2>> centroids(topology.size());
  for (std::size_t c = 0; c < topology.size(); ++c) {
    if (topology[c].empty()) return {};
    double x = 0.0, y = 0.0;
    for (const int n : topology[c]) {
      // One bad node index voids the whole result, so a caller never gets centroids for only some
      // cells.
      if (n < 0 || n >= nodes) return {};
      x += coordinates[static_cast<std::size_t>(n)][0];
      y += coordinates[static_cast<std::size_t>(n)][1];
    }
    centroids[c] = {x / static_cast<double>(topology[c].size()), y / static_cast<double>(topology[c].size())};
  }
  return centroids;
}

std::vector<int> cellsAlongCurve(const std::vector<std::vector<int>>& topology,
                                 const std::vector<std::vector<double>>& coordinates) {
  const std::size_t cells = topology.size();
  // The minima and maxima below are dereferenced, which needs at least one cell.
  if (cells == 0) return {};
  const std::vector<std::array<double, 2>> centroids = cellCentroids(topology, coordinates);
  if (centroids.empty()) return {};
  std::vector<double> cx(cells), cy(cells);
  for (std::size_t c = 0; c < cells; ++c) {
    cx[c] = centroids[c][0];
    cy[c] = centroids[c][1];
  }
  const auto [xLow, xHigh] = std::minmax_element(cx.begin(), cx.end());
  const auto [yLow, yHigh] = std::minmax_element(cy.begin(), cy.end());
  // One scale for both directions keeps the curve's squares square.
  const double span = std::max(*xHigh - *xLow, *yHigh - *yLow);
  std::vector<std::uint64_t> key(cells);
  for (std::size_t c = 0; c < cells; ++c) key[c] = hilbertIndex(gridOf(cx[c], *xLow, span), gridOf(cy[c], *yLow, span));
  std::vector<int> order(cells);
  std::iota(order.begin(), order.end(), 0);
  // Cells on the same grid point keep their file order: keys 7, 2, 2 give the order 1, 2, 0.
  std::stable_sort(order.begin(), order.end(), [&key](int a, int b) { return key[a] < key[b]; });
  return order;
}

std::vector<int> edgesInCellOrder(const int* cellEdges, int cells, int rowLength, int edges) {
  std::vector<int> order;
  order.reserve(static_cast<std::size_t>(std::max(edges, 0)));
  std::vector<char> placed(static_cast<std::size_t>(std::max(edges, 0)), 0);
  for (long long k = 0; k < static_cast<long long>(cells) * rowLength; ++k) {
    const int e = cellEdges[k];
    // Skips indices outside the edges and edges already placed by a neighbouring cell: rows (2, 0,
    // 1) and (1, 3, -1) give 2, 0, 1, 3.
    if (e < 0 || e >= edges || placed[static_cast<std::size_t>(e)]) continue;
    placed[static_cast<std::size_t>(e)] = 1;
    order.push_back(e);
  }
  // Edges that no cell names follow in ascending order, so that the result holds every edge once.
  for (int e = 0; e < edges; ++e)
    if (!placed[static_cast<std::size_t>(e)]) order.push_back(e);
  return order;
}

std::vector<int> inTargetOrder(const int* target, int elements) {
  std::vector<int> order(static_cast<std::size_t>(std::max(elements, 0)));
  std::iota(order.begin(), order.end(), 0);
  // Targets 2, 0, 2, 1 give 1, 3, 0, 2; equal targets keep their order.
  std::stable_sort(order.begin(), order.end(), [target](int a, int b) { return target[a] < target[b]; });
  return order;
}

}  // namespace simulation
