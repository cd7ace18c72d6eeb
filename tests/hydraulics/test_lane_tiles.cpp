// The internal-flux loop in lane tiles gives every edge the bits of the scalar body: wet,
// dry, half-dry, flagged-dry and emerging-topography edges mixed in the same tiles, and
// still water over a flat bed with a few moving cells (tiles where the body skips work
// that every lane would throw away, beside tiles where it cannot), on a mesh whose edge
// count is no multiple of any lane width, in both precisions, at the baseline (floats)
// and at the widest lane width. So do the cell loops of friction (every roughness law, with
// and without the carried time step) and of the bedload capacity (every formula, with and
// without friction and direction corrections), and the edge loop of the sediment fluxes,
// alone and with the water's internal fluxes in one pass.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "api/Codes.h"
#include "common/RunConstants.h"
#include "common/TriangleMesh.h"
#include "hydraulics/HydroHarness.h"
#include "op2/op2.h"
#include "simulation/loops/Bedload.h"
#include "simulation/loops/SedimentFluxes.h"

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

template <class T>
void expectScalarBitsInLanes(CellState (*state)(const testmesh::TriangleMesh&), bool flagDry) {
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

// ---------------------------------------------------------------- cell and sediment loops

using model::DataID;
using model::ParameterID;

constexpr op2::LaneTiles kTiles[] = {op2::LANE_TILES_BASE, op2::LANE_TILES_AVX2, op2::LANE_TILES_WIDEST};

// What `run` leaves in the arrays it returns, without lanes and at every lane width: the
// same bits everywhere.
template <class Run>
void expectSameBitsAtEveryWidth(Run run, const std::string& what) {
  op2::setLaneTiles(op2::LANE_TILES_OFF);
  const auto scalar = run();
  for (const op2::LaneTiles tiles : kTiles) {
    op2::setLaneTiles(tiles);
    const auto lanes = run();
    ASSERT_EQ(lanes.size(), scalar.size());
    for (std::size_t k = 0; k < lanes.size(); ++k) {
      EXPECT_EQ(hydtest::differingBits(lanes[k], scalar[k]), 0) << what << ", array " << k << ", lane tiles " << tiles;
      for (std::size_t i = 0; i < lanes[k].size() && i < scalar[k].size(); ++i)
        if (std::memcmp(&lanes[k][i], &scalar[k][i], sizeof lanes[k][i]) != 0) {
          ADD_FAILURE() << "first at " << i << ": " << lanes[k][i] << " in lanes, " << scalar[k][i] << " alone";
          break;
        }
    }
  }
  op2::setLaneTiles(op2::LANE_TILES_WIDEST);
}

using testconst::setInt;
using testconst::setReal;

// Depths from below zero (an emptied cell) through the dry range and the minimum depth to
// 2 m, discharges of either sign and none, roughness values of every law's range (some
// below the guard, some above the depth).
hydtest::CellState roughCells(int cells, int seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  hydtest::CellState s;
  for (int c = 0; c < cells; ++c) {
    const double bed = unit(random);
    const double kind = unit(random);
    const double depth = kind < 0.05   ? -1e-3
                         : kind < 0.15 ? 0.0
                         : kind < 0.3  ? 2e-4 * unit(random)
                                       : 2.0 * unit(random);
    const double still = unit(random) < 0.1 ? 0.0 : 1.0;
    s.zb.push_back(bed);
    s.H.push_back(bed + depth);
    s.qx.push_back(still * (unit(random) - 0.5) * 4.0);
    s.qy.push_back(still * (unit(random) - 0.5) * 4.0);
    s.friction.push_back(c % 11 == 0 ? 0.0 : unit(random) < 0.5 ? 0.05 * unit(random) : 40.0 * unit(random));
  }
  return s;
}

template <class T>
std::vector<std::vector<T>> frictionOnce(const testmesh::TriangleMesh& mesh, int law, bool carry) {
  setReal(ParameterID::RefBottomEl, 0);
  setReal(ParameterID::DTmax, 10.0);
  setReal(ParameterID::MinWaterDepth, 1e-4);
  setReal(ParameterID::Gravity, 9.81);
  setReal(ParameterID::InvGravity, 1.0 / 9.81);
  setInt(ParameterID::FrictionOn, 1);
  setInt(ParameterID::FrictionType, law);
  hydtest::HydraulicMesh<T> m(mesh, roughCells(mesh.cells(), 41 + law));
  std::vector<int>& wet = m.integer(DataID::CellsAll_IsWetted);
  for (std::size_t c = 0; c < wet.size(); ++c) wet[c] = c % 4 == 0 ? 0 : 1;
  m.declared.cellTimeStep = carry;
  simulation::LoopState s;
  s.dt = 0.7;
  s.carried.carrying = carry;
  s.carried.by = model::KernelID::HydFriction;
  simulation::loops::kernel_HYDRAULICS_Friction<T>(m.declared, s);
  return {m.real(DataID::CellsAll_HydState), m.real(DataID::CellsAll_ChezyCoe), {static_cast<T>(s.carried.tau)}};
}

TEST(LaneTiles, FrictionOfEveryRoughnessLawHasTheScalarBits) {
  const testmesh::TriangleMesh mesh = testmesh::rectangle(9, 5, 2.0, 3.0);
  using namespace model::friction;
  for (const int law : {MANNING, STRICKLER, CHEZY, BEZZOLA, NONE})
    for (const bool carry : {false, true}) {
      const std::string what = "law " + std::to_string(law) + (carry ? " carrying the time step" : "");
      expectSameBitsAtEveryWidth([&] { return frictionOnce<double>(mesh, law, carry); }, what);
      expectSameBitsAtEveryWidth([&] { return frictionOnce<float>(mesh, law, carry); }, what + ", single");
    }
}

// A cube root of every lane that holds a positive normal number, and of every other: the
// bits of the library's call, on the magnitudes of depths and on every exponent of a normal
// number (each takes its own third and remainder). With the GNU C library the lanes take
// their own root (the call's bits would hide a lane form that gives others: it would fall
// back to the call).
TEST(LaneTiles, CubeRootsInLanesAreTheLibrarysOwn) {
#ifdef __GLIBC__
  EXPECT_TRUE(op2::cubeRootInLanes());
#endif
  std::mt19937_64 random(5);
  std::vector<double> values = {0.0, -0.0, 1.0, 8.0, 1e-300, 4e-320, -2.0, 1e308, 0.125, 27.0};
  for (int i = 0; i < 4000; ++i) {
    const int exponent = i % 2 == 0 ? static_cast<int>(random() % 200) - 100 : static_cast<int>(random() % 2046) - 1022;
    const double magnitude = std::ldexp(1.0 + std::ldexp(static_cast<double>(random() >> 12), -52), exponent);
    values.push_back(i % 97 == 0 ? -magnitude : magnitude);
  }
  while (values.size() % 8 != 0) values.push_back(2.0);
  for (std::size_t i = 0; i < values.size(); i += 4) {
    op2::Lanes<double, 4> x;
    for (int j = 0; j < 4; ++j) x.set(j, values[i + j]);
    const op2::Lanes<double, 4> root = kernels::cbrtR(x);
    op2::Lanes<float, 4> xf;
    for (int j = 0; j < 4; ++j) xf.set(j, static_cast<float>(values[i + j]));
    const op2::Lanes<float, 4> rootf = kernels::cbrtR(xf);
    for (int j = 0; j < 4; ++j) {
      const double library = std::cbrt(values[i + j]);
      const float libraryf = static_cast<float>(std::cbrt(static_cast<double>(xf[j])));
      const double lane = root[j];
      const float lanef = rootf[j];
      EXPECT_EQ(std::memcmp(&lane, &library, sizeof lane), 0) << values[i + j];
      EXPECT_EQ(std::memcmp(&lanef, &libraryf, sizeof lanef), 0) << xf[j];
    }
  }
}

// Powers 3/2 in lanes of 8 and 4 doubles and of 16 floats, with the bits of the library's
// call: a million bedload excesses (2^-30 .. 2^12, one in 25 of which lies too near a midpoint
// between two doubles to be settled in lanes and takes the call), the whole range of normal
// numbers, and values outside the lanes' own range (zeros, subnormals, negatives, infinity,
// not a number); any other exponent takes the call in every lane.
template <int W, class S>
void expectLibraryPowers(const std::vector<double>& values, double exponent) {
  for (std::size_t i = 0; i + W <= values.size(); i += W) {
    op2::Lanes<S, W> x;
    for (int j = 0; j < W; ++j) x.set(j, static_cast<S>(values[i + j]));
    const op2::Lanes<S, W> power = kernels::powR(x, op2::Lanes<S, W>(static_cast<S>(exponent)));
    for (int j = 0; j < W; ++j) {
      const S library =
          static_cast<S>(std::pow(static_cast<double>(x[j]), static_cast<double>(static_cast<S>(exponent))));
      const S lane = power[j];
      if (std::memcmp(&lane, &library, sizeof lane) != 0) {
        ADD_FAILURE() << x[j] << "^" << exponent << ": " << lane << " in lanes, " << library << " called";
        return;
      }
    }
  }
}

TEST(LaneTiles, PowersOfThreeHalvesInLanesAreTheLibrarysOwn) {
#ifdef __GLIBC__
  EXPECT_TRUE(op2::powerThreeHalvesInLanes());
#endif
  std::mt19937_64 random(9);
  std::uniform_real_distribution<double> exponent(-30.0, 12.0);
  std::vector<double> values = {0.0, -0.0, 1.0, 4.0, 2.25, 4e-320, -2.0, 1e308, 1e-308, HUGE_VAL, std::nan("")};
  for (int i = 0; i < 1000000; ++i) values.push_back(std::exp2(exponent(random)));
  for (int i = 0; i < 20000; ++i)
    values.push_back(std::ldexp(1.0 + std::ldexp(static_cast<double>(random() >> 12), -52),
                                static_cast<int>(random() % 2046) - 1022));
  // Squares of odd 257 .. 321, whose powers are odd integers of 25 bits: midpoints between
  // two floats, where a float lane takes the call; and floats whose power overflows a float.
  for (int m = 257; m <= 321; m += 2) values.push_back(static_cast<double>(m) * m);
  values.insert(values.end(), {3e38, 1.5e26});
  while (values.size() % 16 != 0) values.push_back(0.5);
  expectLibraryPowers<8, double>(values, 1.5);
  expectLibraryPowers<4, double>(values, 1.5);
  expectLibraryPowers<16, float>(values, 1.5);
  expectLibraryPowers<8, double>(std::vector<double>(values.begin(), values.begin() + 4096), 1.6);
}

// Cells of every kind for the bedload capacity: dry, still, slow and fast, grains of no
// size beside sand and gravel, critical values of no number, bed gradients and curvatures
// of either sign.
template <class T>
struct BedCells : hydtest::HydraulicMesh<T> {
  BedCells(const testmesh::TriangleMesh& mesh, int seed)
      : hydtest::HydraulicMesh<T>(mesh, roughCells(mesh.cells(), seed)) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> grain, critical, gradient, curvature, chezy, capacity, derivative;
    for (int c = 0; c < mesh.cells(); ++c) {
      grain.push_back(c % 13 == 0 ? 0.0 : 0.02 * unit(random));
      critical.push_back(c % 17 == 0 ? std::nan("") : 0.1 * unit(random));
      gradient.insert(gradient.end(), {0.02 * (unit(random) - 0.5), 0.02 * (unit(random) - 0.5)});
      curvature.push_back(0.01 * (unit(random) - 0.5));
      chezy.push_back(c % 19 == 0 ? 0.0 : 200.0 * unit(random));
      capacity.insert(capacity.end(), {1e-3 * (unit(random) - 0.5), 1e-3 * (unit(random) - 0.5)});
      // Every seventh cell sensitive enough to leave the sediment wave speeds without a root.
      const double sensitivity = c % 7 == 0 ? 4.0 : 0.02;
      derivative.insert(derivative.end(), {sensitivity * (unit(random) - 0.5), sensitivity * (unit(random) - 0.5)});
    }
    this->data(DataID::CellsAll_MSedSize, grain);
    this->data(DataID::CellsAll_ThetaCrt, critical);
    this->data(DataID::CellsAll_BedGrdnt, gradient);
    this->data(DataID::CellsAll_FlowCurv, curvature);
    std::vector<T>& c2 = this->real(DataID::CellsAll_ChezyCoe);
    for (std::size_t c = 0; c < c2.size(); ++c) c2[c] = static_cast<T>(chezy[c]);
    this->data(DataID::CellsAll_BedTrCap, capacity);
    this->data(DataID::CellsAll_BedTrDer, derivative);
    std::vector<int>& wet = this->integer(DataID::CellsAll_IsWetted);
    for (std::size_t c = 0; c < wet.size(); ++c) wet[c] = c % 5 == 0 ? 0 : 1;
  }
};

