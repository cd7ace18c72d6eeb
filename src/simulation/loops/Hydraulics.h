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
#include "simulation/loops/MassStop.h"

// The internal fluxes, the update and friction run in lanes on the host: their bodies
// are lane-generic. The fluxes take wide tiles where AVX-512 has them, and so does the
// update in double precision; in single precision its sixteen floats measured slower
// than eight with a moving bed. The update reads its edges' static values from the cell's
// own rows (declareCellEdgeValues), so that only the fluxes are gathered through the map.
// All three declare the widths of their rows, so that their arguments move without a
// branch on their widths.
namespace simulation {
namespace loops {
// The values per element of the update's rows, one name each: its lane form declares them
// and its loop passes them, so that the two say the same. (The time step, the morphology
// flag and the mass flag pass as globals: 0 in the declaration.)
namespace updateRows {
constexpr int kDebug = 1;
constexpr int kArea = 1;
constexpr int kEdgeLength = 3;    // the cell's three edges
constexpr int kEdgeNormal = 6;    // three edges of two components
constexpr int kFlux = 5;          // per edge, through the map
constexpr int kSedimentFlux = 1;  // per edge, through the map
constexpr int kEdgeSign = 3;
constexpr int kState = 3;
constexpr int kBed = 1;
constexpr int kResidual = 1;
constexpr int kWet = 1;
constexpr int kEdgeSize = 3;
constexpr int kSourceMark = 1;
constexpr int kTimeStep = 1;  // the carried minimum, a running global
constexpr int kBedResidual = 1;
constexpr int kFriction = 1;
constexpr int kChezy = 1;
}  // namespace updateRows
}  // namespace loops
}  // namespace simulation

op_lane_form_rows_wide(kernels::kernel_HYDRAULICS_InternalFluxes, 2, 1, 1, 3, 3, 1, 1, 5)
#define TORREX_UPDATE_ROWS                                                                    \
  simulation::loops::updateRows::kDebug, 0, 0, simulation::loops::updateRows::kArea,          \
      simulation::loops::updateRows::kEdgeLength, simulation::loops::updateRows::kEdgeNormal, \
      simulation::loops::updateRows::kFlux, simulation::loops::updateRows::kSedimentFlux,     \
      simulation::loops::updateRows::kEdgeSign, simulation::loops::updateRows::kState,        \
      simulation::loops::updateRows::kBed, simulation::loops::updateRows::kResidual,          \
      simulation::loops::updateRows::kWet, 0, simulation::loops::updateRows::kEdgeSize,       \
      simulation::loops::updateRows::kSourceMark, simulation::loops::updateRows::kTimeStep,   \
      simulation::loops::updateRows::kBedResidual, simulation::loops::updateRows::kFriction,  \
      simulation::loops::updateRows::kChezy
op_lane_form_span_in(kernels::kernel_GLOBAL_Update, double, 2, TORREX_UPDATE_ROWS)
op_lane_form_span_in(kernels::kernel_GLOBAL_Update, float, 1, TORREX_UPDATE_ROWS)
#undef TORREX_UPDATE_ROWS
// Friction reads the update's rows of the cell (it may share the update's pass).
op_lane_form_rows(kernels::kernel_HYDRAULICS_Friction, 0, simulation::loops::updateRows::kBed,
                  simulation::loops::updateRows::kFriction, simulation::loops::updateRows::kChezy,
                  simulation::loops::updateRows::kState, simulation::loops::updateRows::kEdgeNormal,
                  simulation::loops::updateRows::kEdgeSize, simulation::loops::updateRows::kWet,
                  simulation::loops::updateRows::kSourceMark, simulation::loops::updateRows::kTimeStep)

namespace simulation {
namespace loops {

template <class T>
void kernel_HYDRAULICS_InitializeCellFeatures(const Declared& d, LoopState& s) {
  using D = model::DataID;
  const char* real = TypeName<T>::value;
  op_par_loop(kernels::kernel_HYDRAULICS_InitializeCellFeatures<T>, kernelName(model::KernelID::InitCellHydFeatures),
              d.set(model::SetID::CellsAll), op_arg_dat(d.dat(D::CellsAll_HydState), -1, OP_ID, 3, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), -1, OP_ID, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_IsWetted), -1, OP_ID, 1, "int", OP_WRITE));
  s.carried.forget();
}

