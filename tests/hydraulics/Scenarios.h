#pragma once

// Closed-basin scenarios on generated meshes, with the analytic dam-break
// solutions they are checked against.

#include <algorithm>
#include <cmath>
#include <random>

#include "common/TriangleMesh.h"
#include "hydraulics/HydroHarness.h"

namespace hydtest {

// Bed with bumps and an emerged island, near elevation z0; still water 1 m
// above z0, dry where the bed reaches above it.
inline CellState lakeState(const TriangleMesh& m, double z0) {
  CellState s;
  const double h0 = z0 + 1.0;
  for (int c = 0; c < m.cells(); ++c) {
    const double x = m.centX[c], y = m.centY[c];
    const double bed = z0 + 0.25 * std::sin(0.7 * x) * std::cos(0.45 * y) +
                       1.6 * std::exp(-((x - 12.0) * (x - 12.0) + (y - 12.0) * (y - 12.0)) / 6.0);
    s.zb.push_back(bed);
    s.H.push_back(std::fmax(h0, bed));
  }
  return s;
}

// Still water 1 m above z0 over gentle bumps (depth 0.75 m or more), and with
// `island` a hill in the middle of the mesh standing out of it.
inline CellState restingLake(const TriangleMesh& m, double z0, bool island) {
  const double midX =
      0.5 * (*std::min_element(m.centX.begin(), m.centX.end()) + *std::max_element(m.centX.begin(), m.centX.end()));
  const double midY =
      0.5 * (*std::min_element(m.centY.begin(), m.centY.end()) + *std::max_element(m.centY.begin(), m.centY.end()));
  CellState s;
  for (int c = 0; c < m.cells(); ++c) {
    const double x = m.centX[c], y = m.centY[c];
    const double r2 = (x - midX) * (x - midX) + (y - midY) * (y - midY);
    const double bed = z0 + 0.25 * std::sin(0.7 * x) * std::cos(0.45 * y) + (island ? 1.6 * std::exp(-r2 / 12.0) : 0.0);
    s.zb.push_back(bed);
    s.H.push_back(std::fmax(z0 + 1.0, bed));
  }
  return s;
}

// Still water 1 m above z0 over a bed of flat blocks 3 m wide whose levels jump
// from cell to cell: deep water, a few millimetres of water, and islands.
inline CellState steppedLake(const TriangleMesh& m, double z0) {
  const double levels[] = {0.0, 0.4, 0.7, 0.995, 1.3};
  CellState s;
  for (int c = 0; c < m.cells(); ++c) {
    const int i = static_cast<int>(std::floor(m.centX[c] / 3.0)), j = static_cast<int>(std::floor(m.centY[c] / 3.0));
    const double bed = z0 + levels[(7 * i + 3 * j + (i * j) % 4) % 5];
    s.zb.push_back(bed);
    s.H.push_back(std::fmax(z0 + 1.0, bed));
  }
  return s;
}

// The water surface of every cell deeper than 0.1 m moved by a random amount up
// to `amplitude` either way (a fixed seed: every run sees the same field).
inline CellState perturbed(CellState s, double amplitude, unsigned seed = 15) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> shift(-amplitude, amplitude);
  for (std::size_t c = 0; c < s.H.size(); ++c)
    if (s.H[c] - s.zb[c] > 0.1) s.H[c] += shift(random);
  return s;
}

// Total energy, kinetic and potential, of the water in the cells given as
// absolute surface H, discharges q (none: still water) and bed zb, measured
// from the level `datum` so that the part that changes is not lost beside a
// large constant.
inline double totalEnergy(const TriangleMesh& m, const std::vector<double>& H, const std::vector<double>& qx,
                          const std::vector<double>& qy, const std::vector<double>& zb, double datum, double g) {
  double e = 0.0;
  for (int c = 0; c < m.cells(); ++c) {
    const double h = H[c] - zb[c];
    const double q2 = qx.empty() ? 0.0 : qx[c] * qx[c] + qy[c] * qy[c];
    const double kinetic = h > 0.0 ? 0.5 * q2 / h : 0.0;
    const double a = H[c] - datum, b = zb[c] - datum;
    e += m.area[c] * (kinetic + 0.5 * g * (a * a - b * b));
  }
  return e;
}

