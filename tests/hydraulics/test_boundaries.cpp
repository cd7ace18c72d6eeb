// Boundary and source kernel bodies on single elements: every boundary code
// against its flux worked out by hand, and the sink behaviours of the sources.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "common/RunConstants.h"
#include "simulation/kernels/Hydraulics.h"

namespace {

using namespace kernels;
namespace bc = model::hydbc;
namespace src = model::source;

constexpr double G = 9.81;
constexpr double HMIN = 1e-3;
// Negative, so that it cannot be mistaken for a real c^2. It is compared exactly and turns into a
// null pointer in runBoundary and FrictionOn = 0 in the test.
constexpr double NO_FRICTION = -1.0;
const double UNSET = model::UNSET_VALUE;

using Flux = std::array<double, 5>;
using Row = std::array<double, datarow::EDGE_VALUES>;

// The constants are process-wide and outlast a test, so every test sets them before it calls a
// kernel function, including the one inside solver(). InvGravity has to stay the reciprocal of
// Gravity.
void setConstants(int frictionOn, double ref = 0.0) {
  testconst::setReal(model::ParameterID::Gravity, G);
  testconst::setReal(model::ParameterID::InvGravity, 1.0 / G);
  testconst::setReal(model::ParameterID::MinWaterDepth, HMIN);
  testconst::setReal(model::ParameterID::RefBottomEl, ref);
  testconst::setInt(model::ParameterID::FrictionOn, frictionOn);
  G_Debug = 0;
}

// H is the elevation of the water surface, not a depth. A cell with H equal to zb is dry, and the
// helpers that divide by h() must not be given one.
struct Cell {
  double H, qx, qy, zb;
  double h() const { return H - zb; }
};

// The edge of every case: a normal off the axes, so that a swapped component shows.
const double N[2] = {0.6, 0.8};
const double CHAR_SIZE[2] = {2.0, 2.0};
// Inner cell: depth 1, discharge with normal part 0.02 and tangential part -0.36.
const Cell WET{1.5, 0.3, -0.2, 0.5};
const Cell DRY{0.5, 0.0, 0.0, 0.5};
const Cell SHALLOW_FAST{0.6, 2.0, 0.0, 0.5};  // depth 0.1, Froude number above 2
// The normal discharge is -0.3 * 0.6 - 0.2 * 0.8 = -0.34, and negative means against the outward
// normal.
const Cell AGAINST{1.5, -0.3, -0.2, 0.5};     // discharge into the domain
// Depth 0.8 and bed 0.4 differ from WET's 1 and 0.5, so a flux that takes the wrong side's values
// gives different numbers. The normal discharge is 0.14 and the tangential one 0.23.
const Cell RIGHT{1.2, -0.1, 0.25, 0.4};       // second cell of internal edges

double qn(const Cell& c) { return c.qx * N[0] + c.qy * N[1]; }
double qt(const Cell& c) { return c.qy * N[0] - c.qx * N[1]; }
// Pressure of a water surface eta on bed zb, and of depth d on the cell's bed.
double pressure(double eta, double zb) { return G * eta * (0.5 * eta - zb); }
// For WET at depth 1 this is pressure(1.5, 0.5) = 9.81 * 1.5 * 0.25 = 3.67875. That is the
// hydrostatic 0.5 g d^2 = 4.905 less the bed term 0.5 g zb^2 = 1.22625, so values can be negative
// where the bed is high and the water shallow.
double pressureAtDepth(const Cell& c, double d) { return pressure(c.zb + d, c.zb); }

// Turns normal momentum P and tangential momentum T into x and y components: P = 1 alone gives
// (0.6, 0.8), T = 1 alone gives (-0.8, 0.6). Entries 3 and 4 are the momentum of the right cell
// and stay zero, as an outer edge has none.
Flux oneSided(double m, double P, double T) { return {m, N[0] * P - N[1] * T, N[1] * P + N[0] * T, 0.0, 0.0}; }
Flux wall(const Cell& c) { return oneSided(0.0, pressure(c.H, c.zb), 0.0); }
Flux internalWall(const Cell& l, const Cell& r) {
  // The right cell sees the edge with the normal reversed, hence the minus signs on its two
  // entries. Its pressure uses its own surface and bed, so the two sides do not cancel when the
  // cells differ.
  return {0.0, N[0] * pressure(l.H, l.zb), N[1] * pressure(l.H, l.zb), -N[0] * pressure(r.H, r.zb),
          -N[1] * pressure(r.H, r.zb)};
}
// Inflow of mass m at depth d, and outflow of mass m carrying the cell's velocity.
Flux inflow(const Cell& c, double m, double d) { return oneSided(m, m * m / d + pressureAtDepth(c, d), 0.0); }
// The normal velocity follows from the imposed mass, m / h, while the tangential velocity is the
// cell's own. WET with m = 0.4 gets 0.4 * 0.4 / 1 = 0.16 on top of its pressure, and a tangential
// part of -0.36 * 0.4 = -0.144.
Flux advective(const Cell& c, double m) { return oneSided(m, m * m / c.h() + pressure(c.H, c.zb), qt(c) * m / c.h()); }
Flux pressureOnly(const Cell& c, double m) { return oneSided(m, pressure(c.H, c.zb), 0.0); }
// The HLLC flux against a ghost state, as the shared solver gives it.
Flux solver(const Cell& l, const Cell& r, int wetL, int wetR) {
  // Cases built on this share the solver with the kernel, so they check which ghost state and wet
  // flags a rule chooses, not the solver's own formula. The flags are given by the caller and not
  // derived from the depths.
  const double sl[3] = {l.H, l.qx, l.qy}, sr[3] = {r.H, r.qx, r.qy};
  Flux f;
  hydrodynamic_solver<double>(N, sl, &l.zb, &wetL, sr, &r.zb, &wetR, f.data());
  return f;
}

// The meaning of a slot in row depends on the code. The expected flux is a function rather than a
// value because the cases are built before any test runs, and solver() may only be called once the
// constants are set.
struct BoundaryCase {
  const char* what;
  int code;
  int sign;
  Row row;
  Cell left;
  Cell right;
  double chezy;  // c^2 of the inner cell; NO_FRICTION: a run without friction
  std::function<Flux()> expected;
  // The step's hand-over of a linked level boundary (outflow, inflow length); none if empty.
  std::vector<double> linked = {};
};

// GoogleTest finds this overload through the type's namespace and prints the description instead
// of the raw bytes of the struct.
void PrintTo(const BoundaryCase& c, std::ostream* os) { *os << c.what; }

// Converts every input to T before the call, so the float run sees rounded data as well as rounded
// arithmetic. The result goes back to double for the comparison.
template <class T>
Flux runBoundary(const BoundaryCase& c) {
  const int type[2] = {c.code, c.sign};
  T row[datarow::EDGE_VALUES];
  for (int k = 0; k < datarow::EDGE_VALUES; ++k) row[k] = static_cast<T>(c.row[k]);
  const T n[2] = {static_cast<T>(N[0]), static_cast<T>(N[1])};
  const T sl[3] = {static_cast<T>(c.left.H), static_cast<T>(c.left.qx), static_cast<T>(c.left.qy)};
  const T sr[3] = {static_cast<T>(c.right.H), static_cast<T>(c.right.qx), static_cast<T>(c.right.qy)};
  const T zl = static_cast<T>(c.left.zb), zr = static_cast<T>(c.right.zb);
  const T chezy = static_cast<T>(c.chezy);
  const T size[2] = {static_cast<T>(CHAR_SIZE[0]), static_cast<T>(CHAR_SIZE[1])};
  std::vector<T> linked(c.linked.begin(), c.linked.end());
  // Starts from a value that no case expects, so an entry that the kernel leaves unwritten shows
  // up as a mismatch instead of passing as zero.
  T f[5] = {T(9), T(9), T(9), T(9), T(9)};
  // Absent data is passed as a null pointer: no Chezy value in a run without friction, and no
  // hand-over where the linked list is empty.
  kernel_HYDRAULICS_Boundary<T>(type, row, n, sl, sr, &zl, &zr, c.chezy == NO_FRICTION ? nullptr : &chezy, size,
                                linked.empty() ? nullptr : linked.data(), f);
  return {f[0], f[1], f[2], f[3], f[4]};
}

class Boundary : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(Boundary, GivesTheFluxOfItsRule) {
  const BoundaryCase& c = GetParam();
  // The friction switch has to agree with the Chezy pointer that runBoundary passes, so both are
  // derived from the same field.
  setConstants(c.chezy == NO_FRICTION ? 0 : 1);
  const Flux want = c.expected();
  const Flux d = runBoundary<double>(c);
  const Flux f = runBoundary<float>(c);
  for (int k = 0; k < 5; ++k) {
    // The tolerance is absolute near zero and relative for large values, so zero mass fluxes can
    // be compared too. For an expected 3.67875 it is about 4.7e-12 in double and 9.4e-5 in float.
    EXPECT_NEAR(d[k], want[k], 1e-12 * (1.0 + std::fabs(want[k]))) << k;
    EXPECT_NEAR(f[k], want[k], 2e-5 * (1.0 + std::fabs(want[k]))) << k;
  }
}

const Row NONE = {0, 0, 0, 0, 0, 0, 0};
// Calls nest to fill several slots: slot(2, 2.0, slot(1, 0.001)) gives {0, 0.001, 2, 0, 0, 0, 0}.
// The row is taken by value, so NONE stays all zero.
Row slot(int k, double v, Row r = NONE) {
  r[k] = v;
  return r;
}

// Normal depth of unit discharge q with c^2 and slope S, and the critical depth.
double normalDepth(double q, double c2, double S) { return std::cbrt(q * q / (G * c2 * S)); }
double criticalDepth(double q) { return std::cbrt(q * q / G); }

// Ghost of the uniform outflow: one cell size down the slope, at normal depth.
Cell uniformGhost(const Cell& c, double c2, double S) {
  // For OUTWARD with c^2 = 20 and S = 0.002 the ghost bed is 0.5 - 0.002 * 2 = 0.496. The squared
  // discharge 0.97 over 0.3924 gives a normal depth of about 1.352, so the ghost surface is near
  // 1.848. The depth follows from the whole discharge, not just its normal part.
  const double zg = c.zb - S * CHAR_SIZE[0];
  const double q2 = c.qx * c.qx + c.qy * c.qy;
  return {zg + std::cbrt(q2 / (c2 * G * S)), c.qx, c.qy, zg};
}

const Cell OUTWARD{1.5, 0.9, 0.4, 0.5};  // qn 0.86: leaves the domain
// Its depth of 0.5 m lies between the supercritical inflow depth and the conjugate depth of the
// froude_in cases, so the inflow is not drowned there. WET, at 1 m, lies beyond both.
const Cell HALF_METRE{1.0, 0.3, -0.2, 0.5};
const Cell STILL{1.5, 0.0, 0.0, 0.5};
const Cell SHALLOW_STILL{0.6, 0.0, 0.0, 0.5};  // depth 0.1

// Ghost of a level boundary at surface Z: depth Z - zb, and the velocity that keeps the
// outgoing invariant u + 2 sqrt(g h) of the cell, along the normal.
Cell levelGhost(const Cell& c, double Z) {
  // Needs a wet cell and a level above its bed, because of the division by h() and the root of dg.
  // For WET at Z = 1.2, dg is 0.7 and u is 0.02 + 2 * (3.132 - 2.621), about 1.04, so water
  // leaves. For AGAINST at 1.8, u is about -1.22 and water enters. The tangential discharge is
  // dropped.
  const double dg = Z - c.zb;
  const double u = qn(c) / c.h() + 2.0 * (std::sqrt(G * c.h()) - std::sqrt(G * dg));
  return {Z, u * dg * N[0], u * dg * N[1], c.zb};
}

// Outer edges have no second cell, so their cases pass the same cell twice. The sign is the second
// entry of the type pair, and which sign opens an edge depends on the code. Expected masses follow
// from sign, row and depth: weir_out_constant on WET gives -1 * -0.5 * 1 = 0.5, and the linked
// weir inflow gives -1 * 0.5 * 0.8 = -0.4. For the linked z-hydrograph inflow the mass is the
// outflow over the length, 1.8 / 4.0 = 0.45, taken negative, and the 0.9 in its row does not
// enter.
INSTANTIATE_TEST_SUITE_P(
    EveryCode, Boundary,
    ::testing::Values(
        // uniform_in: a discharge along the nodestring, entering against the normal.
        BoundaryCase{"uniform_in with the outflow sign is a wall", bc::UNIFORM_IN, 1, slot(2, 2.0, slot(1, 0.001)), WET,
                     WET, 20.0, [] { return wall(WET); }},
        BoundaryCase{"uniform_in into a wet subcritical cell takes the cell depth", bc::UNIFORM_IN, -1,
                     slot(2, 2.0, slot(1, 0.001)), WET, WET, 20.0, [] { return inflow(WET, -2.0, 1.0); }},
        BoundaryCase{"uniform_in into a dry cell takes the normal depth", bc::UNIFORM_IN, -1,
                     slot(2, 2.0, slot(1, 0.001)), DRY, DRY, 20.0,
                     [] { return inflow(DRY, -2.0, normalDepth(2.0, 20.0, 0.001)); }},
        BoundaryCase{"uniform_in into a supercritical cell takes the normal depth", bc::UNIFORM_IN, -1,
                     slot(2, 2.0, slot(1, 0.001)), SHALLOW_FAST, SHALLOW_FAST, 20.0,
                     [] { return inflow(SHALLOW_FAST, -2.0, normalDepth(2.0, 20.0, 0.001)); }},
        BoundaryCase{"uniform_in without friction into a dry cell takes the critical depth", bc::UNIFORM_IN, -1,
                     slot(2, 2.0, slot(1, 0.001)), DRY, DRY, NO_FRICTION,
                     [] { return inflow(DRY, -2.0, criticalDepth(2.0)); }},
        BoundaryCase{"uniform_in without friction into a supercritical cell takes the cell depth", bc::UNIFORM_IN, -1,
                     slot(2, 2.0, slot(1, 0.001)), SHALLOW_FAST, SHALLOW_FAST, NO_FRICTION,
                     [] { return inflow(SHALLOW_FAST, -2.0, 0.1); }},
        BoundaryCase{"uniform_in on a flat bed, where no normal depth exists, takes the critical depth",
                     bc::UNIFORM_IN, -1, slot(2, 2.0, slot(1, 0.0)), DRY, DRY, 20.0,
                     [] { return inflow(DRY, -2.0, criticalDepth(2.0)); }},
        BoundaryCase{"uniform_in with an unset slope takes the critical depth", bc::UNIFORM_IN, -1,
                     slot(2, 2.0, slot(1, UNSET)), DRY, DRY, 20.0,
                     [] { return inflow(DRY, -2.0, criticalDepth(2.0)); }},
        // froude_in
        BoundaryCase{"froude_in with the outflow sign is a wall", bc::FROUDE_IN, -1, slot(2, -1.5, slot(1, 2.0)), WET,
                     WET, NO_FRICTION, [] { return wall(WET); }},
        // Fr 2 at 1.5 m2/s: depth 0.386 m, conjugate depth 0.918 m.
        BoundaryCase{"froude_in supercritical fixes the depth from the discharge", bc::FROUDE_IN, 1,
                     slot(2, -1.5, slot(1, 2.0)), HALF_METRE, HALF_METRE, NO_FRICTION,
                     [] { return inflow(HALF_METRE, -1.5, std::cbrt(1.5 * 1.5 / (4.0 * G))); }},
        BoundaryCase{"froude_in supercritical into a dry cell fixes the depth from the discharge", bc::FROUDE_IN, 1,
                     slot(2, -1.5, slot(1, 2.0)), DRY, DRY, NO_FRICTION,
                     [] { return inflow(DRY, -1.5, std::cbrt(1.5 * 1.5 / (4.0 * G))); }},
        BoundaryCase{"froude_in supercritical drowned by a cell beyond its conjugate depth takes the cell depth",
                     bc::FROUDE_IN, 1, slot(2, -1.5, slot(1, 2.0)), WET, WET, NO_FRICTION,
                     [] { return inflow(WET, -1.5, 1.0); }},
        BoundaryCase{"froude_in subcritical takes the cell depth", bc::FROUDE_IN, 1, slot(2, -1.5, slot(1, 0.5)), WET,
                     WET, NO_FRICTION, [] { return inflow(WET, -1.5, 1.0); }},
        // uniform_out
        BoundaryCase{"uniform_out against an inflow is a wall", bc::UNIFORM_OUT, 1, slot(0, 0.002), AGAINST, AGAINST,
                     20.0, [] { return wall(AGAINST); }},
        BoundaryCase{"uniform_out solves against a ghost at normal depth down the slope", bc::UNIFORM_OUT, 1,
                     slot(0, 0.002), OUTWARD, OUTWARD, 20.0,
                     [] { return solver(OUTWARD, uniformGhost(OUTWARD, 20.0, 0.002), 1, 1); }},
        BoundaryCase{"uniform_out without friction keeps the cell depth in the ghost", bc::UNIFORM_OUT, 1,
                     slot(0, 0.002), OUTWARD, OUTWARD, NO_FRICTION,
                     [] {
                       // Without friction there is no normal depth, so the ghost keeps the depth
                       // of 1 on its lowered bed: bed 0.496 and surface 1.496.
                       const double zg = OUTWARD.zb - 0.002 * CHAR_SIZE[0];
                       return solver(OUTWARD, Cell{zg + OUTWARD.h(), OUTWARD.qx, OUTWARD.qy, zg}, 1, 1);
                     }},
        // Weirs: the weir value per unit depth, no advected momentum.
        BoundaryCase{"weir_out_constant removes s r3 h", bc::WEIR_OUT_CONSTANT, -1, slot(3, -0.5), WET, WET,
                     NO_FRICTION, [] { return pressureOnly(WET, 0.5); }},
        BoundaryCase{"weir_out_dynamic with an inflow sign is a wall", bc::WEIR_OUT_DYNAMIC, 1, slot(3, -0.5), WET,
                     WET, NO_FRICTION, [] { return wall(WET); }},
        BoundaryCase{"linked weir outflow side as the standard weir", bc::WEIR_LINKED_CONSTANT_OUT, 1, slot(3, 0.5),
                     WET, WET, NO_FRICTION, [] { return pressureOnly(WET, 0.5); }},
        BoundaryCase{"linked dynamic weir outflow side as the standard weir", bc::WEIR_LINKED_DYNAMIC_OUT, 1,
                     slot(3, 0.5), WET, WET, NO_FRICTION, [] { return pressureOnly(WET, 0.5); }},
        // Rating curves and zero gradient: outflow with the cell's velocity.
        BoundaryCase{"hqrelation_out removes s r1 h with its momentum", bc::HQRELATION_OUT, 1, slot(1, 0.4), WET, WET,
                     NO_FRICTION, [] { return advective(WET, 0.4); }},
        BoundaryCase{"hqrelation_out with the inflow sign is a wall", bc::HQRELATION_OUT, -1, slot(1, 0.4), WET, WET,
                     NO_FRICTION, [] { return wall(WET); }},
        BoundaryCase{"linked rating curve outflow side", bc::HQRELATION_LINKED_OUT, 1, slot(1, 0.4), WET, WET,
                     NO_FRICTION, [] { return advective(WET, 0.4); }},
        BoundaryCase{"zero_gradient_out passes the normal discharge", bc::ZERO_GRADIENT_OUT, 1, NONE, WET, WET,
                     NO_FRICTION, [] { return advective(WET, qn(WET)); }},
        BoundaryCase{"zero_gradient_out against an inflow is a wall", bc::ZERO_GRADIENT_OUT, 1, NONE, AGAINST, AGAINST,
                     NO_FRICTION, [] { return wall(AGAINST); }},
        // zhydrograph: a ghost at the prescribed level.
        BoundaryCase{"zhydrograph with outflow solves against the level at the cell's outgoing invariant",
                     bc::ZHYDROGRAPH, 1, slot(0, 1.2), WET, WET, NO_FRICTION,
                     [] { return solver(WET, levelGhost(WET, 1.2), 1, 1); }},
        BoundaryCase{"zhydrograph lets water in at the level and the cell's outgoing invariant", bc::ZHYDROGRAPH, 1,
                     slot(1, 1.0, slot(0, 1.8)), AGAINST, AGAINST, NO_FRICTION,
                     [] { return solver(AGAINST, levelGhost(AGAINST, 1.8), 1, 1); }},
        BoundaryCase{"zhydrograph at the surface of still water passes no mass", bc::ZHYDROGRAPH, 1,
                     slot(1, 1.0, slot(0, STILL.H)), STILL, STILL, NO_FRICTION,
                     [] {
                       // The cell feels its own wall pressure; [3], [4] belong to the ghost.
                       Flux f = solver(STILL, Cell{STILL.H, 0.0, 0.0, STILL.zb}, 1, 1);
                       const Flux w = wall(STILL);
                       // Compared exactly, not within a tolerance: a rounding-sized difference
                       // here would set still water at the boundary in motion. The solver's flux
                       // is then returned whole, because wall() has zeros in the last two entries.
                       for (int k = 0; k < 3; ++k) EXPECT_EQ(f[k], w[k]) << k;
                       return f;
                     }},
        BoundaryCase{"zhydrograph into a much shallower cell lets water in from a reservoir at rest",
                     bc::ZHYDROGRAPH, 1, slot(1, 1.0, slot(0, 1.8)), SHALLOW_STILL, SHALLOW_STILL, NO_FRICTION,
                     [] { return solver(SHALLOW_STILL, Cell{1.8, 0.0, 0.0, SHALLOW_STILL.zb}, 1, 1); }},
        BoundaryCase{"zhydrograph into a dry cell lets water in from a reservoir at rest", bc::ZHYDROGRAPH, 1,
                     slot(1, 1.0, slot(0, 1.8)), DRY, DRY, NO_FRICTION,
                     [] { return solver(DRY, Cell{1.8, 0.0, 0.0, DRY.zb}, 0, 1); }},
        BoundaryCase{"zhydrograph without allowed inflow closes against an inflow", bc::ZHYDROGRAPH, 1, slot(0, 1.8),
                     AGAINST, AGAINST, NO_FRICTION, [] { return wall(AGAINST); }},
        BoundaryCase{"zhydrograph without allowed inflow closes where the level would push water in",
                     bc::ZHYDROGRAPH, 1, slot(0, 1.8), WET, WET, NO_FRICTION, [] { return wall(WET); }},
        BoundaryCase{"zhydrograph below the bed lets water leave against a dry ghost", bc::ZHYDROGRAPH, 1,
                     slot(1, 1.0, slot(0, 0.2)), OUTWARD, OUTWARD, NO_FRICTION,
                     [] { return solver(OUTWARD, Cell{OUTWARD.zb, OUTWARD.qx, OUTWARD.qy, OUTWARD.zb}, 1, 0); }},
        BoundaryCase{"zhydrograph below the bed lets none in", bc::ZHYDROGRAPH, 1, slot(1, 1.0, slot(0, 0.2)), AGAINST,
                     AGAINST, NO_FRICTION, [] { return wall(AGAINST); }},
        // Internal boundaries between two cells.
        BoundaryCase{"hqrelation_internal from the left cell", bc::HQRELATION_INTERNAL, 1, slot(1, 0.4), WET, RIGHT,
                     NO_FRICTION,
                     [] {
                       // Mass leaves WET at 0.4 * 1 = 0.4 and carries momentum on that side only:
                       // PL = 0.16 + 3.67875 and TL = -0.144. The right cell contributes just its
                       // own pressure, 9.81 * 1.2 * 0.2 = 2.3544.
                       const double m = 0.4 * WET.h(), PL = m * m / WET.h() + pressure(WET.H, WET.zb);
                       const double TL = qt(WET) * m / WET.h(), PR = pressure(RIGHT.H, RIGHT.zb);
                       return Flux{m, N[0] * PL - N[1] * TL, N[1] * PL + N[0] * TL, -N[0] * PR, -N[1] * PR};
                     }},
        BoundaryCase{"hqrelation_internal from the right cell", bc::HQRELATION_INTERNAL, -1, slot(1, 0.4), WET, RIGHT,
                     NO_FRICTION,
                     [] {
                       // Now RIGHT gives the water, so the mass is negative, against the normal:
                       // -0.4 * 0.8 = -0.32. Its momentum is PR = 0.128 + 2.3544 and TR = 0.23 *
                       // -0.32 / 0.8 = -0.092, and both enter with reversed signs because they act
                       // on the right cell.
                       const double m = -0.4 * RIGHT.h(), PR = m * m / RIGHT.h() + pressure(RIGHT.H, RIGHT.zb);
                       const double TR = qt(RIGHT) * m / RIGHT.h(), PL = pressure(WET.H, WET.zb);
                       return Flux{m, N[0] * PL, N[1] * PL, -(N[0] * PR - N[1] * TR), -(N[1] * PR + N[0] * TR)};
                     }},
        BoundaryCase{"hqrelation_internal without discharge is an internal wall", bc::HQRELATION_INTERNAL, 1,
                     slot(1, 0.0), WET, RIGHT, NO_FRICTION, [] { return internalWall(WET, RIGHT); }},
        BoundaryCase{"a closed dynamic internal wall gives each cell its own pressure", bc::DYNAMIC_WALL_INTERNAL, 1,
                     slot(1, -1.0), WET, RIGHT, NO_FRICTION, [] { return internalWall(WET, RIGHT); }},
        BoundaryCase{"an open dynamic internal wall passes the solver flux", bc::DYNAMIC_WALL_INTERNAL, 1, slot(1, 1.0),
                     WET, RIGHT, NO_FRICTION, [] { return solver(WET, RIGHT, 1, 1); }},
        BoundaryCase{"wall_internal gives each cell its own pressure", bc::WALL_INTERNAL, -1, NONE, WET, RIGHT,
                     NO_FRICTION, [] { return internalWall(WET, RIGHT); }},
        // Inflow sides of linked pairs.
        BoundaryCase{"linked weir inflow brings s r3 r4 with its momentum", bc::WEIR_LINKED_CONSTANT_IN, -1,
                     slot(4, 0.8, slot(3, 0.5)), WET, WET, NO_FRICTION, [] { return advective(WET, -0.4); }},
        BoundaryCase{"linked dynamic weir inflow with the outflow sign is a wall", bc::WEIR_LINKED_DYNAMIC_IN, 1,
                     slot(4, 0.8, slot(3, 0.5)), WET, WET, NO_FRICTION, [] { return wall(WET); }},
        BoundaryCase{"linked rating curve inflow brings s r2", bc::HQRELATION_LINKED_IN, -1,
                     slot(2, 0.7, slot(1, 1.0)), WET, WET, NO_FRICTION, [] { return pressureOnly(WET, -0.7); }},
        BoundaryCase{"linked rating curve inflow with the outflow direction is a wall", bc::HQRELATION_LINKED_IN, 1,
                     slot(2, 0.7, slot(1, 1.0)), WET, WET, NO_FRICTION, [] { return wall(WET); }},
        BoundaryCase{"linked two-way rating curve inflow brings s r5 r6", bc::TWO_WAY_HQRELATION_LINKED_IN, -1,
                     slot(6, 0.6, slot(5, 0.5)), WET, WET, NO_FRICTION, [] { return pressureOnly(WET, -0.3); }},
        BoundaryCase{"linked two-way rating curve outflow removes s r5 h", bc::TWO_WAY_HQRELATION_LINKED_OUT, 1,
                     slot(5, 0.5), WET, WET, NO_FRICTION, [] { return advective(WET, 0.5); }},
        BoundaryCase{"linked two-way rating curve outflow with the inflow sign is a wall",
                     bc::TWO_WAY_HQRELATION_LINKED_OUT, -1, slot(5, 0.5), WET, WET, NO_FRICTION,
                     [] { return wall(WET); }},
        BoundaryCase{"linked z-hydrograph inflow brings the step's outflow over its length, whatever its sign",
                     bc::ZHYDROGRAPH_LINKED_IN, 1, slot(1, 0.9), WET, WET, NO_FRICTION,
                     [] { return pressureOnly(WET, -0.45); }, {1.8, 4.0}},
        BoundaryCase{"linked z-hydrograph inflow without outflow in the step is a wall", bc::ZHYDROGRAPH_LINKED_IN, -1,
                     slot(1, 0.9), WET, WET, NO_FRICTION, [] { return wall(WET); }, {0.0, 4.0}},
        BoundaryCase{"linked z-hydrograph inflow without the step's hand-over is a wall", bc::ZHYDROGRAPH_LINKED_IN,
                     -1, slot(1, 0.9), WET, WET, NO_FRICTION, [] { return wall(WET); }},
        BoundaryCase{"linked z-hydrograph outflow solves against the level", bc::ZHYDROGRAPH_LINKED_OUT, 1,
                     slot(0, 1.2), OUTWARD, OUTWARD, NO_FRICTION,
                     [] { return solver(OUTWARD, Cell{1.2, OUTWARD.qx, OUTWARD.qy, OUTWARD.zb}, 1, 1); }},
        BoundaryCase{"linked z-hydrograph outflow against an inflow is a wall", bc::ZHYDROGRAPH_LINKED_OUT, 1,
                     slot(0, 1.2), AGAINST, AGAINST, NO_FRICTION, [] { return wall(AGAINST); }},
        BoundaryCase{"linked z-hydrograph outflow under a level that would push water in is a wall",
                     bc::ZHYDROGRAPH_LINKED_OUT, 1, slot(0, 3.0), OUTWARD, OUTWARD, NO_FRICTION,
                     [] {
                       // Confirms the premise of the case: although the cell's own discharge
                       // points outward, the solver would bring water in under this level. The
                       // expected wall therefore comes from the rule that closes the edge.
                       EXPECT_LT(solver(OUTWARD, Cell{3.0, OUTWARD.qx, OUTWARD.qy, OUTWARD.zb}, 1, 1)[0], 0.0);
                       return wall(OUTWARD);
                     }},
        BoundaryCase{"a code without a rule is a wall", 117, 1, slot(2, -5.0), WET, WET, NO_FRICTION,
                     [] { return wall(WET); }}));

// Runs each of the two level codes twice, once with the level and reference both raised by 500 m,
// and requires identical fluxes while the cell state stays the same. Exact comparison is possible
// because 501.25, 500 and their difference 1.25 are all free of rounding in binary.
TEST(Boundary, LevelsAreComparedInTheFrameOfTheCellState) {
  // The state is kept relative to the lowest bed; a level of 501.25 m over a
  // reference of 500 m is 1.25 m in that frame.
  BoundaryCase c{"", bc::ZHYDROGRAPH, 1, slot(0, 1.25), WET, WET, NO_FRICTION, {}};
  setConstants(0);
  const Flux atZero = runBoundary<double>(c);
  c.row = slot(0, 501.25);
  setConstants(0, 500.0);
  EXPECT_EQ(runBoundary<double>(c), atZero);
  c.code = bc::ZHYDROGRAPH_LINKED_OUT;
  c.left = c.right = OUTWARD;
  setConstants(0, 500.0);
  const Flux linked = runBoundary<double>(c);
  c.row = slot(0, 1.25);
  setConstants(0);
  EXPECT_EQ(runBoundary<double>(c), linked);
  // Puts the reference elevation back to zero, so that code running later in the process does not
  // inherit a shifted one.
  setConstants(0);
}

// Sources: the surface moves by rate x dt, limited by the sink behaviour.
struct SourceCase {
  const char* what;
  // The sum of a source kind and a sink behaviour, as in src::HYD_TOTAL + src::EXACT.
  int code;
  double rate;
  double H;  // water surface before; the bed is at 1.0 and the cell carries discharge
  double expectedH;
  // Not compared where expectedMass is 0, since runSource returns before it reaches that check.
  int expectedWet;
  int expectedMass;
};

void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.what; }