template <class T>
void kernel_HYDRAULICS_InitializeFriction(const Declared& d, LoopState&) {
  using D = model::DataID;
  const char* real = TypeName<T>::value;
  op_par_loop(kernels::kernel_HYDRAULICS_InitializeFriction<T>, kernelName(model::KernelID::InitFrictionFeatures),
              d.set(model::SetID::CellsAll), op_arg_dat(d.dat(D::CellsAll_HydState), -1, OP_ID, 3, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), -1, OP_ID, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_Friction), -1, OP_ID, 1, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_ChezyCoe), -1, OP_ID, 1, real, OP_WRITE));
}

// Lowers the step's dt to the CFL step; without any wet cell the first step starts
// from the initial time step. The minimum over the edges is the one that the last kernel
// changing the state carried (with the source cells added here when it left them out),
// else that of a pass over the edges. The source cells' transit times run through the
// cells as in the update; the edge pass takes pairwise minima whose zeros and values that
// are not numbers may fall either way, so each of its edges starts afresh.
template <class T>
void kernel_HYDRAULICS_TimeStep(const Declared& d, LoopState& s) {
  using D = model::DataID;
  using P = model::ParameterID;
  const char* real = TypeName<T>::value;
  const T dtMax = kernels::realConst<T>(P::DTmax);
  const T cfl = kernels::realConst<T>(P::CFLnumber);
  CarriedTimeStep& carried = s.carried;
  if (carried.partial && !carried.valid) {
    T tau = static_cast<T>(carried.tau);
    const op_map cell = d.sourceCellsCell;
    op_par_loop(
        kernels::kernel_HYDRAULICS_CellTimeStep<T>, "TimeStepSourceCells", d.sourceCells,
        op_arg_dat(d.cellEdgeNormal, 0, cell, 6, real, OP_READ), op_arg_dat(d.cellEdgeSize, 0, cell, 3, real, OP_READ),
        op_arg_dat(d.dat(D::CellsAll_HydState), 0, cell, 3, real, OP_READ),
        op_arg_dat(d.dat(D::CellsAll_BottomEl), 0, cell, 1, real, OP_READ),
        op_arg_dat(d.dat(D::CellsAll_IsWetted), 0, cell, 1, "int", OP_READ), op_arg_gbl_running(&tau, 1, real, OP_MIN));
    carried.take(static_cast<double>(tau), false);
  }
  T tau = dtMax;
  if (carried.valid && carried.tau > 0.0) {
    tau = static_cast<T>(carried.tau);
  } else {
    const op_map cells = d.map(model::MapID::EdgesAll_CellsAll);
    op_par_loop(kernels::kernel_HYDRAULICS_TimeStep<T>, kernelName(model::KernelID::TimeStepCalculation),
                d.set(model::SetID::EdgesAll), op_arg_dat(d.dat(D::EdgesAll_NormVect), -1, OP_ID, 2, real, OP_READ),
                op_arg_dat(d.dat(D::EdgesAll_CharSize), -1, OP_ID, 2, real, OP_READ),
                op_arg_dat(d.dat(D::CellsAll_IsWetted), 0, cells, 1, "int", OP_READ),
                op_arg_dat(d.dat(D::CellsAll_IsWetted), 1, cells, 1, "int", OP_READ),
                op_arg_dat(d.dat(D::CellsAll_HydState), 0, cells, 3, real, OP_READ),
                op_arg_dat(d.dat(D::CellsAll_HydState), 1, cells, 3, real, OP_READ),
                op_arg_dat(d.dat(D::CellsAll_BottomEl), 0, cells, 1, real, OP_READ),
                op_arg_dat(d.dat(D::CellsAll_BottomEl), 1, cells, 1, real, OP_READ), op_arg_gbl(&tau, 1, real, OP_MIN));
  }
  if (s.firstStep && tau == dtMax) tau = static_cast<T>(s.dtInit) / cfl;
  s.firstStep = false;
  s.dt = std::min(s.dt, static_cast<double>(tau * cfl));
}

