// Thread set-up of the simulation programs. This unit is compiled into each program,
// not into the shared simulation library, because the builds differ exactly here.
#include <algorithm>
#include <iostream>

#include "simulation/Kessil.h"

#ifdef TORREX_OPENMP
#include <omp.h>
#endif

namespace simulation {

void Kessil::setParallel(const int& threads) {
#ifdef TORREX_OPENMP
  m_nthreads = std::max(1, std::min(threads, omp_get_max_threads()));
  std::cout << " -> running on " << m_nthreads << " threads" << std::endl;
  omp_set_num_threads(m_nthreads);
#else
  if (threads > 1) std::cout << " -> no parallel run!" << std::endl;
#endif
}

}  // namespace simulation
