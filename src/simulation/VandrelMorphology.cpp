// The morphological kernels of the domain (bedload, bed gradient and slope,
// sediment fluxes, fixed bed, sediment boundaries and sources) and the flow
// curvature that turns the bedload: each member builds its loop from the
// declared sets, maps and data and runs the kernel body through the loop
// library of the build.
#include <iostream>

#include "frame/BaseException.h"
#include "simulation/Kessil_op.h"
#include "simulation/Vandrel.h"
#include "simulation/VandrelIds.h"
#include "simulation/kernels/Morphology.h"

namespace simulation {

using namespace ids;

// Carries the bed from its elevation to sediment fluxes and back. Curvature and bed gradient are
// derived per cell, the local slope adjusts the critical value, and the bedload kernel turns these
// into BedTrCap and BedTrDer. The internal, boundary and wall loops then write EdgesAll_FluxesMo,
// which the fixed-bed correction changes in place, while the sources act on the bed directly. The
// members pass results only through the declared arrays, so their order matters. In each loop the
// arguments must follow the kernel's parameter order, and the access modes must match what the
// kernel really reads and writes.
void Vandrel::kernel_MORPHOLOGY_InitializeCellFeatures() {
  op_par_loop(kernels::kernel_MORPHOLOGY_InitializeCellFeatures<real>, kernelName(K::InitCellMorFeatures),
              set(S::CellsAll), op_arg_dat(dat(D::CellsAll_BottomEl), -1, OP_ID, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_FlowCurv), -1, OP_ID, 1, REAL_TYPE, OP_WRITE),
              op_arg_dat(dat(D::CellsAll_BedGrdnt), -1, OP_ID, 2, REAL_TYPE, OP_WRITE));
}

void Vandrel::kernel_HYDRAULICS_CalcCurvature() {
  const op_map edges = map(M::CellsAll_EdgesAll);
  const op_map neighbours = map(M::CellsAll_NbrCells);
  // A map index of -3 hands the kernel all three edges or neighbours of the cell as an array of
  // pointers, while -1 with OP_ID is the cell's own row. State and bed therefore go in twice, once
  // for the cell and once for its neighbours.
  op_par_loop(kernels::kernel_HYDRAULICS_CalcCurvature<real>, kernelName(K::CalCCurvature), set(S::CellsAll),
              op_arg_dat(dat(D::EdgesAll_UnitCent), -3, edges, 2, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::EdgesAll_DistCent), -3, edges, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_HydState), -1, OP_ID, 3, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_BottomEl), -1, OP_ID, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_HydState), -3, neighbours, 3, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_BottomEl), -3, neighbours, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_GeomWght), -1, OP_ID, 6, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_FlowCurv), -1, OP_ID, 1, REAL_TYPE, OP_WRITE));
}

// Each neighbour adds its elevation difference times its own pair of the six weights. With the
// cell at 1.0, one neighbour at 2.0 with weights 0.5 and 0.25 and the others at 1.0, the gradient
// is (0.5, 0.25). It must be current before the local slope and the bedload read it.
void Vandrel::kernel_MORPHOLOGY_CalcBedGradient() {
  op_par_loop(kernels::kernel_MORPHOLOGY_CalcBedGradient<real>, kernelName(K::CalcBedGradient), set(S::CellsAll),
              op_arg_dat(dat(D::CellsAll_BottomEl), -1, OP_ID, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_BottomEl), -3, map(M::CellsAll_NbrCells), 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_GeomWght), -1, OP_ID, 6, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_BedGrdnt), -1, OP_ID, 2, REAL_TYPE, OP_WRITE));
}

void Vandrel::kernel_MORPHOLOGY_Boundary() {
  // The kernel takes the step as a double in single builds too, so the address passed must be that
  // of a double and agree with the type name in the argument.
  double dt = m_dt;
  const op_map cells = map(M::EdgMorBC_CellsAll);
  const op_map edges = map(M::EdgMorBC_EdgesAll);
  // Both tests are needed: friction may be switched off while the array exists, or be on in a
  // model that does not declare it.
  const bool friction = G_INT[slot(P::FrictionOn)] == 1 && hasDat(D::CellsAll_ChezyCoe);
  op_par_loop(kernels::kernel_MORPHOLOGY_Boundary<real>, kernelName(K::MorBoundaryFluxes), set(S::EdgMorBC),
              op_arg_gbl(&dt, 1, "double", OP_READ),
              op_arg_dat(dat(D::EdgMorBC_MorBType), -1, OP_ID, 2, "int", OP_READ),
              op_arg_dat(dat(D::EdgeData_NumValue), 0, map(M::EdgMorBC_EdgeData), 7, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::EdgesAll_GeomLeng), 0, edges, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_HydState), 0, cells, 3, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_BottomEl), 0, cells, 1, REAL_TYPE, OP_READ),
              op_opt_arg_dat(friction, dat(D::CellsAll_ChezyCoe), 0, cells, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_GeomArea), 0, cells, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::EdgesAll_FluxesMo), 0, edges, 1, REAL_TYPE, OP_WRITE));
}

