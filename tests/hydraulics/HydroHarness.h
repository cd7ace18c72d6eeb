#pragma once

// Runs the hydraulic kernel loops on a generated closed-basin mesh in the order
// of the simulation's time loop: time step, wall fluxes, internal fluxes,
// update, friction, flood tracking. The harness holds the arrays that the
// loop library works on in place, in the precision T of its kernels.

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "hydraulics/TriangleMesh.h"
#include "op2/op2.h"
#include "simulation/kernels/Hydraulics.h"

namespace hydtest {

struct Parameters {
  double cfl = 0.5;
  double dtMax = 10.0;
  double dtInit = 0.02;
  double minDepth = 1e-4;
  double gravity = 9.81;
  int frictionType = 0;  // 0: no friction kernel in the loop
  // Shift elevations by the minimum bed elevation while the loops run.
  bool shift = true;
};

// Initial state per cell, absolute elevations.
struct CellState {
  std::vector<double> H, qx, qy, zb, friction;
};

template <class T> struct TypeName;
template <> struct TypeName<double> { static constexpr const char* value = "double"; };
template <> struct TypeName<float> { static constexpr const char* value = "float"; };

// Output plan of the time loop: due at start, start + out, ...; a step that is
// not due is cut to end on the next due time.
class OutputPlan {
 public:
  OutputPlan(double start, double out, double end) : m_next(start), m_out(out), m_start(start), m_end(end) {}
  bool execute(double t, double& dt) {
    if (t < m_start || t > m_end || t < m_next) {
      dt = std::fmin(dt, m_next - t);
      return false;
    }
    m_next += m_out;
    dt = std::fmin(dt, m_out);
    return true;
  }

