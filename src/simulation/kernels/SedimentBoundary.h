#pragma once

// Sediment at the boundaries and in source cells. A boundary edge either drives
// the bed of its cell to a reference elevation, or imposes a sediment discharge
// or a transport rate, spread by width, by wetted depth or by conveyance; a
// source raises or lowers the bed of its cell, never below the fixed bed
// unless told to remove exactly what it asks for.

#include <cstdio>

#include "simulation/kernels/KernelSupport.h"

namespace kernels {

namespace morbc = model::morbc;
namespace source = model::source;

// FluxesMo of a sediment boundary edge, positive out of the inner cell.
// chezy is read only when the run has friction; the loop hands it over only then.
template <class T>
OP_FUN void kernel_MORPHOLOGY_Boundary(const double* dtp, const int* type, const T* row, const T* length,
                                       const T* state, const T* zb, const T* chezy, const T* area, T* flux) {
  const T ibp = realConst<T>(ParameterID::InvBedPorosity);
  const T bf = realConst<T>(ParameterID::BedloadFactor);
  const T s = T(type[1]);
  const T h = state[0] - *zb;
  // Conveyance per unit length h sqrt(c^2 h): none without friction or water.
  const T c2 = chezy != nullptr && intConst(ParameterID::FrictionOn) == 1 ? *chezy : T(0);
  const T conveyance = h * sqrtR(c2 * maxOf(h, T(0)));
  // The reference elevation is absolute; the bed is kept relative to RefBottomEl.
  const T reference = row[0] - realConst<T>(ParameterID::RefBottomEl);
  const T perStep = *area / (static_cast<T>(*dtp) * *length);
  const T inflow = s * row[1];
  switch (type[0]) {
    case morbc::EQUILIBRIUM_IN:
      *flux = *zb < reference ? -(reference - *zb) * perStep : T(0);
      break;
    case morbc::EQUILIBRIUM_OUT:
      *flux = *zb > reference ? (*zb - reference) * perStep : T(0);
      break;
    case morbc::SEDIMENTOGRAPH:
      *flux = inflow < T(0) ? bf * (inflow * ibp) : T(0);
      break;
    case morbc::SEDIMENTOGRAPH_WAREA:
      *flux = inflow < T(0) ? h * inflow * ibp * bf : T(0);
      break;
    case morbc::SEDIMENTOGRAPH_CONVEYANCE:
      *flux = inflow < T(0) ? conveyance * inflow * ibp * bf : T(0);
      break;
    case morbc::TRANSPORT_CAPACITY:
      *flux = -(row[0] * ibp * bf) * row[1];
      break;
    case morbc::TRANSPORT_CAPACITY_WAREA:
      *flux = h * -(row[0] * ibp * bf) * row[1];
      break;
    case morbc::TRANSPORT_CAPACITY_CONVEYANCE:
      *flux = conveyance * -(row[0] * ibp * bf) * row[1];
      break;
    default:
      *flux = T(0);
      break;
  }
}

// Bed change r*dt of a source cell, limited by its sink behaviour; the water
// surface moves with the bed. mass: 0 when the bed ends below the fixed bed.
template <class T>
OP_FUN void kernel_MORPHOLOGY_Source(const double* dtp, const T* row, const int* type, T* zb, const T* zfix, T* state,
                                     int* mass) {
  T dz = row[1] * static_cast<T>(*dtp);
  const T room = *zfix - *zb;
  // A removal limited by the fixed bed ends on it exactly.
  bool toFixedBed = false;
  switch (*type) {
    case source::MOR_TOTAL + source::EXACT:
      break;
    case source::MOR_TOTAL + source::AVAILABLE:
      if (dz < T(0) && room > dz) {
        dz = room;
        toFixedBed = true;
      }
      break;
    case source::MOR_TOTAL + source::INFINITY_SINK:
      if (dz < T(0)) {
        dz = room;
        toFixedBed = true;
      }
      break;
    default:
      dz = T(0);
      break;
  }
  *zb = toFixedBed ? *zfix : *zb + dz;
  state[0] += dz;
  if (*zb - *zfix < -Guard<T>::EPS) {
    const T ref = realConst<T>(ParameterID::RefBottomEl);
    printf("MASS BALANCE PROBLEM: z = %g < zFix = %g\n", static_cast<double>(*zb + ref),
           static_cast<double>(*zfix + ref));
    if (*mass > 0) *mass = 0;
  }
}

}  // namespace kernels
