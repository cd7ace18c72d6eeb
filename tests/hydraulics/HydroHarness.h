#pragma once

// Runs the simulation's hydraulic loop functions on a generated closed-basin mesh in the
// order of the kernel table: time step, wall fluxes, internal fluxes, update, friction,
// flood tracking. The harness holds the arrays that the loops work on in place, in the
// precision T of its kernels, and keeps the elevations in the internal form the domain
// keeps them in.

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "common/DeclaredMesh.h"
#include "simulation/ExecutionPlan.h"
#include "simulation/Factory.h"
#include "simulation/loops/Hydraulics.h"

namespace hydtest {

using testmesh::TriangleMesh;

struct Parameters {
  double cfl = 0.9;
  double dtMax = 10.0;
  double dtInit = 0.02;
  double minDepth = 1e-4;
  double gravity = 9.81;
  int frictionType = 0;  // 0: no friction kernel in the loop
};

// How many values of two arrays differ in their bits; -1 where their sizes differ.
template <class V>
int differingBits(const std::vector<V>& a, const std::vector<V>& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(V)) != 0) ++n;
  return n;
}

// Initial state per cell, absolute elevations.
struct CellState {
  std::vector<double> H, qx, qy, zb, friction;
};

// The mesh with the data of the hydraulic kernels, from the initial state.
template <class T>
struct HydraulicMesh : testmesh::DeclaredMesh<T> {
  using D = model::DataID;
  HydraulicMesh(const TriangleMesh& mesh, const CellState& init) : testmesh::DeclaredMesh<T>(mesh) {
    std::vector<double> s;
    for (int c = 0; c < mesh.cells(); ++c)
      s.insert(s.end(), {init.H[c], init.qx.empty() ? 0.0 : init.qx[c], init.qy.empty() ? 0.0 : init.qy[c]});
    this->data(D::CellsAll_HydState, s);
    this->data(D::CellsAll_BottomEl, init.zb);
    this->data(D::CellsAll_Friction, init.friction);
    for (const D id : {D::CellsAll_IsWetted, D::CellsAll_ChezyCoe, D::CellsAll_FloodVar, D::EdgesAll_FluxesHy})
      this->data(id);
    residual.assign(mesh.cells(), T(0));
    simulation::loops::declareSurfaceResidual<T>(this->declared, residual.data());
    bedResidual.assign(mesh.cells(), T(0));
    simulation::loops::declareBedResidual<T>(this->declared, bedResidual.data());
    edgeValues.assign(static_cast<std::size_t>(mesh.cells()) * simulation::loops::kCellEdgeValues, T(0));
    simulation::loops::declareCellEdgeValues<T>(this->declared, edgeValues.data());
  }
  std::vector<T> residual;
  std::vector<T> bedResidual;  // declared where the loops carry the bed's rounding
  std::vector<T> edgeValues;
};

template <class T>
class Hydro {
  using D = model::DataID;

 public:
  Hydro(const TriangleMesh& mesh, const CellState& init, const Parameters& p) : m_mesh(mesh, init), m_p(p) {
    m_loop.dtInit = p.dtInit;
    setConstants();
    simulation::loops::toInternalElevations<T>(declared());
    m_reference = G_REAL[static_cast<int>(model::ParameterID::RefBottomEl)];
    simulation::loops::kernel_HYDRAULICS_InitializeCellFeatures<T>(declared(), m_loop);
    if (m_p.frictionType != 0) simulation::loops::kernel_HYDRAULICS_InitializeFriction<T>(declared(), m_loop);
  }

  // One step of the time loop at time t with the dt left by the output plan; returns the
  // dt taken.
  double step(double t, double dt) {
    namespace loops = simulation::loops;
    setConstants();
    m_loop.t = t;
    m_loop.dt = dt;
    loops::kernel_HYDRAULICS_TimeStep<T>(declared(), m_loop);
    loops::kernel_HYDRAULICS_WallFluxes<T>(declared(), m_loop);
    loops::kernel_HYDRAULICS_InternalFluxes<T>(declared(), m_loop);
    loops::kernel_GLOBAL_Update<T>(declared(), m_loop);
    if (m_p.frictionType != 0) loops::kernel_HYDRAULICS_Friction<T>(declared(), m_loop);
    loops::kernel_HYDRAULICS_FloodTracking<T>(declared(), m_loop);
    return m_loop.dt;
  }

