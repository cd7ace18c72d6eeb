// Kernels whose loops are not built yet. A model that needs one stops the run when the
// kernel is first due, naming it, rather than running on without it. Each kernel leaves
// this file when its loop is written.
#include "frame/Check.h"
#include "simulation/Vandrel.h"

namespace simulation {

namespace {
[[noreturn]] void notBuilt(const char* kernel) {
  TORREX_FAIL("the kernel ", kernel, " is not built in this version; a model that needs it cannot run");
}
}  // namespace

void Vandrel::kernel_TOPOLOGY_NodeStringStates() { notBuilt("kernel_TOPOLOGY_NodeStringStates"); }
void Vandrel::kernel_DATA_EdgeInterpolation() { notBuilt("kernel_DATA_EdgeInterpolation"); }
void Vandrel::kernel_DATA_CellInterpolation() { notBuilt("kernel_DATA_CellInterpolation"); }
void Vandrel::kernel_DATA_EdgeModification() { notBuilt("kernel_DATA_EdgeModification"); }
void Vandrel::kernel_DATA_CellModification() { notBuilt("kernel_DATA_CellModification"); }

}  // namespace simulation