// The cell whose side of an edge has the shortest transit time, by the time-step kernel's
// own formula; looked up on the host, only for the warning about a step below the minimum.
// The cell's index in the file (the domain may keep the cells in another order); -1 when
// the domain holds no such data.
template <class T>
int stepLimitingCell(const Declared& d) {
  using D = model::DataID;
  const op_dat normal = d.dat(D::EdgesAll_NormVect);
  const op_dat size = d.dat(D::EdgesAll_CharSize);
  const op_dat wet = d.dat(D::CellsAll_IsWetted);
  const op_dat state = d.dat(D::CellsAll_HydState);
  const op_dat bed = d.dat(D::CellsAll_BottomEl);
  const auto cells = d.maps.find(model::MapID::EdgesAll_CellsAll);
  if (!normal || !size || !wet || !state || !bed || cells == d.maps.end()) return -1;
  for (const op_dat dat : {normal, size, wet, state, bed}) op2::fetchToHost(dat);
  const T g = kernels::realConst<T>(model::ParameterID::Gravity);
  T shortest = kernels::Guard<T>::BIG;
  int limiting = -1;
  // Edges in the file's order, so that of equal times the first in the file wins.
  const std::vector<int>& edgeInMemory = normal->set->memoryIndex;
  for (int f = 0; f < normal->set->size; ++f) {
    const int e = edgeInMemory.empty() ? f : edgeInMemory[static_cast<std::size_t>(f)];
    for (int side = 0; side < 2; ++side) {
      const int c = cells->second->map[2 * e + side];
      const T t = kernels::transitTime(
          reinterpret_cast<const T*>(size->data)[2 * e + side], reinterpret_cast<const T*>(normal->data) + 2 * e,
          reinterpret_cast<const T*>(state->data) + 3 * c, reinterpret_cast<const T*>(bed->data)[c],
          reinterpret_cast<const int*>(wet->data)[c], g);
      if (t < shortest) {
        shortest = t;
        limiting = c;
      }
    }
  }
  const std::vector<int>& fileIndex = cells->second->to->fileIndex;
  return limiting < 0 || fileIndex.empty() ? limiting : fileIndex[static_cast<std::size_t>(limiting)];
}

