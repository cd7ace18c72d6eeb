// Global water balance of a river reach with inflow, outflow, a rain source and a sink:
// the domain of the simulation program runs in this process, its own time loop and
// kernels, and every step's boundary fluxes and source rates are summed as the kernels
// leave them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "rivers/River.h"
#include "simulation/Kessil_op.h"
#include "simulation/Vandrel.h"

namespace {

using namespace rivers;
using D = model::DataID;
using K = model::KernelID;
using M = model::MapID;
using S = model::SetID;

// The domain with watchers behind the boundary and the source kernels.
class BalanceDomain : public simulation::Vandrel {
 public:
  BalanceDomain(const std::string& command, const std::string& run) : Vandrel(command, run) {
    watch(K::TimeStepCalculation, [this] { ++steps; });
    watch(K::HydBoundaryFluxes, [this] { boundaryVolume += getTimeStep() * boundaryInflow(); });
    watch(K::HydSource, [this] { sourceVolume += getTimeStep() * sourceRate(); });
  }

  // Water in the domain: the sum of depth times area.
  double volume() const {
    const real* H = values(D::CellsAll_HydState);
    const real* zb = values(D::CellsAll_BottomEl);
    const real* area = values(D::CellsAll_GeomArea);
    double v = 0.0;
    for (int c = 0; c < declared().set(S::CellsAll)->size; ++c) v += static_cast<double>(area[c]) * (H[3 * c] - zb[c]);
    return v;
  }

  long steps = 0;
  double boundaryVolume = 0.0;
  double sourceVolume = 0.0;

 private:
  void watch(K id, std::function<void()> after) {
    Kernel kernel = m_kernels.at(id);
    m_kernels[id] = [kernel, after] {
      kernel();
      after();
    };
  }
  const real* values(D id) const {
    op2::fetchToHost(declared().dat(id));
    return reinterpret_cast<const real*>(declared().dat(id)->data);
  }
  const int* targets(M id) const { return declared().map(id)->map; }

  // Water entering through the boundary edges: the mass fluxes point out of the inner cell.
  double boundaryInflow() const {
    const real* flux = values(D::EdgesAll_FluxesHy);
    const real* length = values(D::EdgesAll_GeomLeng);
    const int* edge = targets(M::EdgHydBC_EdgesAll);
    double q = 0.0;
    for (int e = 0; e < declared().set(S::EdgHydBC)->size; ++e)
      q -= static_cast<double>(flux[5 * edge[e]]) * length[edge[e]];
    return q;
  }
  // The rates the source kernel applied, times the areas of their cells.
  double sourceRate() const {
    const real* rate = values(D::CellData_NumValue);
    const real* area = values(D::CellsAll_GeomArea);
    const int* cell = targets(M::ClHydSrc_CellsAll);
    const int* row = targets(M::ClHydSrc_CellData);
    double q = 0.0;
    for (int e = 0; e < declared().set(S::ClHydSrc)->size; ++e)
      q += static_cast<double>(rate[2 * row[e] + 1]) * area[cell[e]];
    return q;
  }
};

TEST(Balance, VolumeChangeEqualsTheIntegralOfBoundaryFluxesAndSources) {
  // 200 m x 10 m at slope 0.001: 10 m3/s enter upstream, the downstream level is held at
  // 1.2 m above the lowest bed; rain falls on the upper half, a sink draws from the lower.
  Channel c = channel(20, 2, 200.0, 10.0, [](double x) { return 1.0 - 0.001 * x; });
  c.material = [](double x) { return x < 100.0 ? 1 : 2; };
  nlohmann::json m = channelModel(1e-3, 0.45);
  velmaro(m)["GEOMETRY"]["REGIONDEF"] =
      nlohmann::json::parse(R"([{"name": "upper", "index": [1]}, {"name": "lower", "index": [2]}])");
  hydraulics(m)["INITIAL"] = nlohmann::json::parse(R"({"type": "region_defined", "regions": [
    {"region_name": "upper", "u": 0.0, "v": 0.0, "wse": 2.0},
    {"region_name": "lower", "u": 0.0, "v": 0.0, "wse": 2.0}]})");
  hydraulics(m)["FRICTION"] = {{"type", "manning"}, {"default_friction", 0.03}};
  standardBoundaries(m, R"([
    {"name": "in", "string_name": "inflow", "type": "uniform_in", "discharge": 10.0, "slope": 0.001},
    {"name": "out", "string_name": "outflow", "type": "zhydrograph", "wse": 2.0, "inflowPossible": "true"}])");
  hydraulics(m)["SOURCE"] = nlohmann::json::parse(R"([
    {"name": "rain", "type": "distributed", "data": 3600.0, "region_name": "upper"},
    {"name": "well", "type": "total", "data": -0.5, "sink": "available", "region_name": "lower"}])");
  River river(c, m);
  testutil::writeFile(river.dir() + "/simulation.json",
                      R"({"SIMULATION":{"TIME":{"start":0,"end":700,"out":0},"OUTPUT":["water_depth"]}})");

  BalanceDomain domain(river.dir() + "/simulation.json", river.dir() + "/setup.h5");
  testing::internal::CaptureStdout();
  domain.init(0, false, false, river.dir() + "/results.h5");
  const double before = domain.volume();
  domain.run();
  testing::internal::GetCapturedStdout();
  const double change = domain.volume() - before;

  EXPECT_GE(domain.steps, 2000);
  // Both terms matter: the reach filled and drained, and the rain and the sink differ.
  EXPECT_GT(std::fabs(domain.boundaryVolume), 100.0);
  EXPECT_GT(std::fabs(domain.sourceVolume), 100.0);
  const double scale = std::fabs(domain.boundaryVolume) + std::fabs(domain.sourceVolume);
  EXPECT_NEAR(change, domain.boundaryVolume + domain.sourceVolume, 1e-9 * scale)
      << "boundaries " << domain.boundaryVolume << ", sources " << domain.sourceVolume;
}

}  // namespace
