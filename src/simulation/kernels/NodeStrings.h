#pragma once

// Integrated state of a nodestring, the line of edges that carries a boundary condition
// or asks for integrated values: mean level and bed, discharge, wetted length, area and
// volume, conveyance, sediment discharge and transport capacity. The interpolations take
// their keys from it and the data modifications divide by it.

#include "simulation/kernels/Bedload.h"
#include "simulation/kernels/KernelSupport.h"

namespace kernels {

namespace nodestring {
// Slots of StateVar, the state of one nodestring.
enum Slot : int {
  MEAN_SURFACE = 0,        // mean water surface over the wet edges, weighted by length (m)
  DISCHARGE = 1,           // water discharge through the line, along the line's normals (m3/s)
  WETTED_AREA = 2,         // wetted cross-section area (m2)
  MEAN_BED = 3,            // mean bed elevation over the wet edges, weighted by length (m)
  LOWEST_BED = 4,          // lowest bed of all attached cells, wet or dry (m)
  WETTED_LENGTH = 5,       // wetted length (m)
  WET_VOLUME = 6,          // water volume of the wet attached cells (m3)
  CONVEYANCE = 7,          // conveyance sum, L h sqrt(c2 h) (m^2.5)
  SEDIMENT_DISCHARGE = 8,  // sediment discharge through the line as solid volume (m3/s)
  TRANSPORT_CAPACITY = 9,  // transport capacity of the line (m3/s)
  SLOTS = 10
};
// Edges a nodestring can hold: the width of its maps to edges and cells.
constexpr int MAX_EDGES = 40;
}  // namespace nodestring

// Transport capacity rate of one attached cell (magnitude only, no direction and no bedload
// factor), for the line's TRANSPORT_CAPACITY. `chezy` is null without friction.
template <class T>
OP_FUN T lineCapacityRate(const T* state, T zb, const T* chezy, T thetaCrt, T grain) {
  const T q = sqrtR(state[1] * state[1] + state[2] * state[2]);
  const T ic2 = inverseChezy(chezy != nullptr, chezy ? *chezy : T(0));
  return bedloadRate(q, state[0] - zb, ic2, grain, thetaCrt).magnitude;
}

// Sums over the wet edges of the line, each seen from its attached (upstream) cell, wet when
// its depth exceeds MinWaterDepth; discharges count along the normals of edges with sign +1.
// The morphology switch adds conveyance, sediment discharge and capacity; the friction
// switch (only with morphology) the conveyance. Per-edge arguments hold MAX_EDGES pointers;
// fluxMo, thetaCrt and grain are null without morphology, chezy without friction.
template <class T>
OP_FUN void kernel_TOPOLOGY_NodeStringStates(const int* morph, const int* friction, const int* size, const int* sign,
                                             const T** length, const T** fluxHy, const T** fluxMo, const T** chezy,
                                             const T** thetaCrt, const T** grain, const T** state, const T** bed,
                                             const T** area, T* stateVar) {
  using namespace nodestring;
  T sum[SLOTS];
  for (int k = 0; k < SLOTS; ++k) sum[k] = T(0);
  T lowest = Guard<T>::BIG;
  T surfaceLength = T(0);
  T bedLength = T(0);
  // The maps hold MAX_EDGES slots: no slot beyond them is read, whatever the size says.
  const int m = minOf(*size, static_cast<int>(MAX_EDGES));
  const bool withMorphology = *morph == 1;
  const bool withFriction = withMorphology && *friction == 1;
  const T hmin = realConst<T>(ParameterID::MinWaterDepth);
  const T solid = T(1) - realConst<T>(ParameterID::BedPorosity);
  for (int k = 0; k < m; ++k) {
    const T H = state[k][0];
    const T zb = *bed[k];
    const T h = H - zb;
    lowest = minOf(lowest, zb);
    if (h <= hmin) continue;
    const T L = *length[k];
    const T s = static_cast<T>(sign[k]);
    sum[WETTED_LENGTH] += L;
    surfaceLength += H * L;
    bedLength += zb * L;
    sum[DISCHARGE] += s * fluxHy[k][0] * L;
    sum[WETTED_AREA] += h * L;
    sum[WET_VOLUME] += h * *area[k];
    if (withMorphology) {
      if (withFriction) sum[CONVEYANCE] += L * h * sqrtR(*chezy[k] * h);
      sum[SEDIMENT_DISCHARGE] += L * *fluxMo[k] * s * solid;
      sum[TRANSPORT_CAPACITY] +=
          L * lineCapacityRate(state[k], zb, withFriction ? chezy[k] : nullptr, *thetaCrt[k], *grain[k]);
    }
  }
  for (int k = 0; k < SLOTS; ++k) stateVar[k] = sum[k];
  if (sum[WETTED_LENGTH] > T(0)) {
    stateVar[MEAN_SURFACE] = surfaceLength / sum[WETTED_LENGTH];
    stateVar[MEAN_BED] = bedLength / sum[WETTED_LENGTH];
  } else {
    stateVar[MEAN_SURFACE] = Guard<T>::UNSET;
    stateVar[MEAN_BED] = Guard<T>::UNSET;
  }
  stateVar[LOWEST_BED] = lowest;
}

// Moves the elevations of a nodestring state by -(*dz), leaving the markers of a dry line
// (unset means, BIG lowest bed) as they are.
template <class T>
OP_FUN void shiftNodeStringElevations(const T* dz, T* stateVar) {
  using namespace nodestring;
  if (!isUnset(stateVar[MEAN_SURFACE])) stateVar[MEAN_SURFACE] -= *dz;
  if (!isUnset(stateVar[MEAN_BED])) stateVar[MEAN_BED] -= *dz;
  if (stateVar[LOWEST_BED] != Guard<T>::BIG) stateVar[LOWEST_BED] -= *dz;
}

}  // namespace kernels