void setSediment(int formula, int friction, int corrections) {
  setReal(ParameterID::MinWaterDepth, 1e-4);
  setReal(ParameterID::Gravity, 9.81);
  setReal(ParameterID::InvGravity, 1.0 / 9.81);
  setReal(ParameterID::SedRelDensity, 1.65);
  setInt(ParameterID::BeadloadType, formula);
  setReal(ParameterID::BedloadCoeff, formula == model::bedload::GRASS_LIKE ? 1e-3 : 8.0);
  setReal(ParameterID::BedloadExpon, formula == model::bedload::GRASS_LIKE ? 3.0 : 1.5);
  setReal(ParameterID::BedloadIkeda, 0.7);
  setReal(ParameterID::BedloadCurvature, 7.0);
  setInt(ParameterID::BedloadInts, corrections & 1);
  setInt(ParameterID::BedloadInts, (corrections >> 1) & 1, 1);
  setInt(ParameterID::FrictionOn, friction);
  setReal(ParameterID::InvBedPorosity, 1.0 / 0.6);
  setReal(ParameterID::BedloadFactor, 1.3);
}

template <class T>
std::vector<std::vector<T>> capacityOnce(const testmesh::TriangleMesh& mesh) {
  BedCells<T> m(mesh, 7);
  simulation::LoopState s;
  simulation::loops::kernel_MORPHOLOGY_CalcBedloadTransport<T>(m.declared, s);
  return {m.real(DataID::CellsAll_BedTrCap), m.real(DataID::CellsAll_BedTrDer)};
}

