// Morphological kernel bodies on single elements against the formulas worked
// out by hand: bedload rates and derivatives, transport direction, critical
// value on a slope, curvature, sediment fluxes, fixed bed, boundaries, sources.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "api/Codes.h"
#include "common/RunConstants.h"
#include "simulation/kernels/Morphology.h"

namespace {

using namespace kernels;
using P = model::ParameterID;

constexpr double G = 9.81;
constexpr double PI = 3.14159265358979323846;

using testconst::setInt;
using testconst::setReal;

// A sediment of relative density s under the formula `code` with A (T - Tcr)^B.
void setSediment(int code, double a, double b, double s = 1.65) {
  // Kernels read these values from shared run constants, not from arguments, so a value set by one
  // test stays until something overwrites it. Calling this first gives each test a known start.
  // Slope and curvature parameters, the critical value, the repose angle and the incipient motion
  // type are not reset here; tests that need them set them.
  setReal(P::Gravity, G);
  setReal(P::InvGravity, 1.0 / G);
  setReal(P::SedRelDensity, s);
  setReal(P::BedloadCoeff, a);
  setReal(P::BedloadExpon, b);
  setReal(P::MinWaterDepth, 1e-3);
  setReal(P::InvBedPorosity, 1.0 / (1.0 - 0.4));
  setReal(P::BedloadFactor, 1.0);
  setReal(P::RefBottomEl, 0.0);
  setInt(P::BeadloadType, code);
  // The last argument is the index: entry 0 switches the turn by bed slope, entry 1 the turn by
  // curvature. Both start off.
  setInt(P::BedloadInts, 0, 0);
  setInt(P::BedloadInts, 0, 1);
  // Has to be restored here because the conveyance test turns friction off.
  setInt(P::FrictionOn, 1);
  G_Debug = 0;
}

// ---------------------------------------------------------------- bedload rates

struct Flow {
  // Discharge per width, depth, grain size, squared friction coefficient and threshold. The
  // threshold is a Shields number for MPM and Engelund-Hansen calls but a speed in m/s for GRASS.
  double q, h, d, c2, critical;
};

// The formulas in their textbook form: Shields number u^2 / (c^2 g s d); MPM
// A (theta - theta_c)^B sqrt(g s d^3); GRASS A (u - u_c)^B; Engelund-Hansen
// Phi = 0.05 c^2 theta^(5/2), qs = Phi sqrt(g s d^3).
double handRate(int code, double a, double b, double s, const Flow& f) {
  const double u = f.q / f.h;
  const double theta = u * u / (f.c2 * G * s * f.d);
  const double einstein = std::sqrt(G * s * f.d * f.d * f.d);
  // Computed apart from the kernel, so that an agreement between the two says something about
  // both.
  switch (code) {
    case model::bedload::GRASS_LIKE:
      // The strict comparison keeps pow away from a negative base, which would give NaN for a
      // broken exponent, and yields zero at the threshold itself.
      return u > f.critical ? a * std::pow(u - f.critical, b) : 0.0;
    case model::bedload::ENGELUND_HANSEN:
      // Neither A, B nor the critical value enters, so this formula has no threshold and gives a
      // rate for any positive speed.
      return 0.05 * f.c2 * std::pow(theta, 2.5) * einstein;
    default:
      // Takes MPM and MPM-like alike, and any unknown code. A NaN threshold compares false and
      // ends in the zero branch.
      return theta > f.critical ? a * std::pow(theta - f.critical, b) * einstein : 0.0;
  }
}

// One flow under one formula. The literal guards against an error made in both handRate and the
// kernel.
struct RateCase {
  const char* what;
  int code;
  double a, b;
  Flow flow;
  double literal;  // the rate worked out on paper, 0 to skip
};

// Holds no state; the run constants are set in the test body. GoogleTest lists the parameterized
// cases under FourFormulas/Rate, so the plain TEST cases named Rate below form a separate suite.
class Rate : public ::testing::TestWithParam<RateCase> {};

TEST_P(Rate, MatchesTheHandComputedRateAndItsDerivative) {
  const RateCase& c = GetParam();
  const double s = 1.65;
  setSediment(c.code, c.a, c.b, s);
  const Flow& f = c.flow;
  // The kernel takes the inverse of the squared friction coefficient, hence 1 / c2: 400 goes in as
  // 0.0025.
  const BedloadRate<double> r = bedloadRate<double>(f.q, f.h, 1.0 / f.c2, f.d, f.critical);
  const double expected = handRate(c.code, c.a, c.b, s, f);
  // The tolerance is relative because rates lie near 1e-4 to 1e-3; the tiny constant keeps it
  // above zero if the expected rate is zero.
  EXPECT_NEAR(r.magnitude, expected, 1e-12 * expected + 1e-300) << c.what;
  if (c.literal > 0.0) {
    // The literals are rounded to six or seven digits, so this check is looser than the one
    // against handRate.
    EXPECT_NEAR(r.magnitude, c.literal, 1e-4 * c.literal) << c.what;
  }
  // The derivative is d|qs|/d|q| at fixed depth.
  const double dq = 1e-6 * f.q;
  Flow up = f, down = f;
  up.q += dq;
  down.q -= dq;
  // Central difference with a relative step of 1e-6: the truncation error is of order 1e-12 and
  // the rounding error about 1e-10, both well inside the 1e-6 tolerance. The depth stays fixed
  // because only q was changed in the copies.
  const double slope = (handRate(c.code, c.a, c.b, s, up) - handRate(c.code, c.a, c.b, s, down)) / (2 * dq);
  EXPECT_NEAR(r.derivative, slope, 1e-6 * std::fabs(slope) + 1e-300) << c.what;
  // Single precision follows the same formulas.
  const BedloadRate<float> rf =
      bedloadRate<float>(static_cast<float>(f.q), static_cast<float>(f.h), static_cast<float>(1.0 / f.c2),
                         static_cast<float>(f.d), static_cast<float>(f.critical));
  // Float carries about seven digits, and subtracting the threshold from the Shields number or
  // speed magnifies the rounding, so the tolerance is 2e-5.
  EXPECT_NEAR(rf.magnitude, expected, 2e-5 * expected) << c.what;
  EXPECT_NEAR(rf.derivative, r.derivative, 2e-5 * std::fabs(r.derivative)) << c.what;
}

// Each row reads code, A, B, then the flow as q, h, d, c2, critical, then the literal. The
// Engelund-Hansen rows pass A = B = 0 although a positive rate is expected, which shows that the
// kernel ignores both.
INSTANTIATE_TEST_SUITE_P(
    FourFormulas, Rate,
    ::testing::Values(
        // theta = 4 / (400 g 1.65 0.002) = 0.308911, (theta - 0.047)^1.5 = 0.134036,
        // sqrt(g 1.65 0.002^3) = 3.59850e-4: 8 * 0.134036 * 3.59850e-4.
        RateCase{"MPM", model::bedload::MPM, 8.0, 1.5, {2.0, 1.0, 0.002, 400.0, 0.047}, 3.85866e-4},
        RateCase{"MPM-like", model::bedload::MPM_LIKE, 3.97, 1.5, {1.2, 0.8, 0.0005, 250.0, 0.0495}, 0.0},
        RateCase{"MPM-like, exponent 2.5", model::bedload::MPM_LIKE, 5.0, 2.5, {3.0, 1.5, 0.001, 150.0, 0.03}, 0.0},
        // (10 / 9)^3 * 0.001 = 1.371742e-3.
        RateCase{"GRASS-like", model::bedload::GRASS_LIKE, 0.001, 3.0, {10.0, 9.0, 0.001, 400.0, 0.0}, 1.371742e-3},
        RateCase{"GRASS-like above a critical speed",
                 model::bedload::GRASS_LIKE,
                 0.002,
                 1.8,
                 {2.0, 0.5, 0.001, 100.0, 0.4},
                 0.0},
        // 0.05 * 2^5 / (g^2 20^3 1.65^2 0.001) = 7.63351e-4.
        RateCase{
            "Engelund-Hansen", model::bedload::ENGELUND_HANSEN, 0.0, 0.0, {2.0, 1.0, 0.001, 400.0, 0.0}, 7.63351e-4},
        RateCase{"Engelund-Hansen, shallow fine sand",
                 model::bedload::ENGELUND_HANSEN,
                 0.0,
                 0.0,
                 {0.5, 0.3, 0.0002, 120.0, 0.0},
                 0.0}));

// The threshold itself counts as no motion. The NaN row uses a flow that moves sediment at a
// threshold of 0.047, so its zero comes from the NaN alone; the local slope kernel relies on this
// when it stores NaN.
TEST(Rate, NothingMovesAtOrBelowTheCriticalValue) {
  struct Case {
    const char* what;
    int code;
    Flow flow;
  };
  // Shields number 0.25^2 / (400 g 1.65 0.002) = 4.8e-3; speed 0.25 m/s.
  for (const Case& c :
       {Case{"MPM below", model::bedload::MPM, {0.25, 1.0, 0.002, 400.0, 0.047}},
        Case{"MPM at", model::bedload::MPM, {0.25, 1.0, 0.002, 400.0, 0.0625 / (400 * G * 1.65 * 0.002)}},
        Case{"GRASS below", model::bedload::GRASS_LIKE, {0.25, 1.0, 0.002, 400.0, 0.3}},
        Case{"GRASS at", model::bedload::GRASS_LIKE, {0.25, 1.0, 0.002, 400.0, 0.25}},
        Case{"undefined critical value", model::bedload::MPM, {2.0, 1.0, 0.002, 400.0, NAN}}}) {
    setSediment(c.code, 8.0, 1.5);
    const BedloadRate<double> r = bedloadRate<double>(c.flow.q, c.flow.h, 1.0 / c.flow.c2, c.flow.d, c.flow.critical);
    EXPECT_EQ(r.magnitude, 0.0) << c.what;
    // The derivative has to vanish with the rate, since it feeds the wave speeds of the sediment
    // flux.
    EXPECT_EQ(r.derivative, 0.0) << c.what;
  }
}

// The Shields number divides by c2 g s d, so a zero grain size or relative density would divide by
// zero. GRASS is left out because its formula uses neither.
TEST(Rate, GrainsWithoutSizeOrWeightAndDryCellsDoNotMove) {
  for (int code : {model::bedload::MPM, model::bedload::ENGELUND_HANSEN}) {
    setSediment(code, 8.0, 1.5);
    EXPECT_EQ(bedloadRate<double>(2.0, 1.0, 1.0 / 400, 0.0, 0.047).magnitude, 0.0) << code;
    setSediment(code, 8.0, 1.5, 0.0);
    const BedloadRate<double> r = bedloadRate<double>(2.0, 1.0, 1.0 / 400, 0.002, 0.047);
    EXPECT_EQ(r.magnitude, 0.0) << code;
    EXPECT_EQ(r.derivative, 0.0) << code;
    EXPECT_EQ(r.shields, 0.0) << code;
    // Puts the density back to 1.65, so that the next zero can only come from the depth.
    setSediment(code, 8.0, 1.5);
    // A depth of 1e-13 is positive but counts as dry; without that limit the speed would be 2e13
    // m/s.
    EXPECT_EQ(bedloadRate<double>(2.0, 1e-13, 1.0 / 400, 0.002, 0.047).magnitude, 0.0) << "dry, " << code;
  }
}

TEST(Rate, FormulaCodesOutsideTheTableTakeTheMpmLikeFormula) {
  setSediment(model::bedload::MPM, 8.0, 1.5);
  const double mpm = bedloadRate<double>(2.0, 1.0, 1.0 / 400, 0.002, 0.047).magnitude;
  // Codes on both sides of the table. Exact equality is asked for because the same formula with
  // the same inputs should give the same bits.
  for (int code : {0, 5}) {
    setSediment(code, 8.0, 1.5);
    EXPECT_EQ(bedloadRate<double>(2.0, 1.0, 1.0 / 400, 0.002, 0.047).magnitude, mpm) << code;
  }
}

// ---------------------------------------------------------------- transport kernel

struct Transport {
  // Transport rate vector and its derivative with respect to |q|, both turned to the same
  // direction.
  double cap[2], der[2];
};

// Runs the kernel for one cell with fixed grain and threshold. The bed lies at zero, so the water
// level in state[0] is also the depth.
Transport transport(const double* state, const double* gradient, double curvature, int friction = 1) {
  const double zb = 0.0, chezy = 400.0, grain = 0.002, critical = 0.047;
  Transport t{};
  // Without friction the coefficient pointer is null, so the kernel must look at the flag before
  // reading it.
  kernel_MORPHOLOGY_CalcBedloadTransport<double>(&friction, state, &zb, friction == 1 ? &chezy : nullptr, &grain,
                                                 &critical, gradient, &curvature, t.cap, t.der);
  return t;
}

TEST(Transport, FollowsTheFlowWithoutDirectionCorrections) {
  setSediment(model::bedload::MPM, 8.0, 1.5);
  const double state[3] = {1.0, 1.2, -1.6};  // |q| = 2
  // Gradient and curvature are nonzero on purpose: with both switches off they must not affect the
  // direction.
  const double gradient[2] = {0.3, -0.2};
  const Transport t = transport(state, gradient, 0.05);
  const BedloadRate<double> r = bedloadRate<double>(2.0, 1.0, 1.0 / 400, 0.002, 0.047);
  // The unit flow vector is (1.2, -1.6) / 2 = (0.6, -0.8), and the rate is split along it.
  EXPECT_NEAR(t.cap[0], r.magnitude * 0.6, 1e-18);
  EXPECT_NEAR(t.cap[1], -r.magnitude * 0.8, 1e-18);
  EXPECT_NEAR(t.der[0], r.derivative * 0.6, 1e-15);
  EXPECT_NEAR(t.der[1], -r.derivative * 0.8, 1e-15);
}

TEST(Transport, TurnsAwayFromABedRisingAcrossTheFlowAndIntoTheBend) {
  setSediment(model::bedload::MPM, 8.0, 1.5);
  setReal(P::BedloadIkeda, 1.5);
  setReal(P::BedloadCurvature, 7.0);
  const double state[3] = {1.0, 2.0, 0.0};  // flow along +x
  const double risesLeft[2] = {0.0, 0.1};
  const double flat[2] = {0.0, 0.0};
  const double magnitude = bedloadRate<double>(2.0, 1.0, 1.0 / 400, 0.002, 0.047).magnitude;

  // Slope correction alone; curvature is still off and passed as zero.
  setInt(P::BedloadInts, 1, 0);
  const Transport slope = transport(state, risesLeft, 0.0);
  EXPECT_LT(slope.cap[1], 0.0) << "turned clockwise, away from the rising bed";
  // The correction is a rotation: the length of the vector stays that of the uncorrected rate.
  EXPECT_NEAR(std::hypot(slope.cap[0], slope.cap[1]), magnitude, 1e-15);
  // Tangent of the turn: -n E / sqrt(theta).
  const double theta = 4.0 / (400 * G * 1.65 * 0.002);
  // With a Shields number of 0.3089 the tangent is -0.1 * 1.5 / 0.5558 = -0.2699. A stronger flow
  // raises the Shields number and turns less.
  EXPECT_NEAR(slope.cap[1] / slope.cap[0], -0.1 * 1.5 / std::sqrt(theta), 1e-12);
  const double risesRight[2] = {0.0, -0.1};
  EXPECT_GT(transport(state, risesRight, 0.0).cap[1], 0.0);

  // The slope term goes off before the curvature term goes on, so that each is measured by itself.
  setInt(P::BedloadInts, 0, 0);
  setInt(P::BedloadInts, 1, 1);
  const Transport bend = transport(state, flat, 0.01);
  EXPECT_GT(bend.cap[1], 0.0) << "positive curvature turns counter-clockwise";
  // Coefficient times depth times curvature: 7 * 1 * 0.01 = 0.07.
  EXPECT_NEAR(bend.cap[1] / bend.cap[0], 7.0 * 1.0 * 0.01, 1e-12);
  setInt(P::BedloadInts, 0, 1);
}

TEST(Transport, ResultsVanishWithoutDischargeAndWithoutFrictionExceptGrass) {
  setSediment(model::bedload::MPM, 8.0, 1.5);
  // |q| = 1e-13 is treated as still water; dividing by so small a discharge would give a direction
  // made of rounding noise.
  const double still[3] = {1.0, 1e-13, 0.0};
  const double flat[2] = {0.0, 0.0};
  const Transport t = transport(still, flat, 0.0);
  for (double v : {t.cap[0], t.cap[1], t.der[0], t.der[1]}) EXPECT_EQ(v, 0.0);

  const double moving[3] = {1.0, 2.0, 0.0};
  for (int code : {model::bedload::MPM, model::bedload::ENGELUND_HANSEN}) {
    setSediment(code, 8.0, 1.5);
    // The MPM and Engelund-Hansen rates rest on the Shields number, which cannot be formed without
    // a friction coefficient, so the rate is zero.
    EXPECT_EQ(transport(moving, flat, 0.0, 0).cap[0], 0.0) << code;
  }
  // GRASS depends on speed only, so friction on or off gives the same bits. Here the threshold
  // 0.047 acts as a speed: 0.001 * (2 - 0.047)^3 = 7.45e-3.
  setSediment(model::bedload::GRASS_LIKE, 0.001, 3.0);
  EXPECT_EQ(transport(moving, flat, 0.0, 0).cap[0], transport(moving, flat, 0.0, 1).cap[0]);
  EXPECT_GT(transport(moving, flat, 0.0, 0).cap[0], 0.0);
}

// ---------------------------------------------------------------- bed gradient and local slope

TEST(BedGradient, IsTheWeightedSumOfTheNeighbourDifferences) {
  const double zb = 1.0, z0 = 1.5, z1 = 0.5, z2 = 1.0;
  const double* nb[3] = {&z0, &z1, &z2};
  // Weights are stored as x, y pairs per neighbour. The third neighbour lies level with the cell,
  // so its large weights 7 and 9 must drop out; they would show if bed levels were summed instead
  // of differences.
  const double w[6] = {0.2, 0.1, -0.3, 0.05, 7.0, 9.0};
  double g[2];
  kernel_MORPHOLOGY_CalcBedGradient<double>(&zb, nb, w, g);
  // The differences are neighbour minus cell, 0.5, -0.5 and 0, which gives 0.25 for x and 0.025
  // for y below.
  EXPECT_DOUBLE_EQ(g[0], 0.2 * 0.5 + 0.3 * 0.5);
  EXPECT_DOUBLE_EQ(g[1], 0.1 * 0.5 - 0.05 * 0.5);
  // Starts from nonzero values so that the zeros below prove the kernel wrote them.
  double curv = 3.0, grad[2] = {4.0, 5.0};
  kernel_MORPHOLOGY_InitializeCellFeatures<double>(&zb, &curv, grad);
  EXPECT_EQ(curv, 0.0);
  EXPECT_EQ(grad[0], 0.0);
  EXPECT_EQ(grad[1], 0.0);
}

// Returns the critical value after the kernel has run on a cell of depth 1. The start value shows
// through when the kernel leaves the cell alone; -1 cannot be mistaken for a valid result. The
// motion type stays set afterwards.
double criticalOn(int type, const double* gradient, double qx = 1.0, double qy = 0.0, double start = -1.0) {
  setInt(P::IncipientMotType, type);
  const double state[3] = {1.0, qx, qy};
  const double zb = 0.0;
  double critical = start;
  kernel_MORPHOLOGY_LocalBedSlope<double>(state, &zb, gradient, &critical);
  return critical;
}

TEST(LocalSlope, CorrectsTheCriticalValueForTheSlopeAlongAndAcrossTheFlow) {
  setSediment(model::bedload::MPM, 8.0, 1.5);
  const double theta0 = 0.047, phi = 30.0 * PI / 180.0;
  setReal(P::ThetaCritical, theta0);
  setReal(P::ReposeAngle, phi);
  const double flat[2] = {0.0, 0.0};
  for (int type : {model::incipient::VAN_RIJN, model::incipient::CHEN_ET_AL})
    EXPECT_NEAR(criticalOn(type, flat), theta0, 1e-15) << type;

  const double beta = 0.1;
  const double up[2] = {std::tan(beta), 0.0};
  const double down[2] = {-std::tan(beta), 0.0};
  // Uphill flow raises the threshold: sin(0.1 + 30 degrees) / sin(30 degrees) = 1.168, so 0.047
  // becomes 0.0549. On a flat bed the factor is 1.
  EXPECT_NEAR(criticalOn(model::incipient::VAN_RIJN, up), theta0 * std::sin(beta + phi) / std::sin(phi), 1e-15);
  EXPECT_LT(criticalOn(model::incipient::VAN_RIJN, down), theta0);
  // The same slope seen by a flow along -y is a transverse slope: lower.
  EXPECT_LT(criticalOn(model::incipient::VAN_RIJN, up, 0.0, -1.0), theta0);
  const double tanPhi = std::tan(phi), tb = std::tan(beta), sb = std::sin(beta);
  // On a flat bed the root reduces to tan(phi), which cancels the division and leaves theta0, as
  // the loop above checks.
  EXPECT_NEAR(criticalOn(model::incipient::CHEN_ET_AL, up),
              sb + theta0 / tanPhi * std::sqrt(sb * sb - 1 + (1 + tanPhi * tanPhi) / (1 + tb * tb)), 1e-15);
  // The zero tolerance asks for exact equality.
  EXPECT_NEAR(criticalOn(9, up), criticalOn(model::incipient::VAN_RIJN, up), 0.0) << "other codes: van Rijn";
}

TEST(LocalSlope, KeepsTheValueOfDryOrStillCellsAndStoresNoNumberBeyondRepose) {
  setSediment(model::bedload::MPM, 8.0, 1.5);
  setReal(P::ThetaCritical, 0.047);
  setReal(P::ReposeAngle, 30.0 * PI / 180.0);
  const double gradient[2] = {0.1, 0.0};
  // The slope is split along and across the flow, which needs a direction; at rest the stored
  // value is kept.
  EXPECT_EQ(criticalOn(model::incipient::VAN_RIJN, gradient, 0.0, 0.0, 0.123), 0.123) << "no flow direction";
  setReal(P::MinWaterDepth, 1.0);
  // A cell counts as wet only if its depth exceeds the minimum; equal is still dry.
  EXPECT_EQ(criticalOn(model::incipient::VAN_RIJN, gradient, 1.0, 0.0, 0.123), 0.123) << "depth equal to hmin";
  // Must be undone before the next checks, or the kernel would skip the cell and return the start
  // value -1 instead of NaN.
  setReal(P::MinWaterDepth, 1e-3);
  // A transverse slope steeper than the repose angle.
  const double steep[2] = {0.0, 1.0};
  for (int type : {model::incipient::VAN_RIJN, model::incipient::CHEN_ET_AL}) {
    const double c = criticalOn(type, steep);
    // The bed rises at 45 degrees across the flow, beyond the repose angle of 30 degrees, so
    // neither formula has a real value.
    EXPECT_TRUE(std::isnan(c)) << type << ": " << c;
    // Closes the chain: a NaN threshold passed on to the rate means no transport, not a NaN rate.
    EXPECT_EQ(bedloadRate<double>(2.0, 1.0, 1.0 / 400, 0.002, c).magnitude, 0.0);
  }
  // Without a repose angle no slope has a finite value.
  setReal(P::ReposeAngle, 0.0);
  const double down[2] = {-0.1, 0.0};
  // With phi = 0 the van Rijn quotient would divide a negative sine by zero. A threshold of minus
  // infinity would be exceeded by any flow, so NaN is the value that stops transport.
  EXPECT_TRUE(std::isnan(criticalOn(model::incipient::VAN_RIJN, down)));
}

// ---------------------------------------------------------------- curvature

// A cell at the origin with three neighbours at the given directions and
// distances. The weight towards neighbour k is share_k / d_k times its direction
// turned by `turn`: 0 gives the weighted mean of the slopes towards the neighbours,
// other angles weights that do not lie along the offsets, as least-squares weights
// do not. An edge of which the cell is the right cell stores its unit vector from
// the neighbour to the cell.
struct Stencil {
  // Per neighbour: stored edge vector, distance, weight pair, bed level, state and position. The
  // kernel receives pointers into these arrays, so the object has to outlive the call.
  double e[3][2], d[3], w[6], zb[3] = {0, 0, 0}, nb[3][3], at[3][2];
  Stencil(const double (&angle)[3], const double (&dist)[3], const double (&share)[3], double turn = 0.0,
          const bool (&rightCell)[3] = {false, false, false}) {
    for (int k = 0; k < 3; ++k) {
      at[k][0] = dist[k] * std::cos(angle[k]);
      at[k][1] = dist[k] * std::sin(angle[k]);
      // Flips only the stored edge vector. Position and weights keep pointing from the cell
      // outwards, so the kernel has to recover the orientation itself.
      const double stored = rightCell[k] ? -1.0 : 1.0;
      e[k][0] = stored * std::cos(angle[k]);
      e[k][1] = stored * std::sin(angle[k]);
      d[k] = dist[k];
      w[2 * k] = std::cos(angle[k] + turn) * share[k] / d[k];
      w[2 * k + 1] = std::sin(angle[k] + turn) * share[k] / d[k];
    }
  }
  // Samples the velocity field at the cell and its neighbours and runs the kernel. Depth is 1
  // everywhere, so the discharges in the states equal the velocities.
  double curvature(double (*u)(double, double), double (*v)(double, double)) {
    const double state[3] = {1.0, u(0, 0), v(0, 0)};
    const double zero = 0.0;
    const double *ue[3], *de[3], *ns[3], *nz[3];
    for (int k = 0; k < 3; ++k) {
      nb[k][0] = 1.0;
      nb[k][1] = u(at[k][0], at[k][1]);
      nb[k][2] = v(at[k][0], at[k][1]);
      ue[k] = e[k];
      de[k] = &d[k];
      ns[k] = nb[k];
      nz[k] = &zb[k];
    }
    // A start value of -1 makes a written zero visible.
    double c = -1.0;
    kernel_HYDRAULICS_CalcCurvature<double>(ue, de, state, &zero, ns, nz, w, &c);
    return c;
  }
};

// A plain weighted sum of differences would fail here: the shares add up to 1, so these weights do
// not reproduce a linear gradient by themselves, and the kernel has to compensate for them.
TEST(Curvature, LinearVelocityFieldsGiveTheirExactCurvatureWhateverTheWeights) {
  setReal(P::MinWaterDepth, 1e-3);
  struct Case {
    const char* name;
    double turn;
    bool rightCell[3];
  };
  const Case cases[] = {{"weights along the offsets", 0.0, {false, false, false}},
                        {"weights across the offsets", 0.4, {false, false, false}},
                        {"weights turned the other way, the cell right of two edges", -0.5, {true, false, true}}};
  for (const Case& row : cases) {
    Stencil s({0.3, 2.2, 4.0}, {1.0, 0.7, 1.3}, {0.5, 0.2, 0.3}, row.turn, row.rightCell);
    // u = 1 + 0.1 y, v = 0.2 + 0.05 x: gradient ux 0, uy 0.1, vx 0.05, vy 0.
    const double c =
        s.curvature([](double, double y) { return 1.0 + 0.1 * y; }, [](double x, double) { return 0.2 + 0.05 * x; });
    const double u = 1.0, v = 0.2, S = std::hypot(u, v);
    // With the numbers in: (0.05 - 0.004) / 1.04^1.5 = 0.04337.
    EXPECT_NEAR(c, (u * (u * 0.05 - v * 0.0) + v * (u * 0.0 - v * 0.1)) / (S * S * S), 1e-14) << row.name;
    // In a uniform field the neighbour differences cancel exactly, which allows a comparison with
    // zero without tolerance.
    EXPECT_EQ(s.curvature([](double, double) { return 0.7; }, [](double, double) { return -0.3; }), 0.0) << row.name;
    // The neighbours move but the cell itself does not, so dividing by its speed cubed would give
    // NaN or infinity.
    EXPECT_EQ(s.curvature([](double, double) { return 0.0; }, [](double x, double) { return x; }), 0.0)
        << row.name << ": a cell at rest";
  }
}

// ---------------------------------------------------------------- sediment fluxes

struct Side {
  // What one side of an edge contributes: state, bed level, transport vector, derivative vector
  // and wet flag.
  double state[3], zb, cap[2], der[2];
  int wet;
};

// The normal points from l to r, so a positive flux carries sediment out of l. The 99 shows
// whether the kernel wrote a result.
double edgeFlux(const Side& l, const Side& r, const double* n) {
  double f = 99.0;
  kernel_MORPHOLOGY_InternalFluxes<double>(n, &l.wet, &r.wet, l.state, r.state, &l.zb, &r.zb, l.cap, r.cap, l.der,
                                           r.der, &f);
  return f;
}

TEST(SedimentFlux, HllFluxOfTheBedWithTheCoupledWaveSpeeds) {
  setSediment(model::bedload::MPM, 8.0, 1.5);
  setReal(P::InvBedPorosity, 1.0 / 0.6);
  setReal(P::BedloadFactor, 2.0);
  const double n[2] = {1.0, 0.0};
  Side a{{1.0, 1.0, 0.0}, 0.0, {1e-3, 0.0}, {0.0, 0.0}, 1};
  // Between equal cells the HLL average collapses to the rate itself, scaled by porosity and
  // factor: 1e-3 / 0.6 * 2 = 3.33e-3.
  EXPECT_NEAR(edgeFlux(a, a, n), 1e-3 / 0.6 * 2.0, 1e-16) << "no sensitivity, equal cells: the rate";
  Side dry = a;
  dry.wet = 0;
  // One dry side is enough to stop the exchange, whichever side it is.
  EXPECT_EQ(edgeFlux(a, dry, n), 0.0);
  EXPECT_EQ(edgeFlux(dry, a, n), 0.0);

  // Equal rates, speeds of both signs: a bed step adds a flux from the higher bed to the lower.
  Side low = a, high = a;
  low.der[0] = high.der[0] = 0.01;
  high.zb = 0.1;
  // Level and bed rise together, so the depth stays 1 and only the bed step differs between the
  // sides.
  high.state[0] = 1.1;
  EXPECT_GT(edgeFlux(high, low, n), edgeFlux(low, low, n));
  EXPECT_LT(edgeFlux(low, high, n), edgeFlux(low, low, n));
  // By hand: u 1, c sqrt(g), dn 0.01, cos 1: W = sqrt((1 - c)^2 + 4 c^2 0.01).
  const double c = std::sqrt(G), w = std::sqrt((1 - c) * (1 - c) + 4 * G * 0.01);
  // The speeds come out as -2.177 and 0.045, of opposite sign, so the flux mixes both sides and
  // contains the bed step term. The derivative enters them without the porosity scaling.
  const double sl = ((1 - c) - w) / 2, sr = ((1 - c) + w) / 2;
  EXPECT_NEAR(edgeFlux(low, low, n), 1e-3 / 0.6 * 2.0, 1e-16);
  Side lowB = low, highB = low;
  highB.zb = 0.25;
  highB.state[0] = 1.25;
  // The product of the speeds is negative, so a higher bed on the right lowers the flux: -0.0981 *
  // 0.25 / 2.222 / 0.6 * 2 = -0.0368.
  const double hllDiff = sr * sl * 0.25 / (sr - sl) / 0.6 * 2.0;
  // Subtracting the flux between equal cells removes the common rate and leaves the bed step term
  // alone.
  EXPECT_NEAR(edgeFlux(lowB, highB, n) - edgeFlux(low, low, n), hllDiff, 1e-12);
}

TEST(SedimentFlux, EqualOrUndefinedSpeedsGiveNoFlux) {
  setSediment(model::bedload::MPM, 8.0, 1.5);
  const double n[2] = {0.0, 1.0};
  // Still water with no sensitivity: both speeds are (-c, 0) on both sides, S_R - S_L = c.
  // Equal speeds need c = 0: a depth of zero on wet-flagged cells.
  Side flat{{0.0, 0.0, 0.0}, 0.0, {0.0, 5e-3}, {0.0, 0.0}, 1};
  // The rate across the edge is 5e-3, so zero is not the trivial answer: with equal speeds the HLL
  // denominator vanishes and the kernel must return no flux.
  EXPECT_EQ(edgeFlux(flat, flat, n), 0.0);
  // Transport direction against the flow across the edge: no real root on either side.
  Side against{{1.0, 0.0, 2.0}, 0.0, {0.0, -1e-3}, {0.0, -50.0}, 1};
  // The squared speed difference (2 - 3.13)^2 = 1.28 cannot outweigh a coupling term of size 4 g *
  // 50 = 1962, which is negative here.
  EXPECT_EQ(edgeFlux(against, against, n), 0.0);
  double wall = 7.0;
  kernel_MORPHOLOGY_WallFluxes<double>(&wall);
  EXPECT_EQ(wall, 0.0);
}

// ---------------------------------------------------------------- fixed bed

struct FixedCell {
  // Area, edge lengths and time step are all 1, so each flux equals a bed change. Sediment leaves
  // where sign times flux is positive: edges 0 and 2 drain 0.2 and 0.3, edge 1 brings in 0.1.
  double area = 1.0, zb = 0.0, zfix = -0.2, znew = 0.0;
  int sign[3] = {1, 1, -1};
  double length[3] = {1.0, 1.0, 1.0};
  double flux[3] = {0.2, -0.1, -0.3};
  // The kernel scales the fluxes in place, so a second call continues from the result of the
  // first.
  void correct(double dt = 1.0) {
    const double* len[3] = {&length[0], &length[1], &length[2]};
    double* fl[3] = {&flux[0], &flux[1], &flux[2]};
    kernel_MORPHOLOGY_FixedBedCorrection<double>(nullptr, &dt, &area, &zb, &zfix, sign, len, &znew, fl);
  }
};

TEST(FixedBed, ScalesTheOutgoingFluxesSoThatTheCellEndsOnTheFixedBed) {
  FixedCell c;
  c.correct();
  // 0 - 0.2 + 0.1 - 0.3 = -0.4, which is 0.2 below the fixed bed at -0.2.
  EXPECT_NEAR(c.znew, -0.4, 1e-15) << "pseudo update with the fluxes as they were";
  // Outgoing 0.2 + 0.3, overshoot 0.2: factor 0.6; the incoming flux is kept.
  EXPECT_NEAR(c.flux[0], 0.12, 1e-15);
  EXPECT_EQ(c.flux[1], -0.1);
  EXPECT_NEAR(c.flux[2], -0.18, 1e-15);
  c.correct();
  EXPECT_NEAR(c.znew, c.zfix, 1e-15) << "a second pass finds no overshoot";
  // The search only raises the value it is given, so 0.001 acts as a floor below which an
  // overshoot does not count.
  double m = 0.001;
  kernel_MORPHOLOGY_FixedBedCorrectionFindMax<double>(&c.zfix, &c.znew, &m);
  EXPECT_EQ(m, 0.001);
  const double deep = -0.5;
  kernel_MORPHOLOGY_FixedBedCorrectionFindMax<double>(&c.zfix, &deep, &m);
  // The overshoot is fixed bed minus new level: -0.2 + 0.5 = 0.3.
  EXPECT_NEAR(m, 0.3, 1e-15);
}

TEST(FixedBed, KeepsFluxesAboveTheFixedBedAndCannotLiftACellWithoutOutflow) {
  FixedCell above;
  above.zfix = -1.0;
  above.correct();
  // The pseudo level -0.4 lies above the fixed bed at -1, so the fluxes have to stay bit for bit
  // the same.
  EXPECT_EQ(above.flux[0], 0.2);
  EXPECT_EQ(above.flux[2], -0.3);
  FixedCell below;
  below.zb = -0.5;
  below.flux[0] = -0.1;
  // The sign of edge 2 is -1, so a positive flux there is an inflow.
  below.flux[2] = 0.05;  // both enter
  below.correct();
  EXPECT_EQ(below.flux[0], -0.1);
  EXPECT_EQ(below.flux[1], -0.1);
  EXPECT_EQ(below.flux[2], 0.05);
  // Nothing left that a further pass could shrink: the search for the largest overshoot
  // finds none in it.
  double m = 0.001;
  kernel_MORPHOLOGY_FixedBedCorrectionFindMax<double>(&below.zfix, &below.znew, &m);
  // The inflows lift the bed only to -0.5 + 0.25 = -0.25, still 0.05 below the fixed bed. If that
  // level were reported, the search would return 0.05 for a cell that no scaling can help.
  EXPECT_EQ(m, 0.001);
  // More overshoot than the outgoing material: the outgoing fluxes stop.
  FixedCell drained;
  drained.zb = -0.5;
  drained.correct();
  // The overshoot is 0.7 but only 0.5 leaves, so the plain factor would be (0.5 - 0.7) / 0.5 =
  // -0.4 and reverse the fluxes; it has to stop at zero.
  EXPECT_EQ(drained.flux[0], 0.0);
  EXPECT_EQ(drained.flux[2], -0.0);
}

TEST(FixedBed, ACellHeldWhateverTheOthersCutCountsOnNoFluxFromAnotherFixedCell) {
  // Edge 1 brings 0.1 from another fixed-bed cell, edge 2 brings 0.05 from a free one;
  // edge 0 takes 0.5 out. With the inflow of the fixed neighbour the cell stays above its
  // fixed bed at -0.35; without it, it would end at -0.45, and its outflow shrinks to 0.45.
  for (const bool held : {false, true}) {
    FixedCell c;
    c.zfix = -0.4;
    c.flux[0] = 0.5;
    c.flux[1] = -0.1;
    c.flux[2] = 0.05;
    // Marks the edges whose other cell also has a fixed bed. Such a neighbour may cut its own
    // outflow later, so that inflow is not certain.
    const int across[3] = {0, 1, 0};
    const double dt = 1.0;
    const double* len[3] = {&c.length[0], &c.length[1], &c.length[2]};
    double* fl[3] = {&c.flux[0], &c.flux[1], &c.flux[2]};
    kernel_MORPHOLOGY_FixedBedCorrection<double>(nullptr, &dt, &c.area, &c.zb, &c.zfix, c.sign, len, &c.znew, fl,
                                                 held ? across : nullptr);
    EXPECT_NEAR(c.znew, held ? -0.45 : -0.35, 1e-15) << held;
    // Overshoot 0.05 of an outflow of 0.5 gives the factor 0.9. With 0.45 out and 0.05 in, the
    // cell ends at -0.4 even if the neighbour delivers nothing.
    EXPECT_NEAR(c.flux[0], held ? 0.45 : 0.5, 1e-15) << held;
    EXPECT_EQ(c.flux[1], -0.1);
    EXPECT_EQ(c.flux[2], 0.05);
  }
}

// ---------------------------------------------------------------- sediment boundaries

struct BoundaryCase {
  // The sign becomes the second entry of the boundary type. The row holds a bed level in its first
  // entry for codes 400 and 402; the sedimentographs use the second entry and the capacity codes
  // the product of both.
  const char* what;
  int code, sign;
  double row[2];
  double depth;
  double expected;
};

class SedimentBoundary : public ::testing::TestWithParam<BoundaryCase> {};

// Negative results are inflow. A sedimentograph gives sign times row value and keeps only inflow,
// so 0.3 with sign 1 yields zero; a capacity code gives minus the product, 0.8 * 0.5 becoming
// -0.4. Conveyance at depth 2 is 2 * sqrt(400 * 2) = 56.6.
TEST_P(SedimentBoundary, SetsTheFluxOfItsCode) {
  const BoundaryCase& c = GetParam();
  setSediment(model::bedload::MPM, 8.0, 1.5);
  setReal(P::InvBedPorosity, 2.0);
  setReal(P::BedloadFactor, 0.5);
  // Bed levels in the row are absolute while the cell's bed is relative to this reference, so
  // mixing the frames would put the two 100 apart.
  setReal(P::RefBottomEl, 100.0);
  const double dt = 0.5, length = 4.0, area = 10.0, zb = 1.0, chezy = 400.0;
  const double state[3] = {zb + c.depth, 1.0, 0.0};
  const int type[2] = {c.code, c.sign};
  const double row[7] = {c.row[0], c.row[1], 0, 0, 0, 0, 0};
  // Starts at 99 so that the zero expected for an unlisted code has to be written by the kernel.
  double flux = 99.0;
  kernel_MORPHOLOGY_Boundary<double>(&dt, type, row, &length, state, &zb, &chezy, &area, &flux);
  EXPECT_NEAR(flux, c.expected, 1e-12) << c.what;
  // Returns the reference to zero for tests that do not call setSediment.
  setReal(P::RefBottomEl, 0.0);
}

// Inner bed 1.0 in the internal frame is 101.0 absolute; A / (dt L) = 5; IBP * BF = 1.
INSTANTIATE_TEST_SUITE_P(
    EveryCode, SedimentBoundary,
    ::testing::Values(
        BoundaryCase{"equilibrium inflow below the reference", 400, 1, {101.2, 0}, 1.0, -0.2 * 5},
        BoundaryCase{"equilibrium inflow at the reference", 400, 1, {101.0, 0}, 1.0, 0.0},
        BoundaryCase{"equilibrium inflow above the reference", 400, 1, {100.8, 0}, 1.0, 0.0},
        BoundaryCase{"equilibrium outflow above the reference", 402, -1, {100.7, 0}, 1.0, 0.3 * 5},
        BoundaryCase{"equilibrium outflow below the reference", 402, 1, {101.2, 0}, 1.0, 0.0},
        BoundaryCase{"sedimentograph inflow", 404, -1, {0, 0.3}, 1.0, -0.3},
        BoundaryCase{"sedimentograph with the outflow sign", 404, 1, {0, 0.3}, 1.0, 0.0},
        BoundaryCase{"sedimentograph per depth", 406, 1, {0, -0.3}, 2.0, -0.6},
        BoundaryCase{"sedimentograph per depth, dry", 406, 1, {0, -0.3}, 0.0, 0.0},
        BoundaryCase{"sedimentograph per conveyance", 408, 1, {0, -0.01}, 2.0, 2.0 * std::sqrt(800.0) * -0.01},
        BoundaryCase{"sedimentograph per conveyance, dry", 408, 1, {0, -0.01}, 0.0, 0.0},
        BoundaryCase{"sedimentograph per conveyance, slightly negative depth", 408, 1, {0, -0.01}, -1e-13, 0.0},
        BoundaryCase{"transport capacity", 410, -1, {0.8, 0.5}, 1.0, -0.4},
        BoundaryCase{"transport capacity out", 410, 1, {-1.0, 0.5}, 1.0, 0.5},
        BoundaryCase{"transport capacity per depth", 412, 1, {0.8, 0.5}, 2.0, -0.8},
        BoundaryCase{"transport capacity per conveyance", 414, 1, {1.0, 0.01}, 2.0, -2.0 * std::sqrt(800.0) * 0.01},
        BoundaryCase{"a code not in the table", 401, 1, {1.0, 1.0}, 1.0, 0.0}));

TEST(SedimentBoundary, ConveyanceIsZeroWithoutFriction) {
  setSediment(model::bedload::MPM, 8.0, 1.5);
  setInt(P::FrictionOn, 0);
  const double dt = 1.0, length = 1.0, area = 1.0, zb = 0.0;
  const double state[3] = {2.0, 1.0, 0.0};
  // Both codes would give a nonzero flux with this row at depth 2 if there were any conveyance, so
  // the zero comes from the missing friction.
  const double row[7] = {1.0, -0.5, 0, 0, 0, 0, 0};
  for (int code : {model::morbc::SEDIMENTOGRAPH_CONVEYANCE, model::morbc::TRANSPORT_CAPACITY_CONVEYANCE}) {
    const int type[2] = {code, 1};
    double flux = 99.0;
    kernel_MORPHOLOGY_Boundary<double>(&dt, type, row, &length, state, &zb, nullptr, &area, &flux);
    EXPECT_EQ(flux, 0.0) << code;
  }
}

// ---------------------------------------------------------------- sediment sources

struct SourceCase {
  // The rate is a bed change per unit time; zbAfter is the bed after one step, and mass is the
  // expected state of the balance flag.
  const char* what;
  int code;
  double rate, zb;
  double zbAfter;
  int mass;
};

class SedimentSource : public ::testing::TestWithParam<SourceCase> {};

TEST_P(SedimentSource, MovesBedAndSurfaceWithinTheSinkBehaviour) {
  const SourceCase& c = GetParam();
  setSediment(model::bedload::MPM, 8.0, 1.5);
  // Two seconds at a rate of 0.05 raise the bed by 0.1, from 0.3 to 0.4.
  const double dt = 2.0, zfix = 0.1;
  const double row[2] = {0.0, c.rate};
  // Starts with a depth of 1, so the surface must follow any change of the bed, while the
  // discharges stay as they are.
  double zb = c.zb, state[3] = {c.zb + 1.0, 0.5, 0.25};
  int mass = 1;
  // The kernel reports a balance problem on standard output; capturing it lets the test check the
  // message too.
  testing::internal::CaptureStdout();
  kernel_MORPHOLOGY_Source<double>(&dt, row, &c.code, &zb, &zfix, state, &mass);
  const std::string out = testing::internal::GetCapturedStdout();
  // The comparison is exact, so the expected values in the table are written as the same
  // arithmetic, such as 0.3 + -0.05 * 2.0, where rounding matters.
  EXPECT_EQ(zb, c.zbAfter) << c.what;
  EXPECT_NEAR(state[0] - zb, 1.0, 1e-15) << c.what << ": the depth is kept";
  EXPECT_EQ(state[1], 0.5);
  EXPECT_EQ(mass, c.mass) << c.what;
  // The message and the cleared flag must go together: one without the other fails.
  EXPECT_EQ(out.find("MASS BALANCE PROBLEM: z = ") != std::string::npos, c.mass == 0) << c.what << out;
}

INSTANTIATE_TEST_SUITE_P(
    SinkBehaviours, SedimentSource,
    ::testing::Values(SourceCase{"exact deposit", 30, 0.05, 0.3, 0.4, 1},
                      SourceCase{"available deposit", 31, 0.05, 0.3, 0.4, 1},
                      SourceCase{"infinity deposit", 32, 0.05, 0.3, 0.4, 1},
                      SourceCase{"available, enough material", 31, -0.05, 0.3, 0.3 + -0.05 * 2.0, 1},
                      SourceCase{"available, stops at the fixed bed", 31, -0.5, 0.3, 0.1, 1},
                      SourceCase{"available lifts a cell below its fixed bed", 31, -0.5, 0.0, 0.1, 1},
                      SourceCase{"infinity takes everything down to the fixed bed", 32, -1e-6, 0.3, 0.1, 1},
                      SourceCase{"exact below the fixed bed", 30, -0.5, 0.3, 0.3 - 1.0, 0},
                      // A source answers for what it removes below the fixed bed, not for a
                      // bed that erosion left there.
                      SourceCase{"exact deposit on a bed below the fixed bed", 30, 0.01, 0.05, 0.05 + 0.01 * 2.0, 1},
                      SourceCase{"exact removal from a bed below the fixed bed", 30, -0.01, 0.05, 0.05 - 0.01 * 2.0, 0},
                      SourceCase{"unknown code", 33, -0.5, 0.3, 0.3, 1},
                      SourceCase{"unknown code, already below", 33, -0.5, 0.0, 0.0, 1}));

}  // namespace