class Source : public ::testing::TestWithParam<SourceCase> {};

constexpr double BED = 1.0;
constexpr double DT = 10.0;

// Applies the source once over DT to a cell with discharge (0.5, -0.25), then checks the surface,
// the mass flag, the printed report, the wet flag and the discharge. The rate sits in the second
// slot of the row.
template <class T>
void runSource(const SourceCase& c, double tolerance) {
  const double dt = DT;
  const T row[2] = {T(0), static_cast<T>(c.rate)};
  const T zb = static_cast<T>(BED);
  T state[3] = {static_cast<T>(c.H), T(0.5), T(-0.25)};
  // The wet flag starts at 7, which is neither wet nor dry, so it shows whether the kernel wrote
  // it. The mass flag starts at 1 and is expected to drop to 0 only for a negative depth.
  int wet = 7, mass = 1;
  ::testing::internal::CaptureStdout();
  kernel_HYDRAULICS_Source<T>(&dt, row, &c.code, &zb, state, &wet, &mass);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NEAR(state[0], c.expectedH, tolerance);
  EXPECT_EQ(mass, c.expectedMass);
  // rfind with position 0 tests whether the output starts with the text. The equality works both
  // ways: the report has to appear when the balance fails and has to be absent when it holds.
  EXPECT_EQ(out.rfind("MASS BALANCE PROBLEM: h = -", 0) == 0, c.expectedMass == 0) << out;
  if (c.expectedMass == 0) {
    EXPECT_EQ(wet, 7);  // left as it was
    return;
  }
  EXPECT_EQ(wet, c.expectedWet);
  // A wet cell keeps its discharge bit for bit, which can be asked of both precisions because 0.5
  // and -0.25 are exact in float. A cell that ends dry must have none left.
  EXPECT_EQ(state[1], c.expectedWet ? T(0.5) : T(0));
  EXPECT_EQ(state[2], c.expectedWet ? T(-0.25) : T(0));
  // A sink limited to the water present leaves the cell on its bed exactly.
  if (c.expectedH == BED) {
    // Stricter than the tolerance above, under which a leftover film of 1e-7 m would still pass in
    // float.
    EXPECT_EQ(state[0], zb);
  }
}

