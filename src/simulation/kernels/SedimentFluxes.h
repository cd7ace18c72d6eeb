#pragma once

// Sediment fluxes across edges (FluxesMo: bed volume with pores per unit edge
// length, positive along the edge normal) and the correction that keeps the
// bed of fixed-bed cells from eroding below their non-erodible layer.

#include <cstdio>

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
OP_FUN void kernel_MORPHOLOGY_InternalFluxes(const T* n, const int* wl, const int* wr, const T* sl, const T* sr,
                                             const T* zl, const T* zr, const T* capL, const T* capR, const T* derL,
                                             const T* derR, T* flux) {
  *flux = T(0);
  if (*wl == 0 || *wr == 0) return;
  const T g = realConst<T>(ParameterID::Gravity);
  T l1L, l2L, l1R, l2R;
  sedimentWaveSpeeds(n, sl, *zl, derL, g, l1L, l2L);
  sedimentWaveSpeeds(n, sr, *zr, derR, g, l1R, l2R);
  const T sL = minNum(l1L, l1R);
  const T sR = maxNum(l2L, l2R);
  // Neither side has real speeds: no defined wave, no flux.
  if (!isFiniteValue(sL) || !isFiniteValue(sR)) return;
  const T fL = capL[0] * n[0] + capL[1] * n[1];
  const T fR = capR[0] * n[0] + capR[1] * n[1];
  *flux = (sR * fL - sL * fR + sR * sL * (*zr - *zl)) * guardedInvAbs(sR - sL) *
          realConst<T>(ParameterID::InvBedPorosity) * realConst<T>(ParameterID::BedloadFactor);
}

template <class T> OP_FUN void kernel_MORPHOLOGY_WallFluxes(T* flux) { *flux = T(0); }

// The flux of an edge leaves the cell of edge sign s.
template <class T> OP_FUN bool leavesCell(int s, T flux) { return (s > 0 && flux > T(0)) || (s < 0 && flux < T(0)); }

// Pseudo update of a fixed-bed cell; where it falls below the fixed bed, the
// fluxes leaving the cell shrink by one common factor so that it ends on it.
// enumerator: the cell index, present only in debug mode.
template <class T>
OP_FUN void kernel_MORPHOLOGY_FixedBedCorrection(const int* enumerator, const double* dtp, const T* area, const T* zb,
                                                 const T* zfix, const int* sign, const T** length, T* znew,
                                                 T** flux) {
  const T a = static_cast<T>(*dtp) / *area;
  T net = T(0);
  T outgoing = T(0);
  for (int k = 0; k < 3; ++k) {
    const T f = *flux[k];
    const T out = T(sign[k]) * f * *length[k];
    net += out;
    if (leavesCell(sign[k], f)) outgoing += out;
  }
  const T z = *zb - net * a;
  *znew = z;
  const T overshoot = *zfix - z;
  if (overshoot <= T(0)) return;
  if (debugMode()) printf("overdraft in cell %i by dz = %f [m]\n", *enumerator, static_cast<double>(overshoot));
  const T oa = outgoing * a;
  T factor = oa == T(0) ? T(0) : T(1) - overshoot / oa;
  factor = minOf(maxOf(factor, T(0)), T(1));
  for (int k = 0; k < 3; ++k)
    if (leavesCell(sign[k], *flux[k])) *flux[k] *= factor;
}

// Largest overshoot below the fixed bed after a pseudo update, as a maximum reduction.
template <class T> OP_FUN void kernel_MORPHOLOGY_FixedBedCorrectionFindMax(const T* zfix, const T* znew, T* overshoot) {
  const T over = maxOf(*zfix - *znew, T(0));
  if (over > *overshoot) *overshoot = over;
}

}  // namespace kernels
