// The migrating sand hump at full length: A = 0.001 for 20,000 s on cells of 2 m, with
// the crest displacement against the characteristic solution, the sediment volume balance
// and the time it took, beside the load average of the machine.
//   bench_exner [coefficient A, default 0.001] [end time in s, default 20000] [cell length in m, default 2]
#include <cstdio>
#include <cstdlib>

#include "morphology/ExnerHump.h"

int main(int argc, char** argv) {
  morphtest::ExnerHump hump;
  if (argc > 1) hump.coefficient = std::atof(argv[1]);
  if (argc > 2) hump.end = std::atof(argv[2]);
  if (argc > 3) hump.cell = std::atof(argv[3]);
  const morphtest::ExnerFigures f = hump.run();
  double load[3] = {-1.0, -1.0, -1.0};
  if (getloadavg(load, 3) < 1) load[0] = -1.0;
  if (f.steps == 0) {
    std::printf("the setup program failed\n");
    return 1;
  }
  std::printf("sand hump: A = %g, %g s, cells of %g m, %ld steps in %.1f s, load average %.2f\n", hump.coefficient,
              hump.end, hump.cell, f.steps, f.seconds, load[0]);
  std::printf("crest displacement %.3f m, characteristic solution %.3f m, deviation %+.2f %%\n", f.crestShift,
              f.expectedShift, 100.0 * (f.crestShift / f.expectedShift - 1.0));
  std::printf("sediment in %.4f m3, out %.4f m3 (capacity feed %.4f m3), volume balance %.2e relative\n", f.entered,
              f.left, f.feed, f.volumeError);
  return 0;
}
