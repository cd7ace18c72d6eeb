#pragma once

// Runs the simulation domain as the programs run it (set-up from a setup file,
// the time loop, outputs, results file) in the test process, on a closed basin
// over a generated mesh, and lets the test look at the state after every step.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/RunProcess.h"
#include "frame/BaseException.h"
#include "hydraulics/MeshSetup.h"
#include "simulation/Vandrel.h"
#include "simulation/kernels/KernelSupport.h"

namespace hydtest {

// The program's domain, open to an observer called after the update of every step.
class ObservedDomain : public simulation::Vandrel {
 public:
  ObservedDomain(const std::string& commandFile, const std::string& runFile) : Vandrel(commandFile, runFile) {}

  void observeSteps(const std::function<void(const ObservedDomain&)>& observer) {
    const Kernel update = m_kernels.at(model::KernelID::Update);
    m_kernels[model::KernelID::Update] = [this, update, observer] {
      update();
      observer(*this);
    };
  }

  // The cell state with absolute elevations, whatever form the kernels keep it in, cell by
  // cell in the file's order.
  CellState state() const {
    using D = model::DataID;
    op2::fetchToHost(declared().dat(D::CellsAll_HydState));
    op2::fetchToHost(declared().dat(D::CellsAll_BottomEl));
    const real* hyd = reinterpret_cast<const real*>(declared().dat(D::CellsAll_HydState)->data);
    const real* bed = reinterpret_cast<const real*>(declared().dat(D::CellsAll_BottomEl)->data);
    const double ref = kernels::realConst<double>(model::ParameterID::RefBottomEl);
    CellState s;
    // In the file's order: the domain may renumber the cells on load.
    const op_set cells = declared().set(model::SetID::CellsAll);
    for (int file = 0; file < cells->size; ++file) {
      const int c = cells->memoryIndex.empty() ? file : cells->memoryIndex[static_cast<std::size_t>(file)];
      s.H.push_back(static_cast<double>(hyd[3 * c]) + ref);
      s.qx.push_back(static_cast<double>(hyd[3 * c + 1]));
      s.qy.push_back(static_cast<double>(hyd[3 * c + 2]));
      s.zb.push_back(static_cast<double>(bed[c]) + ref);
    }
    return s;
  }
};

struct RunResult {
  long steps = 0;
  bool finished = false;  // the loop reached the end time
  std::string out;        // standard output of the run
  std::string error;      // what ended the run early
  CellState last;         // state after the last step
};

// Threads of the OpenMP builds: enough to split every loop.
constexpr int RUN_THREADS = 2;

// Runs the domain on the basin (mesh, initial state s) from 0 to `end` in a
// folder of its own, which it removes again.
inline RunResult runDomain(const TriangleMesh& m, const CellState& s, const SetupOptions& o, double end,
                           const std::function<void(const CellState&)>& eachStep = {}) {
  const testutil::TempDir dir("torrex_domain");
  writeSetup(dir, m, s, o);
  std::ostringstream time;
  time.precision(17);
  time << R"({"SIMULATION":{"TIME":{"start":0,"end":)" << end << R"(,"out":0},"OUTPUT":["water_depth"]}})";
  testutil::writeFile(dir + "/simulation.json", time.str());
  RunResult r;
  testing::internal::CaptureStdout();
  try {
    ObservedDomain domain(dir + "/simulation.json", dir + "/setup.h5");
    domain.observeSteps([&r, &eachStep](const ObservedDomain& d) {
      ++r.steps;
      if (eachStep) eachStep(d.state());
    });
    domain.setParallel(RUN_THREADS);
    domain.init(0, false, false, dir + "/results.h5");
    domain.run();
    r.finished = true;
    r.last = domain.state();
  } catch (const BaseException&) {
    r.error = "the run ended with a failed check";
  } catch (const std::exception& e) {
    r.error = e.what();
  }
  r.out = testing::internal::GetCapturedStdout();
  return r;
}

// Time step of the CFL rule for a state at rest: the CFL number times the
// shortest time a wave takes from an edge to the centroid of a wet cell.
inline double restingStep(const TriangleMesh& m, const CellState& s, double cfl, double minDepth, double g) {
  double tau = 1e300;
  for (int e = 0; e < m.edges(); ++e)
    for (int side = 0; side < 2; ++side) {
      const int c = m.edgeCells[2 * e + side];
      const double h = s.H[c] - s.zb[c];
      if (h > minDepth) tau = std::fmin(tau, 0.5 * m.charSize[2 * e + side] / std::sqrt(g * h));
    }
  return cfl * tau;
}

}  // namespace hydtest
