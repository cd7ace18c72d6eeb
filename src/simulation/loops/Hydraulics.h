#pragma once
// Loops of the hydraulic kernels and the explicit update (bodies in
// simulation/kernels/Hydraulics.h), and the moves of the elevations between their
// absolute form in files and the internal form the kernels run on.

#include <algorithm>
#include <iostream>
#include <limits>
#include <vector>

#include "frame/BaseException.h"
#include "simulation/kernels/Hydraulics.h"
#include "simulation/loops/LoopSupport.h"

namespace simulation {
namespace loops {

template <class T> void kernel_HYDRAULICS_InitializeCellFeatures(const Declared& d, LoopState&) {
  using D = model::DataID;
  const char* real = TypeName<T>::value;
  op_par_loop(kernels::kernel_HYDRAULICS_InitializeCellFeatures<T>, kernelName(model::KernelID::InitCellHydFeatures),
              d.set(model::SetID::CellsAll), op_arg_dat(d.dat(D::CellsAll_HydState), -1, OP_ID, 3, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), -1, OP_ID, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_IsWetted), -1, OP_ID, 1, "int", OP_WRITE));
}

template <class T> void kernel_HYDRAULICS_InitializeFriction(const Declared& d, LoopState&) {
  using D = model::DataID;
  const char* real = TypeName<T>::value;
  op_par_loop(kernels::kernel_HYDRAULICS_InitializeFriction<T>, kernelName(model::KernelID::InitFrictionFeatures),
              d.set(model::SetID::CellsAll), op_arg_dat(d.dat(D::CellsAll_HydState), -1, OP_ID, 3, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), -1, OP_ID, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_Friction), -1, OP_ID, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_ChezyCoe), -1, OP_ID, 1, real, OP_WRITE));
}

// Lowers the step's dt to the CFL step; without any wet cell the first step starts
// from the initial time step.
template <class T> void kernel_HYDRAULICS_TimeStep(const Declared& d, LoopState& s) {
  using D = model::DataID;
  using P = model::ParameterID;
  const char* real = TypeName<T>::value;
  const op_map cells = d.map(model::MapID::EdgesAll_CellsAll);
  const T dtMax = kernels::realConst<T>(P::DTmax);
  const T cfl = kernels::realConst<T>(P::CFLnumber);
  T tau = dtMax;
  op_par_loop(kernels::kernel_HYDRAULICS_TimeStep<T>, kernelName(model::KernelID::TimeStepCalculation),
              d.set(model::SetID::EdgesAll), op_arg_dat(d.dat(D::EdgesAll_NormVect), -1, OP_ID, 2, real, OP_READ),
              op_arg_dat(d.dat(D::EdgesAll_CharSize), -1, OP_ID, 2, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_IsWetted), 0, cells, 1, "int", OP_READ),
              op_arg_dat(d.dat(D::CellsAll_IsWetted), 1, cells, 1, "int", OP_READ),
              op_arg_dat(d.dat(D::CellsAll_HydState), 0, cells, 3, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_HydState), 1, cells, 3, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), 0, cells, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), 1, cells, 1, real, OP_READ), op_arg_gbl(&tau, 1, real, OP_MIN));
  if (s.firstStep && tau == dtMax) tau = static_cast<T>(s.dtInit) / cfl;
  s.firstStep = false;
  s.dt = std::min(s.dt, static_cast<double>(tau * cfl));
}

// The cell whose side of an edge has the shortest transit time, by the time-step kernel's
// own formula; looked up on the host, only for the warning about a step below the minimum.
// -1 when the domain holds no such data.
template <class T> int stepLimitingCell(const Declared& d) {
  using D = model::DataID;
  const op_dat normal = d.dat(D::EdgesAll_NormVect);
  const op_dat size = d.dat(D::EdgesAll_CharSize);
  const op_dat wet = d.dat(D::CellsAll_IsWetted);
  const op_dat state = d.dat(D::CellsAll_HydState);
  const op_dat bed = d.dat(D::CellsAll_BottomEl);
  const auto cells = d.maps.find(model::MapID::EdgesAll_CellsAll);
  if (!normal || !size || !wet || !state || !bed || cells == d.maps.end()) return -1;
  const T g = kernels::realConst<T>(model::ParameterID::Gravity);
  T shortest = kernels::Guard<T>::BIG;
  int limiting = -1;
  for (int e = 0; e < normal->set->size; ++e) {
    for (int side = 0; side < 2; ++side) {
      const int c = cells->second->map[2 * e + side];
      const T t = kernels::transitTime(reinterpret_cast<const T*>(size->data)[2 * e + side],
                                       reinterpret_cast<const T*>(normal->data) + 2 * e,
                                       reinterpret_cast<const T*>(state->data) + 3 * c,
                                       reinterpret_cast<const T*>(bed->data)[c], reinterpret_cast<const int*>(wet->data)[c],
                                       g);
      if (t < shortest) {
        shortest = t;
        limiting = c;
      }
    }
  }
  return limiting;
}