TEST(LaneTiles, BedloadCapacityOfEveryFormulaHasTheScalarBits) {
  const testmesh::TriangleMesh mesh = testmesh::rectangle(9, 5, 2.0, 3.0);
  using namespace model::bedload;
  for (const int formula : {MPM, GRASS_LIKE, ENGELUND_HANSEN, NONE})
    for (const int friction : {0, 1})
      for (const int corrections : {0, 1, 2, 3}) {
        setSediment(formula, friction, corrections);
        const std::string what = "formula " + std::to_string(formula) + ", friction " + std::to_string(friction) +
                                 ", corrections " + std::to_string(corrections);
        expectSameBitsAtEveryWidth([&] { return capacityOnce<double>(mesh); }, what);
        expectSameBitsAtEveryWidth([&] { return capacityOnce<float>(mesh); }, what + ", single");
      }
}

// The internal edges of the mesh as the sediment's internal edges.
template <class T>
std::vector<std::vector<T>> sedimentFluxesOnce(const testmesh::TriangleMesh& mesh) {
  BedCells<T> m(mesh, 11);
  m.set(model::SetID::EdgesEXN, static_cast<int>(mesh.sweEdges.size()));
  m.map(model::MapID::EdgesEXN_EdgesAll, mesh.sweEdges);
  m.map(model::MapID::EdgesEXN_CellsAll, mesh.sweCells);
  std::vector<double> unset(static_cast<std::size_t>(mesh.edges()), 99.0);
  m.data(DataID::EdgesAll_FluxesMo, unset);
  simulation::LoopState s;
  simulation::loops::kernel_MORPHOLOGY_InternalFluxes<T>(m.declared, s);
  return {m.real(DataID::EdgesAll_FluxesMo)};
}