template <class T>
void kernel_HYDRAULICS_WallFluxes(const Declared& d, LoopState&) {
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

template <class T>
void kernel_HYDRAULICS_InternalFluxes(const Declared& d, LoopState& s) {
  using D = model::DataID;
  // The sediment fluxes' loop of the step takes these fluxes in its pass.
  if (s.fluxesTogether) return;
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
// (hydraulics alone, where MorphStart stays 0) keeps a fixed bed, which the loop then
// only reads. Where the loops carry the bed's rounding, the bed changes with it. A
// negative depth ends the run in safe mode. When the update is the step's last kernel to
// change the state, it carries the CFL minimum of the new state to the next time step.
// Both minima run through the elements: the mass flag only ever drops to 0, and the
// cell transit times are positive, -1 or the large guard, never a zero or not a number,
// so their minimum has the same bits in any order. Friction that follows in the same step
// runs in the update's pass, each cell's after its update as its own loop would take it:
// the state and the bed are read and written once, not twice.
template <class T>
void kernel_GLOBAL_Update(const Declared& d, LoopState& s) {
  using D = model::DataID;
  using K = model::KernelID;
  using P = model::ParameterID;
  const char* real = TypeName<T>::value;
  int morphology = (morphologyStarted<T>(s) && d.hasDat(D::EdgesAll_FluxesMo)) ? 1 : 0;
  const bool carryBed = morphology == 1 && carriesRounding<T>();
  int mass = 1;
  double dt = s.dt;
  const bool withFriction = s.frictionWithUpdate && d.hasDat(D::CellsAll_Friction) && d.hasDat(D::CellsAll_ChezyCoe);
  const bool carry =
      d.cellTimeStep && (s.carried.takenBy(K::Update) || (withFriction && s.carried.takenBy(K::HydFriction)));
  const bool withoutSources = carry && d.sourceMark;
  T tau = kernels::realConst<T>(P::DTmax);
  const op_map edges = d.map(model::MapID::CellsAll_EdgesAll);
  namespace R = updateRows;
  op_par_loop(
      kernels::kernel_GLOBAL_Update<T>, kernelName(model::KernelID::Update), d.set(model::SetID::CellsAll),
      op_opt_arg_dat(kernels::debugMode(), d.debugDat(model::SetID::CellsAll), -1, OP_ID, R::kDebug, "int", OP_READ),
      op_arg_gbl(&dt, 1, "double", OP_READ), op_arg_gbl(&morphology, 1, "int", OP_READ),
      op_arg_dat(d.dat(D::CellsAll_GeomArea), -1, OP_ID, R::kArea, real, OP_READ),
      op_arg_dat(d.cellEdgeLength, -1, OP_ID, R::kEdgeLength, real, OP_READ),
      op_arg_dat(d.cellEdgeNormal, -1, OP_ID, R::kEdgeNormal, real, OP_READ),
      op_arg_dat(d.dat(D::EdgesAll_FluxesHy), -3, edges, R::kFlux, real, OP_READ),
      op_opt_arg_dat(morphology, d.dat(D::EdgesAll_FluxesMo), -3, edges, R::kSedimentFlux, real, OP_READ),
      op_arg_dat(d.dat(D::CellsAll_EdgeSign), -1, OP_ID, R::kEdgeSign, "int", OP_READ),
      op_arg_dat(d.dat(D::CellsAll_HydState), -1, OP_ID, R::kState, real, OP_RW),
      op_arg_dat(d.dat(D::CellsAll_BottomEl), -1, OP_ID, R::kBed, real, morphology ? OP_RW : OP_READ),
      op_arg_dat(d.surfaceResidual, -1, OP_ID, R::kResidual, real, OP_RW),
      op_arg_dat(d.dat(D::CellsAll_IsWetted), -1, OP_ID, R::kWet, "int", OP_RW),
      op_arg_gbl_running(&mass, 1, "int", OP_MIN),
      op_opt_arg_dat(carry, d.cellEdgeSize, -1, OP_ID, R::kEdgeSize, real, OP_READ),
      op_opt_arg_dat(withoutSources, d.sourceMark, -1, OP_ID, R::kSourceMark, "int", OP_READ),
      op_arg_gbl_running(&tau, R::kTimeStep, real, OP_MIN),
      op_opt_arg_dat(carryBed, d.bedResidual, -1, OP_ID, R::kBedResidual, real, OP_RW),
      op_opt_arg_dat(withFriction, d.dat(D::CellsAll_Friction), -1, OP_ID, R::kFriction, real, OP_READ),
      op_opt_arg_dat(withFriction, d.dat(D::CellsAll_ChezyCoe), -1, OP_ID, R::kChezy, real, OP_WRITE));
  s.carried.after(carry, static_cast<double>(tau), withoutSources);
  s.frictionApplied = withFriction;
  if (mass == 0 && kernels::intConst(P::SafeMode) == 1) {
    const MassFault fault = cellsBelowTheirBed<T>(d);
    stopForMass(d, s, " -> ERROR in kernel_GLOBAL_Update... MASS not conserved", model::KernelID::Update, fault,
                torrex::concat("the water depth ", fault.value, " m"));
  }
}

// Friction changes the discharges of all cells; when it is the step's last kernel to
// change the state, it carries the CFL minimum of the new state to the next time step
// (a running minimum, as in the update).
template <class T>
void kernel_HYDRAULICS_Friction(const Declared& d, LoopState& s) {
  using D = model::DataID;
  if (s.frictionApplied) {
    s.frictionApplied = false;
    return;
  }
  const char* real = TypeName<T>::value;
  double dt = s.dt;
  const bool carry = d.cellTimeStep && s.carried.takenBy(model::KernelID::HydFriction);
  const bool withoutSources = carry && d.sourceMark;
  T tau = kernels::realConst<T>(model::ParameterID::DTmax);
  namespace R = updateRows;
  op_par_loop(kernels::kernel_HYDRAULICS_Friction<T>, kernelName(model::KernelID::HydFriction),
              d.set(model::SetID::CellsAll), op_arg_gbl(&dt, 1, "double", OP_READ),
              op_arg_dat(d.dat(D::CellsAll_BottomEl), -1, OP_ID, R::kBed, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_Friction), -1, OP_ID, R::kFriction, real, OP_READ),
              op_arg_dat(d.dat(D::CellsAll_ChezyCoe), -1, OP_ID, R::kChezy, real, OP_WRITE),
              op_arg_dat(d.dat(D::CellsAll_HydState), -1, OP_ID, R::kState, real, OP_RW),
              op_opt_arg_dat(carry, d.cellEdgeNormal, -1, OP_ID, R::kEdgeNormal, real, OP_READ),
              op_opt_arg_dat(carry, d.cellEdgeSize, -1, OP_ID, R::kEdgeSize, real, OP_READ),
              op_opt_arg_dat(carry, d.dat(D::CellsAll_IsWetted), -1, OP_ID, R::kWet, "int", OP_READ),
              op_opt_arg_dat(withoutSources, d.sourceMark, -1, OP_ID, R::kSourceMark, "int", OP_READ),
              op_arg_gbl_running(&tau, R::kTimeStep, real, OP_MIN));
  s.carried.after(carry, static_cast<double>(tau), withoutSources);
}

template <class T>
void kernel_HYDRAULICS_FloodTracking(const Declared& d, LoopState& s) {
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

// ---------------------------------------------------------------- carried rounding

// Declares the update's carried rounding of the water surface on `storage`, zeros for
// every cell, which the caller owns until the loop library has ended.
template <class T>
void declareSurfaceResidual(Declared& d, T* storage) {
  d.surfaceResidual =
      op_decl_dat(d.set(model::SetID::CellsAll), 1, TypeName<T>::value, storage, "CellsAll/SurfaceResidual");
}

// Declares the carried rounding of the bed on `storage` (zeros for every cell, owned by the
// caller until the loop library has ended) where the loops in precision T carry it;
// nothing elsewhere.
template <class T>
void declareBedResidual(Declared& d, T* storage) {
  if (!carriesRounding<T>()) return;
  d.bedResidual = op_decl_dat(d.set(model::SetID::CellsAll), 1, TypeName<T>::value, storage, "CellsAll/BedResidual");
}

// A re-run starts from the stored surfaces and beds alone: at every output the loop forgets
// the rounding it carries, so that it goes on exactly as the re-run would.
template <class T>
void forgetSurfaceResidual(const Declared& d) {
  for (const op_dat residual : {d.surfaceResidual, d.bedResidual})
    if (residual)
      op_par_loop(kernels::kernel_GLOBAL_ForgetResidual<T>, "ForgetResidual", d.set(model::SetID::CellsAll),
                  op_arg_dat(residual, -1, OP_ID, 1, TypeName<T>::value, OP_WRITE));
}

// ---------------------------------------------------------------- cells' rows of edge values

// Reals per cell of the cells' rows of edge values: three lengths, three normals of two
// components and three characteristic sizes.
constexpr int kCellEdgeValues = updateRows::kEdgeLength + updateRows::kEdgeNormal + updateRows::kEdgeSize;

// Copies the length, the normal and the characteristic size of the cell's own side (sign
// +1: the edge's left side, else its right side) of every cell's three edges, in the order
// of the cell's row of edges, into rows of the cells (`storage`: kCellEdgeValues reals per
// cell, which the caller owns until the loop library has ended): the update, friction and
// the carried CFL minimum then read them with the cell instead of gathering them through
// the map. The edges' values never change during a run, and the copies are the same
// numbers, so every result keeps its bits. Nothing where the domain lacks the edges' data.
template <class T>
void declareCellEdgeValues(Declared& d, T* storage) {
  using D = model::DataID;
  const auto cellEdges = d.maps.find(model::MapID::CellsAll_EdgesAll);
  const op_dat lengths = d.dat(D::EdgesAll_GeomLeng);
  const op_dat normals = d.dat(D::EdgesAll_NormVect);
  const op_dat sizes = d.dat(D::EdgesAll_CharSize);
  const op_dat signs = d.dat(D::CellsAll_EdgeSign);
  if (cellEdges == d.maps.end() || !lengths || !normals || !sizes || !signs) return;
  if (cellEdges->second->dim != 3 || lengths->dim != 1 || normals->dim != 2 || sizes->dim != 2 || signs->dim != 3)
    return;
  for (const op_dat dat : {lengths, normals, sizes, signs}) op2::fetchToHost(dat);
  const op_set cells = d.set(model::SetID::CellsAll);
  const std::size_t count = static_cast<std::size_t>(cells->size);
  namespace R = updateRows;
  T* const length = storage;
  T* const normal = storage ? storage + R::kEdgeLength * count : nullptr;
  T* const size = storage ? storage + (R::kEdgeLength + R::kEdgeNormal) * count : nullptr;
  const int* rows = cellEdges->second->map;
  const int* sign = reinterpret_cast<const int*>(signs->data);
  for (std::size_t at = 0; at < 3 * count; ++at) {
    const std::size_t e = static_cast<std::size_t>(rows[at]);
    length[at] = reinterpret_cast<const T*>(lengths->data)[e];
    normal[2 * at] = reinterpret_cast<const T*>(normals->data)[2 * e];
    normal[2 * at + 1] = reinterpret_cast<const T*>(normals->data)[2 * e + 1];
    size[at] = reinterpret_cast<const T*>(sizes->data)[2 * e + (sign[at] == 1 ? 0 : 1)];
  }
  const char* real = TypeName<T>::value;
  d.cellEdgeLength = op_decl_dat(cells, R::kEdgeLength, real, length, "CellsAll/EdgeLength");
  d.cellEdgeNormal = op_decl_dat(cells, R::kEdgeNormal, real, normal, "CellsAll/EdgeNormal");
  d.cellEdgeSize = op_decl_dat(cells, R::kEdgeSize, real, size, "CellsAll/EdgeSize");
}

// ---------------------------------------------------------------- carried CFL minimum

// Whether the cells' rows of edges and signs give every edge side that the time step's
// edge pass takes: edge k of a cell with sign +1 (-1) has the cell on its left (right)
// side, and every edge side belongs to exactly one cell's row, but for the second side of
// an edge whose both sides name one cell, when its size equals the first side's.
template <class T>
bool cellsGiveEveryEdgeSide(const Declared& d) {
  using D = model::DataID;
  using M = model::MapID;
  const auto cellEdges = d.maps.find(M::CellsAll_EdgesAll);
  const auto edgeCells = d.maps.find(M::EdgesAll_CellsAll);
  const op_dat signs = d.dat(D::CellsAll_EdgeSign);
  const op_dat sizes = d.dat(D::EdgesAll_CharSize);
  if (cellEdges == d.maps.end() || edgeCells == d.maps.end() || !signs || !sizes) return false;
  if (cellEdges->second->dim != 3 || edgeCells->second->dim != 2 || signs->dim != 3 || sizes->dim != 2) return false;
  const int cells = cellEdges->second->from->size;
  const int edges = edgeCells->second->from->size;
  const int* rows = cellEdges->second->map;
  const int* sides = edgeCells->second->map;
  const int* sign = reinterpret_cast<const int*>(signs->data);
  const T* size = reinterpret_cast<const T*>(sizes->data);
  std::vector<char> taken(2 * static_cast<std::size_t>(edges), 0);
  for (int c = 0; c < cells; ++c) {
    for (int k = 0; k < 3; ++k) {
      const std::size_t at = 3 * static_cast<std::size_t>(c) + k;
      if (sign[at] != 1 && sign[at] != -1) return false;
      const std::size_t side = 2 * static_cast<std::size_t>(rows[at]) + (sign[at] == 1 ? 0 : 1);
      if (sides[side] != c || taken[side]) return false;
      taken[side] = 1;
    }
  }
  for (std::size_t e = 0; e < static_cast<std::size_t>(edges); ++e) {
    if (!taken[2 * e]) return false;
    if (!taken[2 * e + 1] && !(sides[2 * e] == sides[2 * e + 1] && size[2 * e] == size[2 * e + 1])) return false;
  }
  return true;
}

// Declares the cells that the hydraulic and the sediment sources change, each once, and marks them in `mark` (one
// zeroed int per cell, which the caller owns until the loop library has ended); nothing when no source has a cell.
inline void declareSourceCells(Declared& d, int* mark) {
  using M = model::MapID;
  using S = model::SetID;
  const op_set all = d.set(S::CellsAll);
  std::vector<int> cells;
  for (const auto& source :
       {std::make_pair(S::ClHydSrc, M::ClHydSrc_CellsAll), std::make_pair(S::ClMorSrc, M::ClMorSrc_CellsAll)}) {
    const auto set = d.sets.find(source.first);
    const auto map = d.maps.find(source.second);
    if (set == d.sets.end() || map == d.maps.end()) continue;
    for (int e = 0; e < set->second->size; ++e) {
      const int c = map->second->map[e];
      if (!mark[c]) cells.push_back(c);
      mark[c] = 1;
    }
  }
  if (cells.empty()) return;
  std::sort(cells.begin(), cells.end());
  d.sourceCells = op_decl_set(static_cast<int>(cells.size()), "SourceCells");
  d.sourceCellsCell = op_decl_map(d.sourceCells, all, 1, cells.data(), "SourceCells/CellsAll");
  d.sourceMark = op_decl_dat(all, 1, "int", mark, "CellsAll/SourceMark");
}

// ---------------------------------------------------------------- elevation reference

// Moves the absolute elevations among the data (surface, bed, fixed bed) by -dz: those
// in `only`, or all of them when it is null.
template <class T>
void shiftElevations(const Declared& d, T dz, const std::vector<model::DataID>* only) {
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

// Internal form of the state: elevations relative to `reference`, which the
// reference-elevation slot of the constants holds from here on. Kernels that compare
// these with absolute elevations of boundary, series or source data subtract that slot
// from the latter. A re-run keeps the reference of the run it continues, whatever the bed
// has become since.
template <class T>
void toInternalElevations(const Declared& d, T reference) {
  const op_dat bed = d.dat(model::DataID::CellsAll_BottomEl);
  if (!bed || !d.hasDat(model::DataID::CellsAll_HydState) || bed->set->size == 0) return;
  kernels::setRealConst(model::ParameterID::RefBottomEl, reference);
  shiftElevations<T>(d, reference, nullptr);
}
// A new run's reference: the lowest bed elevation.
template <class T>
void toInternalElevations(const Declared& d) {
  const op_dat bed = d.dat(model::DataID::CellsAll_BottomEl);
  if (!bed || !d.hasDat(model::DataID::CellsAll_HydState) || bed->set->size == 0) return;
  T lowest = std::numeric_limits<T>::max();
  op_par_loop(kernels::lowestElevation<T>, "RefBottomEl", d.set(model::SetID::CellsAll),
              op_arg_dat(bed, -1, OP_ID, 1, TypeName<T>::value, OP_READ),
              op_arg_gbl(&lowest, 1, TypeName<T>::value, OP_MIN));
  toInternalElevations<T>(d, lowest);
}

// Around an output the written elevations take their absolute form and return to the
// internal form afterwards, so that the loop goes on from exactly the values a re-run
// would load.
template <class T>
void toAbsoluteElevations(const Declared& d, const std::vector<model::DataID>& written) {
  shiftElevations<T>(d, -kernels::realConst<T>(model::ParameterID::RefBottomEl), &written);
}
template <class T>
void backToInternalElevations(const Declared& d, const std::vector<model::DataID>& written) {
  shiftElevations<T>(d, kernels::realConst<T>(model::ParameterID::RefBottomEl), &written);
}

}  // namespace loops
}  // namespace simulation
