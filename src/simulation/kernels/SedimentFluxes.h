#pragma once

// Sediment fluxes across edges (FluxesMo: bed volume with pores per unit edge
// length, positive along the edge normal).

#include <cstdio>

#include "simulation/kernels/HydrodynamicSolver.h"
#include "simulation/kernels/KernelSupport.h"

namespace kernels {

// Wave speeds of the coupled flow and bed system on one side of an edge: the
// slow bed wave enters through 4 c^2 (dqs/dq) cos, so that a bed without
// transport sensitivity has the speeds 0 and un - c.
template <class T>
OP_FUN void sedimentWaveSpeeds(const T* n, const T* state, T zb, const T* derivative, T g, T& slow, T& fast) {
  const T h = state[0] - zb;
  const T c = sqrtR(g * h);
  const T qn = state[1] * n[0] + state[2] * n[1];
  const T q = sqrtR(state[1] * state[1] + state[2] * state[2]);
  const T un = qn * guardedInv(h);
  const T cq = qn * guardedInv(q);
  const T dn = derivative[0] * n[0] + derivative[1] * n[1];
  const T a = un - c;
  const T root = sqrtR(a * a + T(4) * c * c * dn * cq);
  slow = (a - root) / T(2);
  fast = (a + root) / T(2);
}

// HLL flux of the bed elevation with the transport capacity as physical flux,
// between two wet cells; nothing crosses towards or from a dry cell.
template <class T>
OP_FUN void kernel_MORPHOLOGY_InternalFluxes(const T* n, const IntOf<T>* wl, const IntOf<T>* wr, const T* sl,
                                             const T* sr, const T* zl, const T* zr, const T* capL, const T* capR,
                                             const T* derL, const T* derR, T* flux) {
  const MaskOf<T> wet = (*wl != IntOf<T>(0)) & (*wr != IntOf<T>(0));
  if (!anyOf(wet)) {
    *flux = T(0);
    return;
  }
  const T g = realConst<T>(ParameterID::Gravity);
  T l1L, l2L, l1R, l2R;
  sedimentWaveSpeeds(n, sl, *zl, derL, g, l1L, l2L);
  sedimentWaveSpeeds(n, sr, *zr, derR, g, l1R, l2R);
  const T sL = minNum(l1L, l1R);
  const T sR = maxNum(l2L, l2R);
  // Neither side has real speeds: no defined wave, no flux.
  const MaskOf<T> defined = isFiniteValue(sL) & isFiniteValue(sR);
  const T fL = capL[0] * n[0] + capL[1] * n[1];
  const T fR = capR[0] * n[0] + capR[1] * n[1];
  const T hll = (sR * fL - sL * fR + sR * sL * (*zr - *zl)) * guardedInvAbs(sR - sL) *
                realConst<T>(ParameterID::InvBedPorosity) * realConst<T>(ParameterID::BedloadFactor);
  *flux = pick(wet & defined, hll, T(0));
}

// The water's and the sediment's fluxes of an internal edge in one pass, where both loops
// run over the same edges in the same step: the cells' rows are gathered once for both.
template <class T>
OP_FUN void kernel_GLOBAL_InternalFluxes(const T* n, const IntOf<T>* wl, const IntOf<T>* wr, const T* sl, const T* sr,
                                         const T* zl, const T* zr, const T* capL, const T* capR, const T* derL,
                                         const T* derR, T* water, T* sediment) {
  kernel_HYDRAULICS_InternalFluxes(n, wl, wr, sl, sr, zl, zr, water);
  kernel_MORPHOLOGY_InternalFluxes(n, wl, wr, sl, sr, zl, zr, capL, capR, derL, derR, sediment);
}

template <class T>
OP_FUN void kernel_MORPHOLOGY_WallFluxes(T* flux) {
  *flux = T(0);
}

}  // namespace kernels
