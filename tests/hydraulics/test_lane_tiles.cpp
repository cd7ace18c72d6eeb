// The internal-flux loop in lane tiles gives every edge the bits of the scalar body: wet,
// dry, half-dry, flagged-dry and emerging-topography edges mixed in the same tiles, and
// still water over a flat bed with a few moving cells (tiles where the body skips work
// that every lane would throw away, beside tiles where it cannot), on a mesh whose edge
// count is no multiple of any lane width, in both precisions, at the baseline (floats)
// and at the widest lane width.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "common/TriangleMesh.h"
#include "hydraulics/HydroHarness.h"
#include "op2/op2.h"

namespace {

using hydtest::CellState;

// Beds up to 1 m, surfaces from the bed itself (dry) to 1 m above it, so that most edges see
// a surface below the neighbour's bed on one side; discharges of either sign.
CellState mixedState(const testmesh::TriangleMesh& mesh) {
  std::mt19937 random(17);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  CellState s;
  for (int c = 0; c < mesh.cells(); ++c) {
    const double bed = unit(random);
    const double kind = unit(random);
    const double depth = kind < 0.3 ? 0.0 : (kind < 0.4 ? 5e-5 : unit(random));
    s.zb.push_back(bed);
    s.H.push_back(bed + depth);
    s.qx.push_back(depth * (unit(random) - 0.5) * 4.0);
    s.qy.push_back(depth * (unit(random) - 0.5) * 4.0);
  }
  return s;
}

// Still water 1 m deep over a flat bed, every seventh cell moving.
CellState stillState(const testmesh::TriangleMesh& mesh) {
  CellState s;
  for (int c = 0; c < mesh.cells(); ++c) {
    const double flow = c % 7 == 3 ? 0.4 : 0.0;
    s.zb.push_back(0.5);
    s.H.push_back(1.5);
    s.qx.push_back(flow);
    s.qy.push_back(-0.5 * flow);
  }
  return s;
}

template <class T> void expectScalarBitsInLanes(CellState (*state)(const testmesh::TriangleMesh&), bool flagDry) {
  const testmesh::TriangleMesh mesh = testmesh::rectangle(7, 5, 2.0, 3.0);
  hydtest::Parameters p;
  p.minDepth = 1e-4;
  hydtest::Hydro<T> h(mesh, state(mesh), p);
  // Water in cells flagged dry too: it brings no discharge.
  if (flagDry)
    for (std::size_t c = 0; c < h.wet.size(); c += 5) h.wet[c] = 0;

  op2::setLaneTiles(op2::LANE_TILES_OFF);
  const std::vector<T> scalar = h.internalFluxes();
  for (const op2::LaneTiles tiles : {op2::LANE_TILES_BASE, op2::LANE_TILES_AVX2, op2::LANE_TILES_WIDEST}) {
    op2::setLaneTiles(tiles);
    std::vector<T> lanes = h.internalFluxes();
    ASSERT_EQ(lanes.size(), scalar.size());
    int differing = 0;
    for (std::size_t i = 0; i < lanes.size(); ++i)
      if (std::memcmp(&lanes[i], &scalar[i], sizeof(T)) != 0) ++differing;
    EXPECT_EQ(differing, 0) << "lane tiles " << tiles;
  }
  op2::setLaneTiles(op2::LANE_TILES_WIDEST);
}

TEST(LaneTiles, InternalFluxesOfMixedWetDryAndEmergingEdgesHaveTheScalarBits) {
  expectScalarBitsInLanes<double>(mixedState, true);
  expectScalarBitsInLanes<float>(mixedState, true);
}

TEST(LaneTiles, InternalFluxesOfStillWaterWithAFewMovingCellsHaveTheScalarBits) {
  expectScalarBitsInLanes<double>(stillState, false);
  expectScalarBitsInLanes<float>(stillState, false);
}

}  // namespace
