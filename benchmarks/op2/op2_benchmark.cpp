// Throughput of the parallel-loop library on a finite-volume style step over a triangulated
// rectangle: an edge loop computes a 5-value flux from its two cells, a cell loop gathers
// the fluxes of its three edges and updates its state. Prints cell-steps per second for the
// sequential back end and for OpenMP on 1, 2, 4 and all threads, the effective memory
// bandwidth, and the ratio to a STREAM-style triad measured in the same run, plus the
// per-loop overhead on a small set.
//
// Usage: op2_benchmark [cells-per-side (707)] [steps (200)]
#include <omp.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "op2/RectangleMesh.h"
#include "op2/Registry.h"
#include "op2/op2.h"

namespace {

// Computes a Rusanov flux for the shallow water state (h, qx, qy): the mean of both sides'
// physical fluxes along the edge normal, less half the fastest wave speed times the jump in state.
// The momentum is stored twice, once negated in f[3] and f[4], so that bench_cell_update can pick
// the sign by index.
OP_FUN void bench_edge_flux(const double* n, const double* len, const double* ql, const double* qr, double* f) {
  const double g = 9.81;
  // The floor of 1e-6 keeps the divisions below finite on a dry side; the jump in the mass flux
  // still uses the depths as stored.
  const double hl = ql[0] > 1e-6 ? ql[0] : 1e-6, hr = qr[0] > 1e-6 ? qr[0] : 1e-6;
  const double ul = (ql[1] * n[0] + ql[2] * n[1]) / hl, ur = (qr[1] * n[0] + qr[2] * n[1]) / hr;
  const double cl = std::sqrt(g * hl), cr = std::sqrt(g * hr);
  const double s = std::fmax(std::fabs(ul) + cl, std::fabs(ur) + cr);
  const double mass = 0.5 * (hl * ul + hr * ur) - 0.5 * s * (qr[0] - ql[0]);
  const double pl = 0.5 * g * hl * hl, pr = 0.5 * g * hr * hr;
  const double mx = 0.5 * (ql[1] * ul + qr[1] * ur + (pl + pr) * n[0]) - 0.5 * s * (qr[1] - ql[1]);
  const double my = 0.5 * (ql[2] * ul + qr[2] * ur + (pl + pr) * n[1]) - 0.5 * s * (qr[2] - ql[2]);
  f[0] = mass * len[0];
  f[1] = mx * len[0];
  f[2] = my * len[0];
  f[3] = -mx * len[0];
  f[4] = -my * len[0];
}

// Updates a cell from the fluxes of its three edges, gathered through pointers. Writing only the
// cell's own state means that no two cells write to the same place. sign[k] must be +1 or -1,
// since it also enters the flux index.
OP_FUN void bench_cell_update(const double* dt, const double* area, const int* sign, const double** f, double* q) {
  const double u = dt[0] / area[0];
  for (int k = 0; k < 3; ++k) {
    const int s = sign[k];
    q[0] -= u * s * f[k][0];
    // With s = 1 the indices are 1 and 2, the momentum as computed; with s = -1 they are 3 and 4,
    // the negated copies. The mass flux above has no such copy and is multiplied by s instead.
    q[1] -= u * f[k][2 - s];
    q[2] -= u * f[k][3 - s];
  }
}

OP_FUN void bench_touch(double* x) { x[0] += 1.0; }

double seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The vectors own the memory whose addresses main hands to the op_dat handles, so they must not be
// resized once the handles are declared.
struct Domain {
  testmesh::RectangleMesh mesh;
  std::vector<double> state, initial, flux;
  op_set cells, edges;
  op_map c2e, e2c;
  op_dat dState, dFlux, dNormal, dLength, dArea, dSign;
};

// One time step on back end B. The edge loop must run first, because the cell loop reads its
// fluxes. Each loop writes only to the element it visits, so the result does not depend on how the
// elements are shared out among threads.
template <class B>
void step(Domain& d, double dt) {
  op_par_loop_on(
      B, bench_edge_flux, "EdgeFlux", d.edges, op_arg_dat(d.dNormal, -1, OP_ID, 2, "double", OP_READ),
      op_arg_dat(d.dLength, -1, OP_ID, 1, "double", OP_READ), op_arg_dat(d.dState, 0, d.e2c, 3, "double", OP_READ),
      op_arg_dat(d.dState, 1, d.e2c, 3, "double", OP_READ), op_arg_dat(d.dFlux, -1, OP_ID, 5, "double", OP_WRITE));
  op_par_loop_on(
      B, bench_cell_update, "CellUpdate", d.cells, op_arg_gbl(&dt, 1, "double", OP_READ),
      op_arg_dat(d.dArea, -1, OP_ID, 1, "double", OP_READ), op_arg_dat(d.dSign, -1, OP_ID, 3, "int", OP_READ),
      op_arg_dat(d.dFlux, -3, d.c2e, 5, "double", OP_READ), op_arg_dat(d.dState, -1, OP_ID, 3, "double", OP_RW));
}

// Returns the seconds taken by the timed steps and leaves the final state in d.state, where main
// compares it. The resets copy a vector of equal size, so the storage given to op_decl_dat stays
// in place.
template <class B>
double runSteps(Domain& d, int steps) {
  d.state = d.initial;
  step<B>(d, 1e-3);  // plans are built outside the timed part
  // The untimed step has advanced the state, so it is set back for the timed run to cover exactly
  // the requested steps.
  d.state = d.initial;
  const double t0 = seconds();
  for (int s = 0; s < steps; ++s) step<B>(d, 1e-3);
  return seconds() - t0;
}

// Best bandwidth of a[i] = b[i] + 3 c[i] in bytes per second, on the OpenMP thread count in force
// at the call. The three arrays take 160 MB each.
double triadBandwidth() {
  const std::size_t n = 20u * 1000u * 1000u;
  std::vector<double> a(n), b(n), c(n);
  const long long nn = static_cast<long long>(n);
#pragma omp parallel for schedule(static)
  for (long long i = 0; i < nn; ++i) {
    a[i] = 0.0;
    b[i] = 1.0 + i % 7;
    c[i] = 2.0 - i % 5;
  }
  double best = 1e30;
  for (int rep = 0; rep < 6; ++rep) {
    const double t0 = seconds();
#pragma omp parallel for schedule(static)
    for (long long i = 0; i < nn; ++i) a[i] = b[i] + 3.0 * c[i];
    const double t = seconds() - t0;
    // The first repetition only warms up and is not counted.
    if (rep > 0 && t < best) best = t;
  }
  // At i = 10,000,000 b is 4 and c is 2, so a is 10 and nothing is printed.
  if (a[n / 2] == -1.0) std::printf("%g\n", a[0]);  // keeps the stores alive
  // Counts two reads and one write of 8 bytes per element, 480 MB a pass: 0.024 s would give 20
  // GB/s.
  return 3.0 * sizeof(double) * static_cast<double>(n) / best;
}

// Mean time of one pass over 1000 elements, through the library or, with library false, as a plain
// loop that serves as the baseline.
template <class B>
double perLoopMicroseconds(int calls, bool library) {
  std::vector<double> x(1000, 0.0);
  op_set s = op_decl_set(1000, "overhead");
  op_dat dx = op_decl_dat(s, 1, "double", x.data(), "x");
  // An untimed first call keeps one-off set-up work out of the mean.
  op_par_loop_on(B, bench_touch, "Overhead", s, op_arg_dat(dx, -1, OP_ID, 1, "double", OP_RW));
  const double t0 = seconds();
  for (int c = 0; c < calls; ++c) {
    if (library) {
      op_par_loop_on(B, bench_touch, "Overhead", s, op_arg_dat(dx, -1, OP_ID, 1, "double", OP_RW));
    } else {
      for (int i = 0; i < 1000; ++i) bench_touch(&x[i]);
      // Makes the compiler assume that x is read and changed here, so it cannot merge or drop the
      // repeated passes.
      asm volatile("" ::"r"(x.data()) : "memory");
    }
  }
  return (seconds() - t0) / calls * 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const int side = argc > 1 ? std::atoi(argv[1]) : 707;
  const int steps = argc > 2 ? std::atoi(argv[2]) : 200;
  // Read before the thread count is changed below; it is needed again for the overhead
  // measurement.
  const int maxThreads = omp_get_max_threads();
  op_init(0, nullptr, 0);

  Domain d;
  d.mesh = testmesh::makeRectangleMesh(side, side);
  auto& m = d.mesh;
  d.initial.resize(3 * static_cast<std::size_t>(m.cells));
  for (int c = 0; c < m.cells; ++c) {
    // Depths stay between 0.5 and 1.5, well above the floor in the flux.
    d.initial[3 * c] = 1.0 + 0.5 * std::sin(c * 1e-3);
    d.initial[3 * c + 1] = 0.1 * std::cos(c * 7e-4);
    d.initial[3 * c + 2] = 0.05;
  }
  d.state = d.initial;
  d.flux.assign(5 * static_cast<std::size_t>(m.edges), 0.0);
  d.cells = op_decl_set(m.cells, "cells");
  d.edges = op_decl_set(m.edges, "edges");
  d.c2e = op_decl_map(d.cells, d.edges, 3, m.cellEdges.data(), "cells/edges");
  d.e2c = op_decl_map(d.edges, d.cells, 2, m.edgeCells.data(), "edges/cells");
  d.dState = op_decl_dat(d.cells, 3, "double", d.state.data(), "state");
  d.dFlux = op_decl_dat(d.edges, 5, "double", d.flux.data(), "flux");
  d.dNormal = op_decl_dat(d.edges, 2, "double", m.normal.data(), "normal");
  d.dLength = op_decl_dat(d.edges, 1, "double", m.length.data(), "length");
  d.dArea = op_decl_dat(d.cells, 1, "double", m.area.data(), "area");
  d.dSign = op_decl_dat(d.cells, 3, "int", m.edgeSign.data(), "sign");

  // Compulsory traffic of one step: every array once, the state read and written.
  const double cells = m.cells, edges = m.edges;
  // Map entries and signs are 4-byte integers, the rest doubles. This makes 104 bytes per cell and
  // 112 per edge; with about 1.5 edges to a cell, some 272 bytes per cell and step.
  const double bytesPerStep = cells * 24 + edges * (8 + 16 + 8 + 40)      // edge loop
                              + cells * (12 + 12 + 8 + 48) + edges * 40;  // cell loop
  // Has to run before the loop over thread counts, so that every row is compared with the
  // bandwidth of all threads.
  const double triad = triadBandwidth();

  double load[3] = {0.0, 0.0, 0.0};
  if (getloadavg(load, 3) < 1) load[0] = -1.0;
  std::printf("op2 benchmark: %d cells, %d edges, %d steps, %d threads available, load average %.2f\n", m.cells,
              m.edges, steps, maxThreads, load[0]);
  std::printf("STREAM-style triad (all threads): %.2f GB/s\n", triad / 1e9);
  std::printf("%-16s %14s %12s %14s %10s %9s\n", "back end", "cell-steps/s", "time [s]", "bandwidth GB/s", "of triad",
              "speed-up");

  const double seqTime = runSteps<op2::Sequential>(d, steps);
  // A copy, because the OpenMP runs overwrite d.state.
  const std::vector<double> reference = d.state;
  auto report = [&](const char* label, double t) {
    const double bw = bytesPerStep * steps / t;
    std::printf("%-16s %14.4g %12.3f %14.2f %9.1f%% %8.2fx\n", label, cells * steps / t, t, bw / 1e9,
                100.0 * bw / triad, seqTime / t);
  };
  report("seq", seqTime);

  bool identical = true;
  std::vector<int> counts = {1, 2, 4};
  // With 8 threads available the runs use 1, 2, 4 and 8; with 4 or fewer the list stays at 1, 2
  // and 4.
  if (maxThreads > 4) counts.push_back(maxThreads);
  for (int threads : counts) {
    omp_set_num_threads(threads);
    const double t = runSteps<op2::OpenMP>(d, steps);
    // Compares bytes rather than values, so even 0.0 against -0.0 counts as a difference.
    identical = identical && std::memcmp(reference.data(), d.state.data(), reference.size() * sizeof(double)) == 0;
    char label[32];
    std::snprintf(label, sizeof label, "omp %d thread%s", threads, threads > 1 ? "s" : "");
    report(label, t);
  }
  std::printf("OpenMP states bitwise equal to seq: %s\n", identical ? "yes" : "NO");

  const int calls = 20000;
  const double seqCall = perLoopMicroseconds<op2::Sequential>(calls, true);
  // The last run above may have left a different thread count in force.
  omp_set_num_threads(maxThreads);
  const double ompCall = perLoopMicroseconds<op2::OpenMP>(calls, true);
  const double plain = perLoopMicroseconds<op2::Sequential>(calls, false);
  std::printf(
      "loop call on a 1000-element set: plain loop %.2f us, seq %.2f us (overhead %.2f us), "
      "omp %.2f us (overhead %.2f us)\n",
      plain, seqCall, seqCall - plain, ompCall, ompCall - plain);
  op_exit();
  // A state that differs from the sequential one makes the program exit with 1, so scripts can
  // detect it.
  return identical ? 0 : 1;
}