// The loop gets no cell data at all, so the flux of a wall edge cannot depend on the flow or the
// bed beside it.
void Vandrel::kernel_MORPHOLOGY_WallFluxes() {
  op_par_loop(kernels::kernel_MORPHOLOGY_WallFluxes<real>, kernelName(K::MorWallBFluxes), set(S::EdgMorWL),
              op_arg_dat(dat(D::EdgesAll_FluxesMo), 0, map(M::EdgMorWL_EdgesAll), 1, REAL_TYPE, OP_WRITE));
}

// ThetaCrt is OP_RW because the kernel returns early for cells that are too shallow or at rest,
// and these must keep their old value; OP_WRITE would promise that every cell is set. A flat bed
// gives back the flat-bed value in the van Rijn form. With a repose angle of 30 degrees and a
// cross slope of 0.7, its root would be of 1 - 0.49 * 3 = -0.47, so the cell gets NaN.
void Vandrel::kernel_MORPHOLOGY_LocalBedSlope() {
  op_par_loop(kernels::kernel_MORPHOLOGY_LocalBedSlope<real>, kernelName(K::LocalBedSlope), set(S::CellsAll),
              op_arg_dat(dat(D::CellsAll_HydState), -1, OP_ID, 3, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_BottomEl), -1, OP_ID, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_BedGrdnt), -1, OP_ID, 2, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_ThetaCrt), -1, OP_ID, 1, REAL_TYPE, OP_RW));
}

void Vandrel::kernel_MORPHOLOGY_CalcBedloadTransport() {
  // Without friction the squared Chezy value is neither handed to the loop nor read.
  int friction = G_INT[slot(P::FrictionOn)] == 1 && hasDat(D::CellsAll_ChezyCoe) ? 1 : 0;
  // The flag is an int because it serves twice: it switches the optional argument, and it tells
  // the kernel whether it may touch the Chezy pointer.
  op_par_loop(kernels::kernel_MORPHOLOGY_CalcBedloadTransport<real>, kernelName(K::MorBedloadTransport),
              set(S::CellsAll), op_arg_gbl(&friction, 1, "int", OP_READ),
              op_arg_dat(dat(D::CellsAll_HydState), -1, OP_ID, 3, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_BottomEl), -1, OP_ID, 1, REAL_TYPE, OP_READ),
              op_opt_arg_dat(friction, dat(D::CellsAll_ChezyCoe), -1, OP_ID, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_MSedSize), -1, OP_ID, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_ThetaCrt), -1, OP_ID, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_BedGrdnt), -1, OP_ID, 2, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_FlowCurv), -1, OP_ID, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_BedTrCap), -1, OP_ID, 2, REAL_TYPE, OP_WRITE),
              op_arg_dat(dat(D::CellsAll_BedTrDer), -1, OP_ID, 2, REAL_TYPE, OP_WRITE));
}

// Indices 0 and 1 pick the two cells of an edge, and every pair of arguments must keep that order
// or the kernel would mix the sides. The flux is written through a map, which is sound only while
// no two entries of EdgesEXN lead to the same edge.
void Vandrel::kernel_MORPHOLOGY_InternalFluxes() {
  const op_map cells = map(M::EdgesEXN_CellsAll);
  const op_map edges = map(M::EdgesEXN_EdgesAll);
  op_par_loop(kernels::kernel_MORPHOLOGY_InternalFluxes<real>, kernelName(K::MorInternalFluxes), set(S::EdgesEXN),
              op_arg_dat(dat(D::EdgesAll_NormVect), 0, edges, 2, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_IsWetted), 0, cells, 1, "int", OP_READ),
              op_arg_dat(dat(D::CellsAll_IsWetted), 1, cells, 1, "int", OP_READ),
              op_arg_dat(dat(D::CellsAll_HydState), 0, cells, 3, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_HydState), 1, cells, 3, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_BottomEl), 0, cells, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_BottomEl), 1, cells, 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_BedTrCap), 0, cells, 2, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_BedTrCap), 1, cells, 2, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_BedTrDer), 0, cells, 2, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_BedTrDer), 1, cells, 2, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::EdgesAll_FluxesMo), 0, edges, 1, REAL_TYPE, OP_WRITE));
}

