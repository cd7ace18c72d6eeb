// The update loop in lane tiles gives every cell the bits of the scalar body, and the same
// carried time step and mass flag: wet, dry, drying and emptied cells (a negative depth,
// reported) mixed in the same tiles, with the morphology's sediment fluxes (and the bed's
// carried rounding, in single precision), the carried CFL minimum and cells that a source
// changes later (left out of it), on a mesh whose cell count is no multiple of any lane
// width, at the baseline and at the widest lane width; in
// both precisions, whichever of them the update offers its lane form in. Friction due right
// after the update runs in the update's pass and leaves what the two loops leave one after
// the other. And the cells' rows of edge values that the update reads hold what the edges
// hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "common/RunConstants.h"
#include "common/TriangleMesh.h"
#include "frame/BaseException.h"
#include "hydraulics/HydroHarness.h"
#include "op2/op2.h"

namespace {

using model::DataID;
using model::ParameterID;

// Beds up to 1 m, depths from none to 1 m (a twentieth dry, a quarter about the minimum depth),
// discharges of either sign.
hydtest::CellState mixedCells(int cells) {
  std::mt19937 random(29);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  hydtest::CellState s;
  for (int c = 0; c < cells; ++c) {
    const double bed = unit(random);
    const double kind = unit(random);
    const double depth = kind < 0.05 ? 0.0 : (kind < 0.3 ? 1e-4 * unit(random) * 2.0 : unit(random));
    s.zb.push_back(bed);
    s.H.push_back(bed + depth);
    s.qx.push_back(depth * (unit(random) - 0.5) * 4.0);
    s.qy.push_back(depth * (unit(random) - 0.5) * 4.0);
  }
  return s;
}

// What one update leaves behind.
template <class T>
struct Outcome {
  std::vector<T> state, zb, residual, bedResidual, chezy;
  std::vector<int> wet;
  double tau = 0.0;
  bool carried = false;
  bool massLost = false;
};

// friction: none; separate: the friction loop after the update; joined: friction in the
// update's pass, as the domain runs the two when both are due in a step.
enum class Friction { None, Separate, Joined };

template <class T>
Outcome<T> updateOnce(const testmesh::TriangleMesh& mesh, op2::LaneTiles tiles, Friction friction = Friction::None) {
  using P = ParameterID;
  using testconst::setInt;
  using testconst::setReal;
  setReal(P::RefBottomEl, 0);
  setReal(P::DTmax, 10);
  setReal(P::MinWaterDepth, 1e-4);
  setReal(P::Gravity, 9.81);
  setReal(P::MorphStart, 0);
  setInt(P::SafeMode, friction == Friction::None ? 1 : 0);
  setReal(P::InvGravity, 1.0 / 9.81);
  setInt(P::FrictionOn, 1);
  setInt(P::FrictionType, model::friction::MANNING);

  hydtest::HydraulicMesh<T> m(mesh, mixedCells(mesh.cells()));
  std::vector<T>& roughness = m.real(DataID::CellsAll_Friction);
  for (std::size_t c = 0; c < roughness.size(); ++c) roughness[c] = static_cast<T>(c % 9 == 0 ? 0.0 : 0.01 + 0.001 * c);
  // Fluxes large enough to empty some cells within the step; sediment fluxes of either sign.
  std::mt19937 random(31);
  std::uniform_real_distribution<double> flux(-0.002, 0.002);
  for (T& f : m.real(DataID::EdgesAll_FluxesHy)) f = static_cast<T>(flux(random));
  std::vector<double> sediment;
  for (int e = 0; e < mesh.edges(); ++e) sediment.push_back(0.1 * flux(random));
  m.data(DataID::EdgesAll_FluxesMo, sediment);
  std::vector<int>& wet = m.integer(DataID::CellsAll_IsWetted);
  for (std::size_t c = 0; c < wet.size(); ++c) wet[c] = c % 3 == 0 ? 0 : 1;
  std::vector<int> source(static_cast<std::size_t>(mesh.cells()), 0);
  for (std::size_t c = 0; c < source.size(); c += 7) source[c] = 1;
  m.declared.sourceMark =
      op_decl_dat(m.declared.set(model::SetID::CellsAll), 1, "int", source.data(), "CellsAll/SourceMark");
  m.declared.cellTimeStep = true;

  simulation::LoopState s;
  s.t = 1.0;
  s.dt = 0.05;
  s.carried.carrying = true;
  s.carried.by = friction == Friction::None ? model::KernelID::Update : model::KernelID::HydFriction;
  s.frictionWithUpdate = friction == Friction::Joined;
  op2::setLaneTiles(tiles);
  Outcome<T> o;
  try {
    simulation::loops::kernel_GLOBAL_Update<T>(m.declared, s);
    if (friction == Friction::Joined) {
      // The friction loop's own pass then has nothing left to do: a second one would change
      // the discharges again.
      o.chezy = m.real(DataID::CellsAll_ChezyCoe);
      std::fill(m.real(DataID::CellsAll_ChezyCoe).begin(), m.real(DataID::CellsAll_ChezyCoe).end(), T(-1));
    }
    if (friction != Friction::None) simulation::loops::kernel_HYDRAULICS_Friction<T>(m.declared, s);
  } catch (const BaseException&) {
    o.massLost = true;
  }
  if (friction != Friction::Joined) o.chezy = m.real(DataID::CellsAll_ChezyCoe);
  if (friction == Friction::Joined && m.real(DataID::CellsAll_ChezyCoe)[0] != T(-1)) o.chezy.clear();
  op2::setLaneTiles(op2::LANE_TILES_WIDEST);
  o.state = m.real(DataID::CellsAll_HydState);
  o.zb = m.real(DataID::CellsAll_BottomEl);
  o.residual = m.residual;
  o.bedResidual = m.bedResidual;
  o.wet = wet;
  o.tau = s.carried.tau;
  o.carried = s.carried.partial;
  return o;
}

template <class T>
void expectScalarBitsInLanes() {
  const testmesh::TriangleMesh mesh = testmesh::rectangle(7, 5, 2.0, 3.0);
  const Outcome<T> scalar = updateOnce<T>(mesh, op2::LANE_TILES_OFF);
  // The case is meant to hold emptied cells and a carried minimum.
  EXPECT_TRUE(scalar.massLost);
  EXPECT_TRUE(scalar.carried);
  if (sizeof(T) < sizeof(double)) {
    EXPECT_GT(scalar.bedResidual.size() - std::count(scalar.bedResidual.begin(), scalar.bedResidual.end(), T(0)), 0u)
        << "the bed carries its rounding";
  }
  for (const op2::LaneTiles tiles : {op2::LANE_TILES_BASE, op2::LANE_TILES_AVX2, op2::LANE_TILES_WIDEST}) {
    const Outcome<T> lanes = updateOnce<T>(mesh, tiles);
    EXPECT_EQ(hydtest::differingBits(lanes.state, scalar.state), 0) << "lane tiles " << tiles;
    EXPECT_EQ(hydtest::differingBits(lanes.zb, scalar.zb), 0) << "lane tiles " << tiles;
    EXPECT_EQ(hydtest::differingBits(lanes.residual, scalar.residual), 0) << "lane tiles " << tiles;
    EXPECT_EQ(hydtest::differingBits(lanes.bedResidual, scalar.bedResidual), 0) << "lane tiles " << tiles;
    EXPECT_EQ(lanes.wet, scalar.wet) << "lane tiles " << tiles;
    EXPECT_EQ(std::memcmp(&lanes.tau, &scalar.tau, sizeof(double)), 0) << lanes.tau << " " << scalar.tau;
    EXPECT_EQ(lanes.carried, scalar.carried);
    EXPECT_EQ(lanes.massLost, scalar.massLost);
  }
}

TEST(LaneTiles, UpdateOfMixedWetDryAndEmptiedCellsWithMorphologyAndCarriedStepHasTheScalarBits) {
  expectScalarBitsInLanes<double>();
  expectScalarBitsInLanes<float>();
}

template <class T>
void expectFrictionJoinedAsSeparate() {
  const testmesh::TriangleMesh mesh = testmesh::rectangle(7, 5, 2.0, 3.0);
  const Outcome<T> separate = updateOnce<T>(mesh, op2::LANE_TILES_OFF, Friction::Separate);
  EXPECT_TRUE(separate.carried);
  EXPECT_GT(hydtest::differingBits(separate.state, updateOnce<T>(mesh, op2::LANE_TILES_OFF).state), 0)
      << "friction acts";
  for (const op2::LaneTiles tiles :
       {op2::LANE_TILES_OFF, op2::LANE_TILES_BASE, op2::LANE_TILES_AVX2, op2::LANE_TILES_WIDEST}) {
    const Outcome<T> joined = updateOnce<T>(mesh, tiles, Friction::Joined);
    EXPECT_EQ(hydtest::differingBits(joined.state, separate.state), 0) << "lane tiles " << tiles;
    EXPECT_EQ(hydtest::differingBits(joined.chezy, separate.chezy), 0) << "lane tiles " << tiles;
    EXPECT_EQ(hydtest::differingBits(joined.residual, separate.residual), 0) << "lane tiles " << tiles;
    EXPECT_EQ(joined.wet, separate.wet) << "lane tiles " << tiles;
    EXPECT_EQ(std::memcmp(&joined.tau, &separate.tau, sizeof(double)), 0) << joined.tau << " " << separate.tau;
    EXPECT_EQ(joined.carried, separate.carried);
  }
}

TEST(LaneTiles, FrictionInTheUpdatesPassLeavesWhatTheTwoLoopsLeaveOneAfterTheOther) {
  expectFrictionJoinedAsSeparate<double>();
  expectFrictionJoinedAsSeparate<float>();
}

// An irregular patch of nine nodes, so that the two sides of an inner edge have sizes of
// their own.
TEST(CellEdgeValues, EveryCellHoldsItsEdgesLengthsNormalsAndTheSizesOfItsOwnSides) {
  const std::vector<double> x = {0.0, 1.0, 2.3, 0.0, 0.9, 2.0, 0.1, 1.2, 2.0};
  const std::vector<double> y = {0.0, 0.0, 0.0, 1.2, 0.8, 1.1, 2.0, 2.1, 2.0};
  std::vector<int> triangles;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const int a = 3 * j + i, b = a + 1, c = a + 4, d = a + 3;
      triangles.insert(triangles.end(), {a, b, c, a, c, d});
    }
  const testmesh::TriangleMesh mesh = testmesh::buildMesh(x, y, triangles);
  const std::size_t cells = static_cast<std::size_t>(mesh.cells());
  hydtest::CellState still;
  still.H.assign(cells, 1.0);
  still.zb.assign(cells, 0.0);
  still.friction.assign(cells, 0.0);
  const hydtest::HydraulicMesh<double> m(mesh, still);
  const auto values = [](op_dat dat) { return reinterpret_cast<const double*>(dat->data); };
  const double* length = values(m.declared.cellEdgeLength);
  const double* normal = values(m.declared.cellEdgeNormal);
  const double* size = values(m.declared.cellEdgeSize);
  int sidesApart = 0;
  for (std::size_t c = 0; c < cells; ++c)
    for (std::size_t k = 0; k < 3; ++k) {
      const std::size_t at = 3 * c + k;
      const std::size_t e = static_cast<std::size_t>(mesh.cellEdges[at]);
      const std::size_t own = mesh.edgeCells[2 * e] == static_cast<int>(c) ? 0 : 1;
      EXPECT_EQ(length[at], mesh.length[e]) << "cell " << c << " edge " << k;
      EXPECT_EQ(normal[2 * at], mesh.normal[2 * e]) << "cell " << c << " edge " << k;
      EXPECT_EQ(normal[2 * at + 1], mesh.normal[2 * e + 1]) << "cell " << c << " edge " << k;
      EXPECT_EQ(size[at], mesh.charSize[2 * e + own]) << "cell " << c << " edge " << k;
      sidesApart += mesh.charSize[2 * e] != mesh.charSize[2 * e + 1];
    }
  EXPECT_GT(sidesApart, 0);
}

}  // namespace