TEST(LaneTiles, SedimentFluxesOfWetDryAndUndefinedEdgesHaveTheScalarBits) {
  const testmesh::TriangleMesh mesh = testmesh::rectangle(9, 5, 2.0, 3.0);
  setSediment(model::bedload::MPM, 1, 0);
  expectSameBitsAtEveryWidth([&] { return sedimentFluxesOnce<double>(mesh); }, "double");
  expectSameBitsAtEveryWidth([&] { return sedimentFluxesOnce<float>(mesh); }, "single");
}

// The water's and the sediment's internal fluxes of the mesh's internal edges, the sediment
// taken on `sedimentCells` (the water's own cell pairs where empty), through the loops in the
// order of a step, in one pass where the step says so and the edges allow it. The water's
// fluxes start as a marker that either loop must overwrite. The cells hold the mixed states
// of the water's own tests, with the wet flags that the simulation gives them: no negative
// depth, which would have stopped the run before, and no water flagged wet without depth.
template <class T>
std::vector<std::vector<T>> internalFluxesOnce(const testmesh::TriangleMesh& mesh, bool together,
                                               const std::vector<int>& sedimentCells = {}) {
  BedCells<T> m(mesh, 11);
  const CellState mixed = mixedState(mesh);
  std::vector<T>& state = m.real(DataID::CellsAll_HydState);
  std::vector<T>& bed = m.real(DataID::CellsAll_BottomEl);
  for (std::size_t c = 0; c < bed.size(); ++c) {
    bed[c] = static_cast<T>(mixed.zb[c]);
    state[3 * c] = static_cast<T>(mixed.H[c]);
    state[3 * c + 1] = static_cast<T>(mixed.qx[c]);
    state[3 * c + 2] = static_cast<T>(mixed.qy[c]);
  }
  simulation::LoopState s;
  simulation::loops::kernel_HYDRAULICS_InitializeCellFeatures<T>(m.declared, s);
  m.set(model::SetID::EdgesEXN, static_cast<int>(mesh.sweEdges.size()));
  m.map(model::MapID::EdgesEXN_EdgesAll, mesh.sweEdges);
  m.map(model::MapID::EdgesEXN_CellsAll, sedimentCells.empty() ? mesh.sweCells : sedimentCells);
  const std::vector<double> unset(static_cast<std::size_t>(mesh.edges()), 99.0);
  m.data(DataID::EdgesAll_FluxesMo, unset);
  std::vector<T>& water = m.real(DataID::EdgesAll_FluxesHy);
  std::fill(water.begin(), water.end(), T(99));
  m.declared.sameInternalEdges = simulation::loops::sameInternalEdges(m.declared);
  s.fluxesTogether = together && m.declared.sameInternalEdges;
  simulation::loops::kernel_HYDRAULICS_InternalFluxes<T>(m.declared, s);
  simulation::loops::kernel_MORPHOLOGY_InternalFluxes<T>(m.declared, s);
  return {m.real(DataID::EdgesAll_FluxesHy),
          m.real(DataID::EdgesAll_FluxesMo),
          {static_cast<T>(m.declared.sameInternalEdges)}};
}