// Corrects the fluxes and not the bed, which it only reads, so it belongs after all flux loops and
// before the update that uses them. Cells can share an edge, so a flux changed for one alters the
// balance of the other; hence the repeated passes.
void Vandrel::kernel_MORPHOLOGY_FixedBedCorrection() {
  const real accuracy = G_REAL[slot(P::FixBedAccuracy)];
  const int passes = G_INT[slot(P::FixBedMaxIter)];
  // An accuracy of at least BIG, or no passes, turns the correction off. The test has to stand
  // here, as the loop below checks its limits only after a full pass.
  if (accuracy >= kernels::Guard<real>::BIG || passes <= 0) return;
  double dt = m_dt;
  const op_map cells = map(M::CellsFix_CellsAll);
  const op_map edges = map(M::CellsFix_EdgesAll);
  for (int pass = 0;;) {
    // OP_MAX starts from the value passed in, so overshoot ends above the accuracy only if some
    // cell exceeds it. Setting it anew in each pass keeps the maximum of an earlier pass from
    // forcing further ones.
    real overshoot = accuracy;
    op_par_loop(kernels::kernel_MORPHOLOGY_FixedBedCorrection<real>, kernelName(K::MorFixBedCorrection),
                set(S::CellsFix), op_opt_arg_dat(G_Debug == 1, debugDat(S::CellsAll), 0, cells, 1, "int", OP_READ),
                op_arg_gbl(&dt, 1, "double", OP_READ),
                op_arg_dat(dat(D::CellsAll_GeomArea), 0, cells, 1, REAL_TYPE, OP_READ),
                op_arg_dat(dat(D::CellsAll_BottomEl), 0, cells, 1, REAL_TYPE, OP_READ),
                op_arg_dat(dat(D::CellsFix_FixBedEl), -1, OP_ID, 1, REAL_TYPE, OP_READ),
                op_arg_dat(dat(D::CellsAll_EdgeSign), 0, cells, 3, "int", OP_READ),
                op_arg_dat(dat(D::EdgesAll_GeomLeng), -3, edges, 1, REAL_TYPE, OP_READ),
                op_arg_dat(dat(D::CellsFix_NewBedEl), -1, OP_ID, 1, REAL_TYPE, OP_WRITE),
                op_arg_dat(dat(D::EdgesAll_FluxesMo), -3, edges, 1, REAL_TYPE, OP_RW));
    // With a single pass there is no further one to decide on, so the search is spared.
    if (passes != 1)
      op_par_loop(kernels::kernel_MORPHOLOGY_FixedBedCorrectionFindMax<real>, kernelName(K::MorFixBedCorrectionMax),
                  set(S::CellsFix), op_arg_dat(dat(D::CellsFix_FixBedEl), -1, OP_ID, 1, REAL_TYPE, OP_READ),
                  op_arg_dat(dat(D::CellsFix_NewBedEl), -1, OP_ID, 1, REAL_TYPE, OP_READ),
                  op_arg_gbl(&overshoot, 1, REAL_TYPE, OP_MAX));
    // With three passes allowed and an accuracy of 0.001, an overshoot of 0.004 leads to a second
    // pass; if that leaves 0.001, the third is not run. The negated comparison also stops on NaN.
    if (++pass >= passes || !(overshoot > accuracy)) break;
  }
}

void Vandrel::kernel_MORPHOLOGY_Source() {
  double dt = m_dt;
  // Starts at 1 and is reduced with OP_MIN, so a single cell reporting 0 is enough: 1, 0, 1 gives
  // 0.
  int mass = 1;
  const op_map cells = map(M::ClMorSrc_CellsAll);
  op_par_loop(kernels::kernel_MORPHOLOGY_Source<real>, kernelName(K::MorSource), set(S::ClMorSrc),
              op_arg_gbl(&dt, 1, "double", OP_READ),
              op_arg_dat(dat(D::CellData_NumValue), 0, map(M::ClMorSrc_CellData), 2, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::ClMorSrc_SinkType), -1, OP_ID, 1, "int", OP_READ),
              op_arg_dat(dat(D::CellsAll_BottomEl), 0, cells, 1, REAL_TYPE, OP_RW),
              op_arg_dat(dat(D::CellsFix_FixBedEl), 0, map(M::ClMorSrc_CellsFix), 1, REAL_TYPE, OP_READ),
              op_arg_dat(dat(D::CellsAll_HydState), 0, cells, 3, REAL_TYPE, OP_RW),
              op_arg_gbl(&mass, 1, "int", OP_MIN));
  // Outside safe mode the run goes on despite a lost balance. The loop has already written bed and
  // state by now, so the throw does not undo them.
  if (mass == 0 && G_INT[slot(P::SafeMode)] == 1) {
    std::cerr << " -> ERROR in kernel_MORPHOLOGY_Source... SEDIMENT MASS not conserved" << std::endl;
    // The exception is given no text, so the line on cerr is what names the cause.
    throw BaseException();
  }
}

}  // namespace simulation
