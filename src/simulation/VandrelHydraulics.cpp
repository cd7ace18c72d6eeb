// The hydraulic kernels of the domain and the explicit update: each member
// builds its loop from the declared sets, maps and data and runs the kernel
// body through the loop library of the build.
#include <algorithm>
#include <iostream>
#include <limits>

#include "frame/BaseException.h"
#include "frame/Check.h"
#include "simulation/Kessil_op.h"
#include "simulation/Vandrel.h"
#include "simulation/kernels/Hydraulics.h"

namespace simulation {

namespace {
using D = model::DataID;
using K = model::KernelID;
using M = model::MapID;
using P = model::ParameterID;
using S = model::SetID;

constexpr int slot(P id) { return static_cast<int>(id); }

// Moves the absolute elevations among the data (surface, bed, fixed bed) by
// -dz: all of them on load; around outputs only those that are written, so
// that the loop goes on from exactly the values a re-run would load.
void shiftElevations(const Vandrel& domain, real dz, bool always) {
  if (dz == real(0)) return;
  const auto written = [&domain](D id) {
    const auto in = [id](const std::vector<D>& list) { return std::find(list.begin(), list.end(), id) != list.end(); };
    return in(domain.getRegularOutputData()) || in(domain.getTrackedOutputData());
  };
  for (const D id : {D::CellsAll_HydState, D::CellsAll_BottomEl, D::CellsFix_FixBedEl}) {
    const op_dat data = domain.dat(id);
    if (!data || data->set->size == 0 || !(always || written(id))) continue;
    op_par_loop(kernels::shiftElevation<real>, "RefBottomEl", data->set, op_arg_gbl(&dz, 1, REAL_TYPE, OP_READ),
                op_arg_dat(data, -1, OP_ID, data->dim, REAL_TYPE, OP_RW));
  }
}
}  // namespace

void Vandrel::kernel_HYDRAULICS_InitializeCellFeatures() {
  op_par_loop(kernels::kernel_HYDRAULICS_InitializeCellFeatures<real>, kernelName(K::InitCellHydFeatures),
              set(S::CellsAll), op_arg_dat(dat(D::CellsAll_HydState), -1, OP_ID, 3, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_BottomEl), -1, OP_ID, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_IsWetted), -1, OP_ID, 1, "int", OP_WRITE));
}

void Vandrel::kernel_HYDRAULICS_InitializeFriction() {
  op_par_loop(kernels::kernel_HYDRAULICS_InitializeFriction<real>, kernelName(K::InitFrictionFeatures),
              set(S::CellsAll), op_arg_dat(dat(D::CellsAll_HydState), -1, OP_ID, 3, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_BottomEl), -1, OP_ID, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_Friction), -1, OP_ID, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_ChezyCoe), -1, OP_ID, 1, REAL_TYPE, OP_WRITE));
}

void Vandrel::kernel_HYDRAULICS_TimeStep() {
  const op_map cells = map(M::EdgesAll_CellsAll);
  const real dtMax = G_REAL[slot(P::DTmax)];
  const real cfl = G_REAL[slot(P::CFLnumber)];
  real tau = dtMax;
  op_par_loop(kernels::kernel_HYDRAULICS_TimeStep<real>, kernelName(K::TimeStepCalculation), set(S::EdgesAll),
              op_arg_dat(dat(D::EdgesAll_NormVect), -1, OP_ID, 2, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::EdgesAll_CharSize), -1, OP_ID, 2, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_IsWetted), 0, cells, 1, "int", OP_READ),
              op_arg_dat(dat(D::CellsAll_IsWetted), 1, cells, 1, "int", OP_READ),
              op_arg_dat(dat(D::CellsAll_HydState), 0, cells, 3, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_HydState), 1, cells, 3, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_BottomEl), 0, cells, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_BottomEl), 1, cells, 1, REAL_TYPE, OP_READ),
              op_arg_gbl(&tau, 1, REAL_TYPE, OP_MIN));
  // Without any wet cell the first step starts from the initial time step.
  if (m_firstStep && tau == dtMax) tau = static_cast<real>(m_dtInit) / cfl;
  m_firstStep = false;
  m_dt = std::min(m_dt, static_cast<double>(tau * cfl));
}