template <class T> void kernel_HYDRAULICS_WallFluxes(const Declared& d, LoopState&) {
  using D = model::DataID;
  using M = model::MapID;
  const char* real = TypeName<T>::value;
  const op_map cells = d.map(M::EdgHydWL_CellsAll);
  const op_map edges = d.map(M::EdgHydWL_EdgesAll);
  op_par_loop(kernels::kernel_HYDRAULICS_WallFluxes<T>, kernelName(model::KernelID::HydWallBFluxes),
              d.set(model::SetID::EdgHydWL), op_arg_dat(d.dat(D::CellsAll_HydState), 0, cells, 3, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), 0, cells, 1, real, OP_READ),
              op_arg_dat(d.dat(D::EdgesAll_NormVect), 0, edges, 2, real, OP_READ),
              op_arg_dat(d.dat(D::EdgesAll_FluxesHy), 0, edges, 5, real, OP_WRITE));
}

template <class T> void kernel_HYDRAULICS_InternalFluxes(const Declared& d, LoopState&) {
  using D = model::DataID;
  using M = model::MapID;
  const char* real = TypeName<T>::value;
  const op_map cells = d.map(M::EdgesSWE_CellsAll);
  const op_map edges = d.map(M::EdgesSWE_EdgesAll);
  op_par_loop(kernels::kernel_HYDRAULICS_InternalFluxes<T>, kernelName(model::KernelID::HydInternalFluxes),
              d.set(model::SetID::EdgesSWE), op_arg_dat(d.dat(D::EdgesAll_NormVect), 0, edges, 2, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_IsWetted), 0, cells, 1, "int", OP_READ),
              op_arg_dat(d.dat(D::CellsAll_IsWetted), 1, cells, 1, "int", OP_READ),
              op_arg_dat(d.dat(D::CellsAll_HydState), 0, cells, 3, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_HydState), 1, cells, 3, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), 0, cells, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), 1, cells, 1, real, OP_READ),
              op_arg_dat(d.dat(D::EdgesAll_FluxesHy), 0, edges, 5, real, OP_WRITE));
}

// The sediment fluxes join once morphology has started; a model without them
// (hydraulics alone, where MorphStart stays 0) keeps a fixed bed. A negative depth
// ends the run in safe mode.
template <class T> void kernel_GLOBAL_Update(const Declared& d, LoopState& s) {
  using D = model::DataID;
  using P = model::ParameterID;
  const char* real = TypeName<T>::value;
  int morphology =
      (s.t >= static_cast<double>(kernels::realConst<T>(P::MorphStart)) && d.hasDat(D::EdgesAll_FluxesMo)) ? 1 : 0;
  int mass = 1;
  double dt = s.dt;
  const op_map edges = d.map(model::MapID::CellsAll_EdgesAll);
  op_par_loop(kernels::kernel_GLOBAL_Update<T>, kernelName(model::KernelID::Update), d.set(model::SetID::CellsAll),
              op_opt_arg_dat(kernels::debugMode(), d.debugDat(model::SetID::CellsAll), -1, OP_ID, 1, "int", OP_READ),
              op_arg_gbl(&dt, 1, "double", OP_READ), op_arg_gbl(&morphology, 1, "int", OP_READ),
              op_arg_dat(d.dat(D::CellsAll_GeomArea), -1, OP_ID, 1, real, OP_READ),
              op_arg_dat(d.dat(D::EdgesAll_GeomLeng), -3, edges, 1, real, OP_READ),
              op_arg_dat(d.dat(D::EdgesAll_NormVect), -3, edges, 2, real, OP_READ),
              op_arg_dat(d.dat(D::EdgesAll_FluxesHy), -3, edges, 5, real, OP_READ),
              op_opt_arg_dat(morphology, d.dat(D::EdgesAll_FluxesMo), -3, edges, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_EdgeSign), -1, OP_ID, 3, "int", OP_READ),
              op_arg_dat(d.dat(D::CellsAll_HydState), -1, OP_ID, 3, real, OP_RW),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), -1, OP_ID, 1, real, OP_RW),
              op_arg_dat(d.surfaceResidual, -1, OP_ID, 1, real, OP_RW),
              op_arg_dat(d.dat(D::CellsAll_IsWetted), -1, OP_ID, 1, "int", OP_WRITE),
              op_arg_gbl(&mass, 1, "int", OP_MIN));
  if (mass == 0 && kernels::intConst(P::SafeMode) == 1) {
    std::cerr << " -> ERROR in kernel_GLOBAL_Update... MASS not conserved" << std::endl;
    throw BaseException();
  }
}

