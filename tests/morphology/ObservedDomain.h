#pragma once
// The simulation's own domain in the test process, with observers that look at the
// declared data after chosen kernels have run: per-step checks of a run that ships
// unchanged. Elevations are in the domain's internal frame (relative to RefBottomEl).
#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "op2/op2.h"
#include "simulation/Kessil_op.h"
#include "simulation/Vandrel.h"

namespace morphtest {

class ObservedDomain : public simulation::Vandrel {
 public:
  ObservedDomain(const std::string& commandFile, const std::string& runFile) : Vandrel(commandFile, runFile) {}

  // Calls `observer` each time after the kernel `id` has run.
  void after(model::KernelID id, std::function<void(const ObservedDomain&)> observer) {
    const auto found = m_kernels.find(id);
    if (found == m_kernels.end()) return;
    found->second = [kernel = found->second, observer = std::move(observer), this] {
      kernel();
      observer(*this);
    };
  }

  // Value k of element e (in the file's order) of a declared data array.
  real value(model::DataID id, int e, int k = 0) const {
    const op_dat d = declared().dat(id);
    return reinterpret_cast<const real*>(d->data)[static_cast<std::size_t>(inMemory(d->set, e)) * d->dim + k];
  }
  int size(model::DataID id) const { return declared().dat(id)->set->size; }
  // Target k of element e of a declared map, both in the files' order.
  int target(model::MapID id, int e, int k = 0) const {
    const op_map m = declared().map(id);
    const int t = m->map[static_cast<std::size_t>(inMemory(m->from, e)) * m->dim + k];
    return m->to->fileIndex.empty() ? t : m->to->fileIndex[static_cast<std::size_t>(t)];
  }
  int setSize(model::SetID id) const { return declared().set(id)->size; }
  // The lowest bed over its fixed bed among the fixed-bed cells.
  double lowestAboveFixedBed() const {
    double lowest = 1e300;
    for (int f = 0; f < setSize(model::SetID::CellsFix); ++f)
      lowest = std::min(lowest, static_cast<double>(value(model::DataID::CellsAll_BottomEl,
                                                          target(model::MapID::CellsFix_CellsAll, f)) -
                                                    value(model::DataID::CellsFix_FixBedEl, f)));
    return lowest;
  }
  double timeStep() const { return m_loop.dt; }
  double time() const { return m_loop.t; }

  // The memory position of the element at position e of the files (the domain may
  // renumber sets on load).
  static int inMemory(op_set set, int e) {
    return set->memoryIndex.empty() ? e : set->memoryIndex[static_cast<std::size_t>(e)];
  }

  // Set-up and time loop of the run.
  void simulate(const std::string& results, int logLevel = 0) {
    init(logLevel, false, false, results);
    run();
  }
};

}  // namespace morphtest