// Looked up on the host, only for the warning: the side of an edge with the shortest
// transit time, by the time-step kernel's own formula.
std::string Vandrel::stepLimit() const {
  const op_dat normal = dat(D::EdgesAll_NormVect);
  const op_dat size = dat(D::EdgesAll_CharSize);
  const op_dat wet = dat(D::CellsAll_IsWetted);
  const op_dat state = dat(D::CellsAll_HydState);
  const op_dat bed = dat(D::CellsAll_BottomEl);
  const auto found = m_maps.find(M::EdgesAll_CellsAll);
  if (!normal || !size || !wet || !state || !bed || found == m_maps.end()) return "";
  const int* cells = found->second->map;
  const real g = G_REAL[slot(P::Gravity)];
  real shortest = kernels::Guard<real>::BIG;
  int limiting = -1;
  for (int e = 0; e < normal->set->size; ++e) {
    for (int side = 0; side < 2; ++side) {
      const int c = cells[2 * e + side];
      const real t = kernels::transitTime(reinterpret_cast<const real*>(size->data)[2 * e + side],
                                          reinterpret_cast<const real*>(normal->data) + 2 * e,
                                          reinterpret_cast<const real*>(state->data) + 3 * c,
                                          reinterpret_cast<const real*>(bed->data)[c],
                                          reinterpret_cast<const int*>(wet->data)[c], g);
      if (t < shortest) {
        shortest = t;
        limiting = c;
      }
    }
  }
  return limiting < 0 ? "" : torrex::concat(", limited by cell ", limiting);
}

void Vandrel::kernel_HYDRAULICS_WallFluxes() {
  const op_map cells = map(M::EdgHydWL_CellsAll);
  const op_map edges = map(M::EdgHydWL_EdgesAll);
  op_par_loop(kernels::kernel_HYDRAULICS_WallFluxes<real>, kernelName(K::HydWallBFluxes), set(S::EdgHydWL),
              op_arg_dat(dat(D::CellsAll_HydState), 0, cells, 3, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_BottomEl), 0, cells, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::EdgesAll_NormVect), 0, edges, 2, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::EdgesAll_FluxesHy), 0, edges, 5, REAL_TYPE, OP_WRITE));
}

void Vandrel::kernel_HYDRAULICS_InternalFluxes() {
  const op_map cells = map(M::EdgesSWE_CellsAll);
  const op_map edges = map(M::EdgesSWE_EdgesAll);
  op_par_loop(kernels::kernel_HYDRAULICS_InternalFluxes<real>, kernelName(K::HydInternalFluxes), set(S::EdgesSWE),
              op_arg_dat(dat(D::EdgesAll_NormVect), 0, edges, 2, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_IsWetted), 0, cells, 1, "int", OP_READ),
              op_arg_dat(dat(D::CellsAll_IsWetted), 1, cells, 1, "int", OP_READ),
              op_arg_dat(dat(D::CellsAll_HydState), 0, cells, 3, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_HydState), 1, cells, 3, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_BottomEl), 0, cells, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_BottomEl), 1, cells, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::EdgesAll_FluxesHy), 0, edges, 5, REAL_TYPE, OP_WRITE));
}

