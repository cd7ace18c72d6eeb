// Reports of the library: the declarations (from diagnostics level 2) and the timing of
// every loop.
#include <iomanip>
#include <iostream>

#include "op2/Registry.h"
#include "op2/op2.h"

using op2::detail::registry;

// Prints what the registry holds: the declared sets, maps, data and constants, and a table of
// calls and times per loop. The declarations appear only from level 2, which op_init stores, while
// the timing table has no such condition. Both read the registry without changing it, so they must
// run before op_exit clears it.
void op_diagnostic_output() {
  auto& r = registry();
  if (r.diags <= 1) return;
  std::cout << " -> parallel-loop declarations:" << std::endl;
  for (auto& s : r.sets) std::cout << " ->   set " << s->name << " (" << s->size << " elements)" << std::endl;
  for (auto& m : r.maps)
    std::cout << " ->   map " << m->name << ": " << m->from->name << " -> " << m->to->name << " (" << m->dim
              << " per element)" << std::endl;
  for (auto& d : r.dats)
    std::cout << " ->   data " << d->name << " on " << d->set->name << " (" << d->dim << " " << d->type
              << " per element)" << std::endl;
  for (auto& c : r.consts)
    std::cout << " ->   constant " << c.name << " (" << c.dim << " " << c.type << ")" << std::endl;
}

void op_timing_output() {
  auto& r = registry();
  std::cout << " -> timing of the parallel loops:" << std::endl;
  std::cout << " ->   " << std::setw(10) << "calls" << std::setw(14) << "total [s]" << std::setw(14) << "mean [us]"
            << std::setw(10) << "colours"
            << "  loop" << std::endl;
  for (auto& [name, s] : r.stats) {
    // Seconds become microseconds per call: 0.5 s over 200 calls gives 2500. A loop with no calls
    // shows 0 instead of dividing by zero.
    const double mean = s.calls ? s.seconds / static_cast<double>(s.calls) * 1e6 : 0.0;
    std::cout << " ->   " << std::setw(10) << s.calls << std::setw(14) << std::fixed << std::setprecision(4)
              << s.seconds << std::setw(14) << std::setprecision(2) << mean << std::setw(10) << s.colours << "  "
              << name << std::defaultfloat << std::endl;
  }
}