template <class T>
void expectOnePassGivesTheBitsOfTwoLoops(const testmesh::TriangleMesh& mesh, const std::vector<int>& sedimentCells,
                                         bool same, const std::string& what) {
  const auto apart = internalFluxesOnce<T>(mesh, false, sedimentCells);
  const auto together = internalFluxesOnce<T>(mesh, true, sedimentCells);
  EXPECT_EQ(together[2][0], T(same ? 1 : 0)) << what;
  for (std::size_t k = 0; k < 2; ++k)
    EXPECT_EQ(hydtest::differingBits(together[k], apart[k]), 0) << what << ", array " << k;
  expectSameBitsAtEveryWidth([&] { return internalFluxesOnce<T>(mesh, true, sedimentCells); }, what);
}

TEST(LaneTiles, BothInternalFluxesInOnePassHaveTheBitsOfTheirOwnLoops) {
  const testmesh::TriangleMesh mesh = testmesh::rectangle(9, 5, 2.0, 3.0);
  setSediment(model::bedload::MPM, 1, 0);
  expectOnePassGivesTheBitsOfTwoLoops<double>(mesh, {}, true, "same edges");
  expectOnePassGivesTheBitsOfTwoLoops<float>(mesh, {}, true, "same edges, single");
  // One edge's cells the other way round for the sediment: the loops stay apart.
  std::vector<int> turned = mesh.sweCells;
  std::swap(turned[6], turned[7]);
  expectOnePassGivesTheBitsOfTwoLoops<double>(mesh, turned, false, "one edge turned");
}

}  // namespace
