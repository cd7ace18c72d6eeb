// Cell-steps per second of the hydraulic time step (time step, wall and
// internal fluxes, update, friction, flood tracking), run through the
// simulation's own loop functions, on a dam break over about a million cells,
// in double and single precision, beside the memory bandwidth of a triad
// measured in the same run.
//   bench_hydraulics_<backend> [cells in millions, default 1] [steps, default 100]
//                              [thread count, default 1, 2, 4 and all]
// The load average of the machine is printed with the figures: other work on the
// machine shows in them.
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "hydraulics/HydroHarness.h"

namespace {

double seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Best of five a[i] = b[i] + s * c[i] over 3 x 80 MB, in bytes per second.
double triad(int threads) {
  const long n = 10'000'000;
  std::vector<double> a(n, 0.0), b(n, 1.0), c(n, 2.0);
  double best = 0.0;
  for (int r = 0; r < 5; ++r) {
    const double t0 = seconds();
#pragma omp parallel for num_threads(threads) schedule(static)
    for (long i = 0; i < n; ++i) a[i] = b[i] + 3.0 * c[i];
    const double s = seconds() - t0;
    best = std::max(best, 3.0 * n * sizeof(double) / s);
  }
  if (a[n / 2] != 7.0) std::printf("triad check failed\n");
  return best;
}

template <class T>
double run(const testmesh::TriangleMesh& mesh, const hydtest::CellState& init, int steps) {
  hydtest::Parameters p;
  p.cfl = 0.5;
  p.minDepth = 1e-3;
  p.frictionType = 1;
  hydtest::Hydro<T> h(mesh, init, p);
  double t = 0.0;
  t += h.step(t, 1e12);  // first step builds the loop plans
  const double t0 = seconds();
  for (int i = 0; i < steps; ++i) t += h.step(t, 1e12);
  const double s = seconds() - t0;
  return static_cast<double>(mesh.cells()) * steps / s;
}

}  // namespace

int main(int argc, char** argv) {
  const double millions = argc > 1 ? std::atof(argv[1]) : 1.0;
  const int steps = argc > 2 ? std::atoi(argv[2]) : 100;
  const int nx = static_cast<int>(std::lround(std::sqrt(millions * 1e6)));
  const testmesh::TriangleMesh mesh = testmesh::rectangle(nx, nx / 2, 1.0, 1.0);
  hydtest::CellState init;
  for (int c = 0; c < mesh.cells(); ++c) {
    const double bed = 300.0 + 0.001 * mesh.centX[c];
    init.zb.push_back(bed);
    init.H.push_back(mesh.centX[c] < 0.5 * nx ? 302.0 : bed);
    init.friction.push_back(0.03);
  }
  op_init(0, nullptr, 0);
#ifdef BENCH_OPENMP
  const char* backend = "omp";
  std::vector<int> threads = {1, 2, 4};
  const int all = omp_get_num_procs();
  if (std::find(threads.begin(), threads.end(), all) == threads.end()) threads.push_back(all);
  if (argc > 3) threads = {std::max(1, std::atoi(argv[3]))};
#else
  const char* backend = "seq";
  std::vector<int> threads = {1};
#endif
  double load[3] = {0.0, 0.0, 0.0};
  if (getloadavg(load, 3) < 1) load[0] = -1.0;
  std::printf("hydraulic dam break: %d cells, %d edges, %d steps, back end %s, load average %.2f\n", mesh.cells(),
              mesh.edges(), steps, backend, load[0]);
  std::printf("%8s %10s %18s %16s %22s\n", "threads", "precision", "cell-steps/s", "triad GB/s", "cell-steps per GB");
  for (int n : threads) {
    omp_set_num_threads(n);
    const double bw = triad(n);
    const double d = run<double>(mesh, init, steps);
    const double f = run<float>(mesh, init, steps);
    std::printf("%8d %10s %18.3e %16.2f %22.3e\n", n, "double", d, bw / 1e9, d / (bw / 1e9));
    std::printf("%8d %10s %18.3e %16.2f %22.3e\n", n, "single", f, bw / 1e9, f / (bw / 1e9));
  }
  if (std::getenv("BENCH_TIMING")) op_timing_output();
  op_exit();
  return 0;
}