// A thin sheet of water (1 cm) on a 5 % slope that rises from a step 1.2 m
// high at x = 200 m, draining over the step into a closed basin holding 1 m of
// water below it.
inline CellState drainingSlope(const TriangleMesh& m, double z0) {
  CellState s;
  for (int c = 0; c < m.cells(); ++c) {
    const double x = m.centX[c];
    const double bed = x < 200.0 ? z0 : z0 + 1.2 + 0.05 * (x - 200.0);
    s.zb.push_back(bed);
    s.H.push_back(x < 200.0 ? z0 + 1.0 : bed + 0.01);
    s.friction.push_back(0.03);
  }
  return s;
}

// Wet/dry dam break in a closed basin over a bumpy, slightly rising bed near
// z0: water 1 m above z0 upstream of x = xDam, dry downstream.
inline CellState basinDamBreak(const TriangleMesh& m, double z0, double xDam) {
  CellState s;
  for (int c = 0; c < m.cells(); ++c) {
    const double x = m.centX[c], y = m.centY[c];
    const double bed = z0 + 0.2 * std::sin(0.5 * x) * std::cos(0.8 * y) + 0.02 * x;
    s.zb.push_back(bed);
    s.H.push_back(x < xDam ? std::fmax(bed, z0 + 1.0) : bed);
  }
  return s;
}

// Dam at x = xDam over a flat bed at z0: depth hl upstream, hr downstream
// (hr = 0 is a dry bed).
inline CellState damBreakState(const TriangleMesh& m, double z0, double xDam, double hl, double hr) {
  CellState s;
  for (int c = 0; c < m.cells(); ++c) {
    s.zb.push_back(z0);
    s.H.push_back(z0 + (m.centX[c] < xDam ? hl : hr));
  }
  return s;
}

// Depth of the dam-break solution at distance xi = x - xDam and time t > 0,
// for upstream depth hl and downstream depth hr (0: dry bed).
class DamBreak {
 public:
  DamBreak(double hl, double hr, double g) : m_hl(hl), m_hr(hr), m_g(g), m_cl(std::sqrt(g * hl)) {
    if (hr <= 0.0) return;
    // Middle state: the rarefaction (u = 2(cl - cm)) meets the shock relation.
    double lo = hr, hi = hl;
    for (int i = 0; i < 200; ++i) {
      const double hm = 0.5 * (lo + hi);
      const double fan = 2.0 * (m_cl - std::sqrt(g * hm));
      const double shock = (hm - hr) * std::sqrt(0.5 * g * (hm + hr) / (hm * hr));
      (fan > shock ? lo : hi) = hm;
    }
    m_hm = 0.5 * (lo + hi);
    m_um = 2.0 * (m_cl - std::sqrt(g * m_hm));
    m_shock = m_hm * m_um / (m_hm - hr);
  }
  double middleDepth() const { return m_hm; }
  double shockSpeed() const { return m_shock; }
  double tailSpeed() const { return m_hr > 0.0 ? m_um - std::sqrt(m_g * m_hm) : 2.0 * m_cl; }
  double depth(double xi, double t) const {
    const double s = xi / t;
    if (s <= -m_cl) return m_hl;
    if (m_hr <= 0.0) {
      if (s >= 2.0 * m_cl) return 0.0;
      const double r = 2.0 * m_cl - s;
      return r * r / (9.0 * m_g);
    }
    if (s >= m_shock) return m_hr;
    if (s >= tailSpeed()) return m_hm;
    const double r = 2.0 * m_cl - s;
    return r * r / (9.0 * m_g);
  }
  double velocity(double xi, double t) const {
    const double s = xi / t;
    if (s <= -m_cl) return 0.0;
    if (m_hr <= 0.0) return s >= 2.0 * m_cl ? 0.0 : 2.0 / 3.0 * (s + m_cl);
    if (s >= m_shock) return 0.0;
    if (s >= tailSpeed()) return m_um;
    return 2.0 / 3.0 * (s + m_cl);
  }

 private:
  double m_hl, m_hr, m_g, m_cl;
  double m_hm = 0.0, m_um = 0.0, m_shock = 0.0;
};

}  // namespace hydtest
