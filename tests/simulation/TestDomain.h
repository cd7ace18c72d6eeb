#pragma once
// A domain whose kernels are simple loops with known results, so the driver (set-up,
// plans, time loop, outputs, re-run) can be checked on its own: the time step is fixed,
// and the update raises the water surface of every cell by dt, so that a cell's water
// surface at time t is its initial value plus t - start.
#include <string>
#include <vector>

#include "op2/op2.h"
#include "simulation/Kessil.h"
#include "simulation/Kessil_op.h"

namespace simtest {

OP_FUN void raiseSurface(const double* dt, real* state) { state[0] += static_cast<real>(*dt); }
OP_FUN void trackSurface(const real* state, real* flood) {
  if (state[0] > flood[1]) flood[1] = state[0];
}

class TestDomain : public simulation::Kessil {
 public:
  using K = model::KernelID;
  using D = model::DataID;
  using S = model::SetID;

  TestDomain(const std::string& commandFile, const std::string& runFile, double step)
      : Kessil(commandFile, runFile), m_step(step) {
    m_kernels[K::InitCellHydFeatures] = [this] { calls.push_back(K::InitCellHydFeatures); };
    m_kernels[K::TimeStepCalculation] = [this] {
      calls.push_back(K::TimeStepCalculation);
      const double step = m_loop.t >= m_tinyFrom ? 1e-300 : m_step;
      if (step < m_loop.dt || step != step) m_loop.dt = step;
      m_loop.firstStep = false;
    };
    m_kernels[K::HydWallBFluxes] = [this] { calls.push_back(K::HydWallBFluxes); };
    m_kernels[K::HydInternalFluxes] = [this] { calls.push_back(K::HydInternalFluxes); };
    m_kernels[K::Update] = [this] {
      calls.push_back(K::Update);
      op_par_loop(raiseSurface, "Update", m_declared.set(S::CellsAll), op_arg_gbl(&m_loop.dt, 1, "double", OP_READ),
                  op_arg_dat(m_declared.dat(D::CellsAll_HydState), -1, OP_ID, 3, simulation::REAL_TYPE, OP_RW));
    };
    m_kernels[K::HydFlood] = [this] {
      calls.push_back(K::HydFlood);
      op_par_loop(trackSurface, "HydFlood", m_declared.set(S::CellsAll),
                  op_arg_dat(m_declared.dat(D::CellsAll_HydState), -1, OP_ID, 3, simulation::REAL_TYPE, OP_READ),
                  op_arg_dat(m_declared.dat(D::CellsAll_FloodVar), -1, OP_ID, 4, simulation::REAL_TYPE, OP_RW));
    };
    m_kernels[K::HydSource] = [this] { calls.push_back(K::HydSource); };
  }

  void initializeSimulationParameters() override {
    G_REAL[static_cast<int>(model::ParameterID::InvGravity)] =
        real(1) / G_REAL[static_cast<int>(model::ParameterID::Gravity)];
  }

  void setStep(double step) { m_step = step; }
  void setTinyStepFrom(double t) { m_tinyFrom = t; }
  bool firstStep() const { return m_loop.firstStep; }

  std::vector<K> calls;

 private:
  double m_step;
  double m_tinyFrom = 1e308;
};

}  // namespace simtest
