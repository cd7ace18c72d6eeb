#pragma once

// Boundary and source data rows: the values the boundary and source kernels read, filled
// each step from series (hydrographs, rating curves) and turned into the form the flux
// kernels need (per unit length, per wetted area, weirs, switches).
//
// Rows hold absolute elevations as the user gave them; nodestring states hold elevations
// relative to the domain's reference (RefBottomEl), so every comparison moves the row's
// value into the state's frame, and a key by mean surface moves the state's level out.

#include "simulation/kernels/NodeStrings.h"

namespace kernels {

namespace modification = model::modification;
namespace interpolation = model::interpolation;

namespace datarow {
// Values of a boundary data row, of a source data row and of a series row.
constexpr int EDGE_VALUES = 7;
constexpr int CELL_VALUES = 2;
constexpr int SERIES_VALUES = 12000;
}  // namespace datarow

// Rain and source rates are given in mm/h; the kernels work in m/s.
constexpr double MILLIMETRES_PER_HOUR_IN_METRES_PER_SECOND = 3600000.0;
// Weir discharge Q = (2/3) mu sqrt(2 g d^3) L.
constexpr double WEIR_FACTOR = 0.6666666666666666;

// Value at key x of a series of n >= 1 pairs (x0, y0, x1, y1, ...) with ascending keys:
// the first value up to the first key, the last value beyond the last key, linear in
// between; at a repeated key (a step) the later pair holds. The end is found by position,
// as a single build cannot tell the setup's end marker from 0.
template <class T>
OP_FUN T seriesValue(const T* series, int n, T x) {
  if (x <= series[0]) return series[1];
  // Bisection for the first pair j with x < xj; position n is the end of the series.
  int lo = 0;
  int hi = n;
  for (;;) {
    const int mid = (lo + hi) / 2;
    if (mid == n || x < series[2 * mid]) {
      hi = mid;
      if (lo == mid) break;
    } else {
      lo = mid + 1;
      if (lo == hi) break;
    }
  }
  const int j = hi;
  if (j == n) return series[2 * n - 1];
  const T x0 = series[2 * j - 2];
  const T y0 = series[2 * j - 1];
  const T x1 = series[2 * j];
  const T y1 = series[2 * j + 1];
  return y0 + (x - x0) * (y1 - y0) * guardedInvAbs(x1 - x0);
}

// Key of an edge entry by its code, from the current time or the nodestring state. A dry
// line has no mean level: its unset marker is kept, not moved as an elevation.
template <class T>
OP_FUN T edgeInterpolationKey(int code, const T* line, double t) {
  using namespace nodestring;
  switch (code) {
    case interpolation::TIME:
      return static_cast<T>(t);
    case interpolation::MEAN_DEPTH:
      return line[MEAN_SURFACE] - line[MEAN_BED];
    case interpolation::MEAN_SURFACE:
      return isUnset(line[MEAN_SURFACE]) ? line[MEAN_SURFACE]
                                         : line[MEAN_SURFACE] + realConst<T>(ParameterID::RefBottomEl);
    case interpolation::DISCHARGE:
      return line[DISCHARGE];
    default:
      return T(0);
  }
}

// A boundary row slot from a series: keyPos = [key code, slot]. A series without pairs has
// no value, so the slot keeps what it holds.
template <class T>
OP_FUN void kernel_DATA_EdgeInterpolation(const T* series, const int* size, const int* keyPos, const T* line,
                                          const double* t, T* row) {
  const int n = *size / 2;
  if (n < 1) return;
  row[keyPos[1]] = seriesValue(series, n, edgeInterpolationKey(keyPos[0], line, *t));
}

// A source row slot from a time series: keyPos = [key code, slot]; other keys read 0.
template <class T>
OP_FUN void kernel_DATA_CellInterpolation(const T* series, const int* size, const int* keyPos, const double* t,
                                          T* row) {
  const int n = *size / 2;
  if (n < 1) return;
  const T key = keyPos[0] == interpolation::TIME ? static_cast<T>(*t) : T(0);
  row[keyPos[1]] = seriesValue(series, n, key);
}

// Discharge over a weir with crest zc (absolute) across a line of length L:
// (2/3) mu sqrt(2 g d^3) L for a head d = mean surface - zc of at least MinWaterDepth, with
// mu = a + b d / (zc - lowest bed), the weir height guarded by EPS.
template <class T>
OP_FUN T weirDischarge(T crest, T a, T b, const T* line, T length) {
  using namespace nodestring;
  const T zc = crest - realConst<T>(ParameterID::RefBottomEl);
  const T d = line[MEAN_SURFACE] - zc;
  if (d < realConst<T>(ParameterID::MinWaterDepth)) return T(0);
  const T mu = a + b * d * guardedInvAbs(zc - line[LOWEST_BED]);
  return T(WEIR_FACTOR) * mu * sqrtR(T(2) * realConst<T>(ParameterID::Gravity) * d * d * d) * length;
}

// Two-state switch with hysteresis: an off switch turns on when the level falls to the
// lower level (never when that is unset); an on switch turns off once the level has stayed
// at or above the upper level for the delay. state = [sigma (off below 0 or NaN), timer
// (BIG: none running)]; levels absolute, `level` in the state's frame. Returns the on or
// off value.
template <class T>
OP_FUN T twoStateSwitch(T onValue, T offValue, T upper, T delay, T lower, T level, double t, T* state) {
  const T ref = realConst<T>(ParameterID::RefBottomEl);
  if (!(state[0] >= T(0))) {
    if (!isUnset(lower) && level <= lower - ref) {
      state[0] = T(1);
      return onValue;
    }
    return offValue;
  }
  if (upper - ref > level) {
    state[1] = Guard<T>::BIG;
    return onValue;
  }
  // BIG marks an idle timer for any t: in single precision BIG (1e6 s) is a time a run can
  // reach, and the delay must still hold there.
  const T timer = state[1];
  const bool idle = timer == Guard<T>::BIG;
  if (delay > T(0) && (idle || t <= static_cast<double>(timer))) {
    const T due = static_cast<T>(t + static_cast<double>(delay));
    state[1] = idle ? due : minOf(timer, due);
    return onValue;
  }
  state[0] = T(-1);
  state[1] = Guard<T>::BIG;
  return offValue;
}

// One modification entry of a boundary row: info = [type, write slot, read slots r0..r4];
// first and second nodestring states and lengths; state = the entry's own switch state.
// A / B below is A times the EPS-guarded reciprocal of B, so it is 0 for B below EPS.
template <class T>
OP_FUN void kernel_DATA_EdgeModification(const int* info, const T* first, const T* /*second*/, const T* length1,
                                         const T* length2, const double* t, T* state, T* row) {
  using namespace nodestring;
  const int* r = info + 2;
  T* out = row + info[1];
  switch (info[0]) {
    case modification::PER_LENGTH:
    case modification::SEDIMENT_PER_LENGTH:
      *out = row[r[0]] * guardedInv(*length1);
      break;
    case modification::PER_LENGTH_SECOND:
      *out = row[r[0]] * guardedInv(*length2);
      break;
    case modification::WEIR:
      *out = weirDischarge(row[r[0]], row[r[1]], row[r[2]], first, *length1) * guardedInv(first[WETTED_AREA]);
      break;
    case modification::PER_WETTED_AREA:
    case modification::SEDIMENT_PER_WETTED_AREA:
      *out = row[r[0]] * guardedInv(first[WETTED_AREA]);
      break;
    case modification::TIME_SWITCH:
      *out = *t > static_cast<double>(row[r[0]]) ? T(1) : T(-1);
      break;
    case modification::TWO_STATE_SWITCH:
      *out = twoStateSwitch(row[r[0]], row[r[1]], row[r[2]], row[r[3]], row[r[4]], first[MEAN_SURFACE], *t, state) *
             guardedInv(first[WETTED_AREA]);
      break;
    case modification::AREA_PER_LENGTH_SECOND:
      *out = first[WETTED_AREA] * guardedInv(*length2);
      break;
    case modification::PER_CONVEYANCE:
      *out = row[r[0]] * guardedInv(first[CONVEYANCE]);
      break;
    case modification::CAPACITY_PER_LENGTH:
      *out = first[TRANSPORT_CAPACITY] * guardedInv(*length1);
      break;
    case modification::CAPACITY_PER_WETTED_AREA:
      *out = first[TRANSPORT_CAPACITY] * guardedInv(first[WETTED_AREA]);
      break;
    case modification::CAPACITY_PER_CONVEYANCE:
      *out = first[TRANSPORT_CAPACITY] * guardedInv(first[CONVEYANCE]);
      break;
    case modification::DISCHARGE_PER_LENGTH_SECOND:
      *out = first[DISCHARGE] * guardedInv(*length2);
      break;
    default:
      break;
  }
}

// One modification entry of a source row: info = [type, write slot, read slot]. A region
// without area (none with cells has that) gets no rate rather than an infinite one.
template <class T>
OP_FUN void kernel_DATA_CellModification(const int* info, const T* area, const double* /*t*/, T* row) {
  T* out = row + info[1];
  switch (info[0]) {
    case modification::PER_REGION_AREA:
      *out = *area > T(0) ? row[info[2]] / *area : T(0);
      break;
    case modification::MM_PER_HOUR:
      *out = row[info[2]] / T(MILLIMETRES_PER_HOUR_IN_METRES_PER_SECOND);
      break;
    default:
      break;
  }
}

}  // namespace kernels
