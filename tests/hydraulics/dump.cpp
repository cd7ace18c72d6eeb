// Runs a wet/dry dam break with friction in a closed basin and writes the
// final state and flood record as raw bytes:
//   hydraulics_dump_<backend> <double|float> <threads> <file>
#include <omp.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "hydraulics/HydroHarness.h"

namespace {

template <class T>
void run(const std::string& file) {
  const testmesh::TriangleMesh mesh = testmesh::rectangle(80, 40, 0.5, 0.5);
  hydtest::CellState s;
  for (int c = 0; c < mesh.cells(); ++c) {
    const double x = mesh.centX[c], y = mesh.centY[c];
    const double bed = 250.0 + 0.3 * std::sin(0.9 * x) * std::cos(0.7 * y) + 0.03 * x;
    s.zb.push_back(bed);
    // Water at 251 m fills two strips, and the rest starts dry with its surface on the bed. The
    // fmax keeps depths from going negative: the bed can pass 251 m where 0.3 + 0.03 x exceeds 1,
    // that is beyond about x = 23.3 m, which the strip y > 17 may reach.
    s.H.push_back((x < 12.0 || y > 17.0) ? std::fmax(bed, 251.0) : bed);
    s.friction.push_back(0.02 + 0.01 * std::cos(x));
  }
  hydtest::Parameters p;
  p.minDepth = 1e-3;
  p.frictionType = 1;
  hydtest::Hydro<T> h(mesh, s, p);
  h.run(0.0, 5.0, 1.0);
  std::ofstream out(file, std::ios::binary);
  // The arrays follow one another without header or sizes, so a reader has to know T and the
  // number of cells. Surfaces are in the harness's internal form, relative to its reference
  // elevation.
  out.write(reinterpret_cast<const char*>(h.state.data()), h.state.size() * sizeof(T));
  out.write(reinterpret_cast<const char*>(h.flood.data()), h.flood.size() * sizeof(T));
  out.write(reinterpret_cast<const char*>(h.wet.data()), h.wet.size() * sizeof(int));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <double|float> <threads> <file>\n", argv[0]);
    return 1;
  }
  omp_set_num_threads(std::atoi(argv[2]));
  op_init(0, nullptr, 0);
  // Any first argument other than "float" selects double.
  if (std::string(argv[1]) == "float")
    run<float>(argv[3]);
  else
    run<double>(argv[3]);
  op_exit();
  return 0;
}