 private:
  double m_next, m_out, m_start, m_end;
};

template <class T> class Hydro {
 public:
  Hydro(const TriangleMesh& mesh, const CellState& init, const Parameters& p) : m_p(p) {
    const char* tn = TypeName<T>::value;
    const int nc = mesh.cells();
    const int ne = mesh.edges();
    m_shift = 0.0;
    if (p.shift) {
      m_shift = std::numeric_limits<double>::max();
      for (double z : init.zb) m_shift = std::fmin(m_shift, z);
    }
    for (int c = 0; c < nc; ++c) {
      state.push_back(static_cast<T>(init.H[c]));
      state.push_back(static_cast<T>(init.qx.empty() ? 0.0 : init.qx[c]));
      state.push_back(static_cast<T>(init.qy.empty() ? 0.0 : init.qy[c]));
      zb.push_back(static_cast<T>(init.zb[c]));
      friction.push_back(static_cast<T>(init.friction.empty() ? 0.0 : init.friction[c]));
      area.push_back(static_cast<T>(mesh.area[c]));
    }
    wet.assign(nc, 0);
    chezy.assign(nc, T(0));
    flood.assign(4 * nc, T(0));
    sign = mesh.edgeSign;
    for (double v : mesh.normal) normal.push_back(static_cast<T>(v));
    for (double v : mesh.length) length.push_back(static_cast<T>(v));
    for (double v : mesh.charSize) charSize.push_back(static_cast<T>(v));
    fluxHy.assign(5 * ne, T(0));
    cellEdges = mesh.cellEdges;
    edgeCells = mesh.edgeCells;
    sweEdges = mesh.sweEdges;
    sweCells = mesh.sweCells;
    wallEdges = mesh.wallEdges;
    wallCells = mesh.wallCells;

    cells = op_decl_set(nc, "CellsAll");
    edges = op_decl_set(ne, "EdgesAll");
    swe = op_decl_set(static_cast<int>(sweEdges.size()), "EdgesSWE");
    wall = op_decl_set(static_cast<int>(wallEdges.size()), "EdgHydWL");
    mCellEdges = op_decl_map(cells, edges, 3, cellEdges.data(), "CellsAll/EdgesAll");
    mEdgeCells = op_decl_map(edges, cells, 2, edgeCells.data(), "EdgesAll/CellsAll");
    mSweEdges = op_decl_map(swe, edges, 1, sweEdges.data(), "EdgesSWE/EdgesAll");
    mSweCells = op_decl_map(swe, cells, 2, sweCells.data(), "EdgesSWE/CellsAll");
    mWallEdges = op_decl_map(wall, edges, 1, wallEdges.data(), "EdgHydWL/EdgesAll");
    mWallCells = op_decl_map(wall, cells, 1, wallCells.data(), "EdgHydWL/CellsAll");
    dState = op_decl_dat(cells, 3, tn, state.data(), "CellsAll/HydState");
    dBed = op_decl_dat(cells, 1, tn, zb.data(), "CellsAll/BottomEl");
    dWet = op_decl_dat(cells, 1, "int", wet.data(), "CellsAll/IsWetted");
    dArea = op_decl_dat(cells, 1, tn, area.data(), "CellsAll/GeomArea");
    dSign = op_decl_dat(cells, 3, "int", sign.data(), "CellsAll/EdgeSign");
    dFriction = op_decl_dat(cells, 1, tn, friction.data(), "CellsAll/Friction");
    dChezy = op_decl_dat(cells, 1, tn, chezy.data(), "CellsAll/ChezyCoe");
    dFlood = op_decl_dat(cells, 4, tn, flood.data(), "CellsAll/FloodVar");
    dNormal = op_decl_dat(edges, 2, tn, normal.data(), "EdgesAll/NormVect");
    dLength = op_decl_dat(edges, 1, tn, length.data(), "EdgesAll/GeomLeng");
    dSize = op_decl_dat(edges, 2, tn, charSize.data(), "EdgesAll/CharSize");
    dFluxHy = op_decl_dat(edges, 5, tn, fluxHy.data(), "EdgesAll/FluxesHy");
    setConstants();
    shiftBy(m_shift, true);
    op_par_loop(kernels::kernel_HYDRAULICS_InitializeCellFeatures<T>, "InitCellHydFeatures", cells,
                op_arg_dat(dState, -1, OP_ID, 3, tn, OP_READ), op_arg_dat(dBed, -1, OP_ID, 1, tn, OP_READ),
                op_arg_dat(dWet, -1, OP_ID, 1, "int", OP_WRITE));
    if (m_p.frictionType != 0)
      op_par_loop(kernels::kernel_HYDRAULICS_InitializeFriction<T>, "InitFrictionFeatures", cells,
                  op_arg_dat(dState, -1, OP_ID, 3, tn, OP_READ), op_arg_dat(dBed, -1, OP_ID, 1, tn, OP_READ),
                  op_arg_dat(dFriction, -1, OP_ID, 1, tn, OP_READ),
                  op_arg_dat(dChezy, -1, OP_ID, 1, tn, OP_WRITE));
  }

  // The constant blocks are process-wide: every harness writes its own values
  // before it runs loops.
  void setConstants() const {
    G_REAL[static_cast<int>(model::ParameterID::RefBottomEl)] = static_cast<real>(m_shift);
    G_REAL[static_cast<int>(model::ParameterID::CFLnumber)] = static_cast<real>(m_p.cfl);
    G_REAL[static_cast<int>(model::ParameterID::DTmax)] = static_cast<real>(m_p.dtMax);
    G_REAL[static_cast<int>(model::ParameterID::MinWaterDepth)] = static_cast<real>(m_p.minDepth);
    G_REAL[static_cast<int>(model::ParameterID::Gravity)] = static_cast<real>(m_p.gravity);
    G_REAL[static_cast<int>(model::ParameterID::InvGravity)] = real(1) / G_REAL[static_cast<int>(model::ParameterID::Gravity)];
    G_INT[static_cast<int>(model::ParameterID::FrictionOn)] = m_p.frictionType != 0 ? 1 : 0;
    G_INT[static_cast<int>(model::ParameterID::FrictionType)] = m_p.frictionType;
    G_REAL[static_cast<int>(model::ParameterID::MorphStart)] = real(1e30);
    G_INT[static_cast<int>(model::ParameterID::SafeMode)] = 0;
  }

  // Water surface (and bed) move by -dz: the reference elevation on load, its
  // negative around an output.
  void shiftBy(double dz, bool withBed) {
    if (dz == 0.0) return;
    const char* tn = TypeName<T>::value;
    T d = static_cast<T>(dz);
    op_par_loop(kernels::shiftElevation<T>, "ShiftElevation", cells, op_arg_gbl(&d, 1, tn, OP_READ),
                op_arg_dat(dState, -1, OP_ID, 3, tn, OP_RW));
    if (withBed)
      op_par_loop(kernels::shiftElevation<T>, "ShiftElevation", cells, op_arg_gbl(&d, 1, tn, OP_READ),
                  op_arg_dat(dBed, -1, OP_ID, 1, tn, OP_RW));
  }

  // One step of the time loop with the dt left by the output plan; returns
  // the dt taken. Returns the mass flag of the update through `massOk`.
  double step(double t, double dt, bool* massOk = nullptr) {
    const char* tn = TypeName<T>::value;
    setConstants();
    // Time step: minimum transit time over the edges.
    T tau = static_cast<T>(m_p.dtMax);
    op_par_loop(kernels::kernel_HYDRAULICS_TimeStep<T>, "TimeStepCalculation", edges,
                op_arg_dat(dNormal, -1, OP_ID, 2, tn, OP_READ), op_arg_dat(dSize, -1, OP_ID, 2, tn, OP_READ),
                op_arg_dat(dWet, 0, mEdgeCells, 1, "int", OP_READ), op_arg_dat(dWet, 1, mEdgeCells, 1, "int", OP_READ),
                op_arg_dat(dState, 0, mEdgeCells, 3, tn, OP_READ), op_arg_dat(dState, 1, mEdgeCells, 3, tn, OP_READ),
                op_arg_dat(dBed, 0, mEdgeCells, 1, tn, OP_READ), op_arg_dat(dBed, 1, mEdgeCells, 1, tn, OP_READ),
                op_arg_gbl(&tau, 1, tn, OP_MIN));
    const T cfl = static_cast<T>(m_p.cfl);
    if (m_firstStep && tau == static_cast<T>(m_p.dtMax)) tau = static_cast<T>(m_p.dtInit) / cfl;
    m_firstStep = false;
    dt = std::fmin(dt, static_cast<double>(tau * cfl));

    op_par_loop(kernels::kernel_HYDRAULICS_WallFluxes<T>, "HydWallBFluxes", wall,
                op_arg_dat(dState, 0, mWallCells, 3, tn, OP_READ), op_arg_dat(dBed, 0, mWallCells, 1, tn, OP_READ),
                op_arg_dat(dNormal, 0, mWallEdges, 2, tn, OP_READ),
                op_arg_dat(dFluxHy, 0, mWallEdges, 5, tn, OP_WRITE));
    op_par_loop(kernels::kernel_HYDRAULICS_InternalFluxes<T>, "HydInternalFluxes", swe,
                op_arg_dat(dNormal, 0, mSweEdges, 2, tn, OP_READ), op_arg_dat(dWet, 0, mSweCells, 1, "int", OP_READ),
                op_arg_dat(dWet, 1, mSweCells, 1, "int", OP_READ), op_arg_dat(dState, 0, mSweCells, 3, tn, OP_READ),
                op_arg_dat(dState, 1, mSweCells, 3, tn, OP_READ), op_arg_dat(dBed, 0, mSweCells, 1, tn, OP_READ),
                op_arg_dat(dBed, 1, mSweCells, 1, tn, OP_READ), op_arg_dat(dFluxHy, 0, mSweEdges, 5, tn, OP_WRITE));
    int morph = 0;
    int mass = 1;
    op_par_loop(kernels::kernel_GLOBAL_Update<T>, "Update", cells,
                op_opt_arg_dat(0, nullptr, -1, OP_ID, 1, "int", OP_READ), op_arg_gbl(&dt, 1, "double", OP_READ),
                op_arg_gbl(&morph, 1, "int", OP_READ), op_arg_dat(dArea, -1, OP_ID, 1, tn, OP_READ),
                op_arg_dat(dLength, -3, mCellEdges, 1, tn, OP_READ), op_arg_dat(dFluxHy, -3, mCellEdges, 5, tn, OP_READ),
                op_opt_arg_dat(0, nullptr, -3, mCellEdges, 1, tn, OP_READ), op_arg_dat(dSign, -1, OP_ID, 3, "int", OP_READ),
                op_arg_dat(dState, -1, OP_ID, 3, tn, OP_RW), op_arg_dat(dBed, -1, OP_ID, 1, tn, OP_RW),
                op_arg_dat(dWet, -1, OP_ID, 1, "int", OP_WRITE), op_arg_gbl(&mass, 1, "int", OP_MIN));
    if (massOk) *massOk = mass == 1;
    if (m_p.frictionType != 0)
      op_par_loop(kernels::kernel_HYDRAULICS_Friction<T>, "HydFriction", cells, op_arg_gbl(&dt, 1, "double", OP_READ),
                  op_arg_dat(dBed, -1, OP_ID, 1, tn, OP_READ), op_arg_dat(dFriction, -1, OP_ID, 1, tn, OP_READ),
                  op_arg_dat(dChezy, -1, OP_ID, 1, tn, OP_WRITE), op_arg_dat(dState, -1, OP_ID, 3, tn, OP_RW));
    op_par_loop(kernels::kernel_HYDRAULICS_FloodTracking<T>, "HydFlood", cells, op_arg_gbl(&t, 1, "double", OP_READ),
                op_arg_dat(dState, -1, OP_ID, 3, tn, OP_READ), op_arg_dat(dBed, -1, OP_ID, 1, tn, OP_READ),
                op_arg_dat(dWet, -1, OP_ID, 1, "int", OP_READ), op_arg_dat(dFlood, -1, OP_ID, 4, tn, OP_RW));
    return dt;
  }

  // The time loop from t0 to tEnd with outputs every `out` seconds; `onOutput`
  // sees the harness with absolute elevations at every output time.
  void run(double t0, double tEnd, double out, const std::function<void(double, Hydro&)>& onOutput = {}) {
    OutputPlan plan(t0, out == 0.0 ? tEnd : out, tEnd);
    double dt = 1e12;
    double t = t0;
    if (plan.execute(t, dt)) output(t, onOutput);
    while (tEnd > t) {
      dt = step(t, dt);
      ++steps;
      t += dt;
      dt = 1e12;
      if (plan.execute(t, dt)) output(t, onOutput);
    }
    time = t;
  }

  // Depth of cell c; inside an output callback the surface in `state` is absolute.
  double depth(int c) const { return static_cast<double>(state[3 * c] - zb[c]) + (m_inOutput ? -m_shift : 0.0); }
  double volume() const {
    double v = 0.0;
    for (int c = 0; c < static_cast<int>(zb.size()); ++c) v += static_cast<double>(area[c]) * depth(c);
    return v;
  }
  double shift() const { return m_shift; }

  std::vector<T> state, zb, friction, chezy, flood, area, normal, length, charSize, fluxHy;
  std::vector<int> wet, sign, cellEdges, edgeCells, sweEdges, sweCells, wallEdges, wallCells;
  long steps = 0;
  double time = 0.0;

 private:
  void output(double t, const std::function<void(double, Hydro&)>& onOutput) {
    // The output holds absolute surfaces; the loops go on from the values
    // shifted back, exactly as a re-run that loads this output would. The bed
    // is not an output of a hydraulic run and stays as loaded.
    shiftBy(-m_shift, false);
    m_inOutput = true;
    if (onOutput) onOutput(t, *this);
    m_inOutput = false;
    shiftBy(m_shift, false);
  }

  Parameters m_p;
  double m_shift = 0.0;
  bool m_firstStep = true;
  bool m_inOutput = false;
  op_set cells, edges, swe, wall;
  op_map mCellEdges, mEdgeCells, mSweEdges, mSweCells, mWallEdges, mWallCells;
  op_dat dState, dBed, dWet, dArea, dSign, dFriction, dChezy, dFlood, dNormal, dLength, dSize, dFluxHy;
};

}  // namespace hydtest
