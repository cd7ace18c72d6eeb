#pragma once
// The order in which the simulation keeps cells and edges in memory. A mesh generator's
// element order can be about as scattered as a random one; neighbours far apart in memory
// make every loop wait for memory. Cells sorted along a space-filling curve through their
// centroids, and edges in the order their cells first name them, keep neighbours close.
#include <array>
#include <vector>

namespace simulation {

// The centroid (x, y) of every cell: the mean of its nodes. `topology` holds the node
// indices of each cell, `coordinates` x and y (and more) per node; empty when a node index
// lies outside the nodes, a cell has no node or a node no finite x and y.
std::vector<std::array<double, 2>> cellCentroids(const std::vector<std::vector<int>>& topology,
                                                 const std::vector<std::vector<double>>& coordinates);

// The cells in the order of a Hilbert curve through their centroids: entry i is the file
// index of the cell that takes position i. Ties keep the file order. `topology` holds three
// node indices per cell, `coordinates` x and y (and more) per node; an empty result means
// the file order stays (a node index outside the nodes, or no cells).
std::vector<int> cellsAlongCurve(const std::vector<std::vector<int>>& topology,
                                 const std::vector<std::vector<double>>& coordinates);

// The edges in the order in which the cells, in their memory order, name them in their
// rows of `rowLength` edges (`cellEdges`, cells x rowLength edge indices); edges that no
// cell names follow in their own order. Entry i is the current index of the edge that
// takes position i.
std::vector<int> edgesInCellOrder(const int* cellEdges, int cells, int rowLength, int edges);

// The elements of a list whose one target each is `target` (elements x 1), in the order of
// their targets (ties in the list's order). Entry i is the current index of the element
// that takes position i.
std::vector<int> inTargetOrder(const int* target, int elements);

}  // namespace simulation