void Vandrel::kernel_GLOBAL_Update() {
  // The sediment fluxes join once morphology has started; a model without them
  // (hydraulics alone, where MorphStart stays 0) keeps a fixed bed.
  int morphology = (m_t >= static_cast<double>(G_REAL[slot(P::MorphStart)]) && hasDat(D::EdgesAll_FluxesMo)) ? 1 : 0;
  int mass = 1;
  double dt = m_dt;
  const op_map edges = map(M::CellsAll_EdgesAll);
  op_par_loop(kernels::kernel_GLOBAL_Update<real>, kernelName(K::Update), set(S::CellsAll),
              op_opt_arg_dat(G_Debug == 1, debugDat(S::CellsAll), -1, OP_ID, 1, "int", OP_READ),
              op_arg_gbl(&dt, 1, "double", OP_READ), op_arg_gbl(&morphology, 1, "int", OP_READ),
              op_arg_dat(dat(D::CellsAll_GeomArea), -1, OP_ID, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::EdgesAll_GeomLeng), -3, edges, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::EdgesAll_FluxesHy), -3, edges, 5, REAL_TYPE, OP_READ),
              op_opt_arg_dat(morphology, dat(D::EdgesAll_FluxesMo), -3, edges, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_EdgeSign), -1, OP_ID, 3, "int", OP_READ),
              op_arg_dat(dat(D::CellsAll_HydState), -1, OP_ID, 3, REAL_TYPE, OP_RW),
              op_arg_dat(dat(D::CellsAll_BottomEl), -1, OP_ID, 1, REAL_TYPE, OP_RW),
              op_arg_dat(dat(D::CellsAll_IsWetted), -1, OP_ID, 1, "int", OP_WRITE),
              op_arg_gbl(&mass, 1, "int", OP_MIN));
  if (mass == 0 && G_INT[slot(P::SafeMode)] == 1) {
    std::cerr << " -> ERROR in kernel_GLOBAL_Update... MASS not conserved" << std::endl;
    throw BaseException();
  }
}

void Vandrel::kernel_HYDRAULICS_Friction() {
  double dt = m_dt;
  op_par_loop(kernels::kernel_HYDRAULICS_Friction<real>, kernelName(K::HydFriction), set(S::CellsAll),
              op_arg_gbl(&dt, 1, "double", OP_READ),
              op_arg_dat(dat(D::CellsAll_BottomEl), -1, OP_ID, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_Friction), -1, OP_ID, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_ChezyCoe), -1, OP_ID, 1, REAL_TYPE, OP_WRITE),
              op_arg_dat(dat(D::CellsAll_HydState), -1, OP_ID, 3, REAL_TYPE, OP_RW));
}

void Vandrel::kernel_HYDRAULICS_FloodTracking() {
  double t = m_t;
  op_par_loop(kernels::kernel_HYDRAULICS_FloodTracking<real>, kernelName(K::HydFlood), set(S::CellsAll),
              op_arg_gbl(&t, 1, "double", OP_READ),
              op_arg_dat(dat(D::CellsAll_HydState), -1, OP_ID, 3, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_BottomEl), -1, OP_ID, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_IsWetted), -1, OP_ID, 1, "int", OP_READ),
              op_arg_dat(dat(D::CellsAll_FloodVar), -1, OP_ID, 4, REAL_TYPE, OP_RW));
}

// Internal form of the state: elevations relative to the lowest bed elevation,
// which the reference-elevation slot of the constants holds from here on.
// Kernels that compare these with absolute elevations of boundary, series or
// source data subtract that slot from the latter.
void Vandrel::onStateLoaded() {
  const op_dat bed = dat(D::CellsAll_BottomEl);
  if (!bed || !hasDat(D::CellsAll_HydState) || bed->set->size == 0) return;
  real lowest = std::numeric_limits<real>::max();
  op_par_loop(kernels::lowestElevation<real>, "RefBottomEl", set(S::CellsAll),
              op_arg_dat(bed, -1, OP_ID, 1, REAL_TYPE, OP_READ), op_arg_gbl(&lowest, 1, REAL_TYPE, OP_MIN));
  G_REAL[slot(P::RefBottomEl)] = lowest;
  shiftElevations(*this, lowest, true);
}

void Vandrel::onBeforeOutput() { shiftElevations(*this, -G_REAL[slot(P::RefBottomEl)], false); }

void Vandrel::onAfterOutput() { shiftElevations(*this, G_REAL[slot(P::RefBottomEl)], false); }

}  // namespace simulation
