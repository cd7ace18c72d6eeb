// The time step that the loop takes from the CFL minimum carried by the step's last
// state-changing kernel (with the cells of the sources added after it) is, at every step,
// bit for bit the step of the time-step loop's own pass over the edges on the same state.
// In every build (this file is compiled once per back end and precision), on a channel
// that is half dry, fed through an inflow boundary and by sources.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "rivers/River.h"
#include "simulation/Vandrel.h"
#include "simulation/loops/Hydraulics.h"

namespace {

using K = model::KernelID;

std::uint64_t bits(double v) {
  std::uint64_t b = 0;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// The program's domain; before each time step, the edge pass of the shipped time-step
// loop runs on the same state and loop state, with no minimum carried.
class CheckedDomain : public simulation::Vandrel {
 public:
  CheckedDomain(const std::string& command, const std::string& run) : Vandrel(command, run) {
    const Kernel timeStep = m_kernels.at(K::TimeStepCalculation);
    m_kernels[K::TimeStepCalculation] = [this, timeStep] {
      simulation::LoopState edgePass = m_loop;
      edgePass.carried.forget();
      simulation::loops::kernel_HYDRAULICS_TimeStep<real>(m_declared, edgePass);
      const simulation::CarriedTimeStep carried = m_loop.carried;
      const double before = m_loop.dt;
      timeStep();
      ++steps;
      limited += m_loop.dt < before;
      full += carried.valid;
      partial += carried.partial && !carried.valid;
      if (bits(m_loop.dt) != bits(edgePass.dt) && differences++ < 5)
        ADD_FAILURE() << "step " << steps << " at t = " << m_loop.t << ": dt " << m_loop.dt << " against "
                      << edgePass.dt << " of the edge pass";
      if (steps == 1) dryAtStart = dryCells();
    };
  }

  int dryCells() const {
    const op_dat wet = m_declared.dat(model::DataID::CellsAll_IsWetted);
    op2::fetchToHost(wet);
    int dry = 0;
    for (int c = 0; c < wet->set->size; ++c) dry += reinterpret_cast<const int*>(wet->data)[c] != 1;
    return dry;
  }

  long steps = 0, limited = 0, full = 0, partial = 0, differences = 0;
  int dryAtStart = 0;
};

TEST(CarriedTimeStep, EqualsTheEdgePassBitForBitAtEveryStepOfAHalfDryChannelWithInflowAndSources) {
  struct Case {
    const char* name;
    bool friction, sources;
  };
  const Case cases[] = {
      {"friction after the update, sources after friction", true, true},
      {"the update last, sources after it", false, true},
      {"the update last, no sources", false, false},
  };
  for (const Case& c : cases) {
    // 200 m x 10 m, the bed rising from -0.5 m to 1.5 m: water at 0.5 m fills the upper half;
    // 10 m3/s enter at x = 0, the far end is a wall.
    rivers::Channel channel = rivers::channel(20, 2, 200.0, 10.0, [](double x) { return -0.5 + 0.01 * x; });
    channel.material = [](double x) { return x < 100.0 ? 1 : 2; };
    nlohmann::json m = rivers::channelModel(1e-3, 0.9);
    rivers::velmaro(m)["GEOMETRY"]["REGIONDEF"] =
        nlohmann::json::parse(R"([{"name": "wet", "index": [1]}, {"name": "dry", "index": [2]}])");
    rivers::hydraulics(m)["INITIAL"] = nlohmann::json::parse(R"({"type": "region_defined", "regions": [
      {"region_name": "wet", "u": 0.0, "v": 0.0, "wse": 0.5},
      {"region_name": "dry", "u": 0.0, "v": 0.0, "wse": -1.0}]})");
    rivers::standardBoundaries(m, R"([{"name": "in", "string_name": "inflow", "type": "froude_in", "froude_number": 0.5,
                                       "discharge": 10.0}])");
    if (c.friction) rivers::hydraulics(m)["FRICTION"] = {{"type", "manning"}, {"default_friction", 0.03}};
    // Rain wets the dry cells after some 5 s; a sink draws from wet ones.
    if (c.sources)
      rivers::hydraulics(m)["SOURCE"] = nlohmann::json::parse(R"([
        {"name": "rain", "type": "distributed", "data": 720.0, "region_name": "dry"},
        {"name": "well", "type": "total", "data": -0.5, "sink": "available", "region_name": "wet"}])");
    rivers::River river(channel, m);
    // Outputs on the way: the step after each starts from the edge pass.
    testutil::writeFile(river.dir() + "/simulation.json",
                        R"({"SIMULATION":{"TIME":{"start":0,"end":12,"out":4},"OUTPUT":["water_depth"]}})");

    CheckedDomain domain(river.dir() + "/simulation.json", river.dir() + "/setup.h5");
    domain.setParallel(2);
    testing::internal::CaptureStdout();
    domain.init(0, false, false, river.dir() + "/results.h5");
    domain.run();
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(domain.differences, 0) << c.name;
    EXPECT_GE(domain.steps, 30) << c.name;
    // The CFL rule, not the end of an output interval, set the steps.
    EXPECT_GE(domain.limited, domain.steps - 3) << c.name;
    EXPECT_GT(domain.dryAtStart, 10) << c.name;
    EXPECT_LT(domain.dryAtStart, river.channel.cells() - 10) << c.name;
    // The loop took the carried minimum at most steps: the whole of it, or with the
    // source cells added by their own pass.
    EXPECT_GE(c.sources ? domain.partial : domain.full, domain.steps - 5) << c.name;
  }
}

}  // namespace