template <class T> void kernel_HYDRAULICS_Friction(const Declared& d, LoopState& s) {
  using D = model::DataID;
  const char* real = TypeName<T>::value;
  double dt = s.dt;
  op_par_loop(kernels::kernel_HYDRAULICS_Friction<T>, kernelName(model::KernelID::HydFriction),
              d.set(model::SetID::CellsAll), op_arg_gbl(&dt, 1, "double", OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), -1, OP_ID, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_Friction), -1, OP_ID, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_ChezyCoe), -1, OP_ID, 1, real, OP_WRITE),
              op_arg_dat(d.dat(D::CellsAll_HydState), -1, OP_ID, 3, real, OP_RW));
}

template <class T> void kernel_HYDRAULICS_FloodTracking(const Declared& d, LoopState& s) {
  using D = model::DataID;
  const char* real = TypeName<T>::value;
  double t = s.t;
  op_par_loop(kernels::kernel_HYDRAULICS_FloodTracking<T>, kernelName(model::KernelID::HydFlood),
              d.set(model::SetID::CellsAll), op_arg_gbl(&t, 1, "double", OP_READ),
              op_arg_dat(d.dat(D::CellsAll_HydState), -1, OP_ID, 3, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), -1, OP_ID, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_IsWetted), -1, OP_ID, 1, "int", OP_READ),
              op_arg_dat(d.dat(D::CellsAll_FloodVar), -1, OP_ID, 4, real, OP_RW));
}

// ---------------------------------------------------------------- surface residual

// Declares the update's carried rounding of the water surface on `storage`, zeros for
// every cell, which the caller owns until the loop library has ended.
template <class T> void declareSurfaceResidual(Declared& d, T* storage) {
  d.surfaceResidual =
      op_decl_dat(d.set(model::SetID::CellsAll), 1, TypeName<T>::value, storage, "CellsAll/SurfaceResidual");
}

// A re-run starts from the stored surfaces alone: at every output the loop forgets the
// rounding it carries, so that it goes on exactly as the re-run would.
template <class T> void forgetSurfaceResidual(const Declared& d) {
  op_par_loop(kernels::kernel_GLOBAL_ForgetResidual<T>, "ForgetResidual", d.set(model::SetID::CellsAll),
              op_arg_dat(d.surfaceResidual, -1, OP_ID, 1, TypeName<T>::value, OP_WRITE));
}

// ---------------------------------------------------------------- elevation reference

// Moves the absolute elevations among the data (surface, bed, fixed bed) by -dz: those
// in `only`, or all of them when it is null.
template <class T> void shiftElevations(const Declared& d, T dz, const std::vector<model::DataID>* only) {
  using D = model::DataID;
  if (dz == T(0)) return;
  for (const D id : {D::CellsAll_HydState, D::CellsAll_BottomEl, D::CellsFix_FixBedEl}) {
    const op_dat data = d.dat(id);
    if (!data || data->set->size == 0) continue;
    if (only && std::find(only->begin(), only->end(), id) == only->end()) continue;
    op_par_loop(kernels::shiftElevation<T>, "RefBottomEl", data->set, op_arg_gbl(&dz, 1, TypeName<T>::value, OP_READ),
                op_arg_dat(data, -1, OP_ID, data->dim, TypeName<T>::value, OP_RW));
  }
}

// Internal form of the state: elevations relative to the lowest bed elevation, which the
// reference-elevation slot of the constants holds from here on. Kernels that compare
// these with absolute elevations of boundary, series or source data subtract that slot
// from the latter.
template <class T> void toInternalElevations(const Declared& d) {
  const op_dat bed = d.dat(model::DataID::CellsAll_BottomEl);
  if (!bed || !d.hasDat(model::DataID::CellsAll_HydState) || bed->set->size == 0) return;
  T lowest = std::numeric_limits<T>::max();
  op_par_loop(kernels::lowestElevation<T>, "RefBottomEl", d.set(model::SetID::CellsAll),
              op_arg_dat(bed, -1, OP_ID, 1, TypeName<T>::value, OP_READ),
              op_arg_gbl(&lowest, 1, TypeName<T>::value, OP_MIN));
  kernels::setRealConst(model::ParameterID::RefBottomEl, lowest);
  shiftElevations<T>(d, lowest, nullptr);
}

// Around an output the written elevations take their absolute form and return to the
// internal form afterwards, so that the loop goes on from exactly the values a re-run
// would load.
template <class T> void toAbsoluteElevations(const Declared& d, const std::vector<model::DataID>& written) {
  shiftElevations<T>(d, -kernels::realConst<T>(model::ParameterID::RefBottomEl), &written);
}
template <class T> void backToInternalElevations(const Declared& d, const std::vector<model::DataID>& written) {
  shiftElevations<T>(d, kernels::realConst<T>(model::ParameterID::RefBottomEl), &written);
}

}  // namespace loops
}  // namespace simulation