TEST_P(Source, MovesTheSurfaceAsItsSinkBehaviourAllows) {
  const SourceCase& c = GetParam();
  setConstants(0);
  // The tolerances fit the spacing of numbers near 1, about 2.2e-16 in double and 1.2e-7 in float,
  // with room for several roundings.
  runSource<double>(c, 1e-14);
  runSource<float>(c, 1e-6);
}

// Over DT = 10 s a rate of 1e-3 adds 0.01 m, above the minimum depth of 1e-3, and wets the cell. A
// rate of 5e-5 adds only 5e-4 m, so the cell stays dry although its surface has risen. A sink of
// -1e-2 asks for 0.1 m: from a depth of 0.03 m the exact sink ends at -0.07 and reports it, while
// the available sink stops at zero.
INSTANTIATE_TEST_SUITE_P(
    SinkBehaviours, Source,
    ::testing::Values(
        SourceCase{"a positive rate wets a dry cell", src::HYD_DISTRIBUTED + src::EXACT, 1e-3, BED, BED + 0.01, 1, 1},
        SourceCase{"a rate too small to pass the minimum depth leaves the cell dry and still",
                   src::HYD_TOTAL + src::AVAILABLE, 5e-5, BED, BED + 5e-4, 0, 1},
        SourceCase{"an exact sink takes the rate", src::HYD_TOTAL + src::EXACT, -1e-2, BED + 0.3, BED + 0.2, 1, 1},
        SourceCase{"an exact sink below the bed reports the negative depth", src::HYD_DISTRIBUTED + src::EXACT, -1e-2,
                   BED + 0.03, BED - 0.07, 1, 0},
        SourceCase{"an available sink takes the rate when the water suffices", src::HYD_DISTRIBUTED + src::AVAILABLE,
                   -1e-2, BED + 0.3, BED + 0.2, 1, 1},
        SourceCase{"an available sink stops at the bed", src::HYD_TOTAL + src::AVAILABLE, -1e-2, BED + 0.03, BED, 0, 1},
        SourceCase{"an available sink lifts a negative depth to the bed", src::HYD_TOTAL + src::AVAILABLE, -1e-2,
                   BED - 0.03, BED, 0, 1},
        SourceCase{"an infinity sink empties the cell whatever its rate", src::HYD_DISTRIBUTED + src::INFINITY_SINK,
                   -1e-9, BED + 2.0, BED, 0, 1},
        SourceCase{"an infinity source adds its rate", src::HYD_TOTAL + src::INFINITY_SINK, 1e-2, BED + 0.3, BED + 0.4,
                   1, 1},
        SourceCase{"a negative depth that the source does not lift is reported again", src::HYD_TOTAL + src::EXACT,
                   1e-3, BED - 0.03, BED - 0.02, 1, 0},
        SourceCase{"a code without a rule changes nothing", 13, 1e-2, BED + 0.3, BED + 0.3, 1, 1}));

}  // namespace