  // The internal fluxes of the current state alone, through the simulation's loop; the
  // loop's own array of edge fluxes.
  const std::vector<T>& internalFluxes() {
    setConstants();
    simulation::loops::kernel_HYDRAULICS_InternalFluxes<T>(declared(), m_loop);
    return m_mesh.real(D::EdgesAll_FluxesHy);
  }

  // The time loop from t0 to tEnd with the simulation's output plan (outputs every `out`
  // seconds); `onOutput` sees the harness with absolute surfaces at every output time.
  void run(double t0, double tEnd, double out, const std::function<void(double, Hydro&)>& onOutput = {}) {
    const std::unique_ptr<api::IExecutionPlan> plan(
        simulation::Factory::createOutputPlan(t0, out == 0.0 ? tEnd - t0 : out, tEnd));
    double dt = 1e12;
    double t = t0;
    if (plan->execute(t, dt)) output(t, onOutput);
    while (tEnd > t && !simulation::reached(t, tEnd)) {
      dt = step(t, dt);
      ++steps;
      t += dt;
      dt = 1e12;
      if (plan->execute(t, dt)) output(t, onOutput);
    }
    time = t;
  }

  // Depth of cell c; inside an output callback the surface in `state` is absolute.
  double depth(int c) const {
    return static_cast<double>(state[3 * c] - zb[c]) + (m_inOutput ? -static_cast<double>(m_reference) : 0.0);
  }
  double volume() const {
    double v = 0.0;
    for (int c = 0; c < static_cast<int>(zb.size()); ++c) v += static_cast<double>(area[c]) * depth(c);
    return v;
  }
  const simulation::Declared& declared() const { return m_mesh.declared; }

 private:
  HydraulicMesh<T> m_mesh;

 public:
  // The arrays of the loops, in place.
  std::vector<T>& state = m_mesh.real(D::CellsAll_HydState);
  std::vector<T>& zb = m_mesh.real(D::CellsAll_BottomEl);
  std::vector<T>& flood = m_mesh.real(D::CellsAll_FloodVar);
  std::vector<T>& area = m_mesh.real(D::CellsAll_GeomArea);
  std::vector<int>& wet = m_mesh.integer(D::CellsAll_IsWetted);
  long steps = 0;
  double time = 0.0;

 private:
  // The constant blocks are process-wide: every harness writes its own values before it
  // runs loops.
  void setConstants() const {
    using P = model::ParameterID;
    const auto slot = [](P id) { return static_cast<int>(id); };
    G_REAL[slot(P::RefBottomEl)] = m_reference;
    G_REAL[slot(P::CFLnumber)] = static_cast<real>(m_p.cfl);
    G_REAL[slot(P::DTmax)] = static_cast<real>(m_p.dtMax);
    G_REAL[slot(P::MinWaterDepth)] = static_cast<real>(m_p.minDepth);
    G_REAL[slot(P::Gravity)] = static_cast<real>(m_p.gravity);
    G_REAL[slot(P::InvGravity)] = real(1) / G_REAL[slot(P::Gravity)];
    G_INT[slot(P::FrictionOn)] = m_p.frictionType != 0 ? 1 : 0;
    G_INT[slot(P::FrictionType)] = m_p.frictionType;
    G_REAL[slot(P::MorphStart)] = real(1e30);
    G_INT[slot(P::SafeMode)] = 0;
  }

  // An output holds absolute surfaces; the loops go on from the values moved back, exactly
  // as a re-run that loads this output would. The bed is not an output of a hydraulic run
  // and stays as loaded.
  void output(double t, const std::function<void(double, Hydro&)>& onOutput) {
    const std::vector<D> written = {D::CellsAll_HydState};
    simulation::loops::toAbsoluteElevations<T>(declared(), written);
    m_inOutput = true;
    if (onOutput) onOutput(t, *this);
    m_inOutput = false;
    simulation::loops::backToInternalElevations<T>(declared(), written);
    simulation::loops::forgetSurfaceResidual<T>(declared());
  }

  Parameters m_p;
  simulation::LoopState m_loop;
  real m_reference = 0;
  bool m_inOutput = false;
};

}  // namespace hydtest
