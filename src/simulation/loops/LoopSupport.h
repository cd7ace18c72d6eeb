#pragma once
// Shared pieces of the loop functions. A loop function runs one kernel body over its set
// through the loop library: it states the loop's argument list once, for the simulation
// and for every test and benchmark. Loop functions are templates over the real type T of
// the data, as the kernel bodies are; the simulation instantiates them with the real type
// of its build.

#include "frame/Check.h"
#include "model/Definitions.h"
#include "op2/op2.h"
#include "simulation/ExecutionPlan.h"
#include "simulation/Kessil_op.h"
#include "simulation/LoopData.h"
#include "simulation/kernels/KernelSupport.h"

namespace simulation {
namespace loops {

// Type name of T for the loop library.
template <class T>
struct TypeName;
template <>
struct TypeName<int> {
  static constexpr const char* value = "int";
};
template <>
struct TypeName<double> {
  static constexpr const char* value = "double";
};
template <>
struct TypeName<float> {
  static constexpr const char* value = "float";
};

// Name of the kernel component: the loop name under which timing reports a loop.
inline const char* kernelName(model::KernelID id) { return model::KernelProps.at(id).name.c_str(); }

// Whether loops in precision T carry the rounding of the bed and of the sources from step
// to step, as the update carries that of the water surface in every precision. In single
// precision the spacing of the numbers near a reach's elevations is of the order of a
// step's changes, and rounding them away moves sediment and water volume; in double it
// lies far below anything that counts, and results keep their bits.
template <class T>
constexpr bool carriesRounding() {
  return sizeof(T) < sizeof(double);
}

// The bed moves from the first step at or after the start of the morphology on, by the
// update and by the sediment sources alike: the step in which the plans of the kernels
// that compute its change reach their start.
template <class T>
bool morphologyStarted(const LoopState& s) {
  return reached(s.t, static_cast<double>(kernels::realConst<T>(model::ParameterID::MorphStart)));
}

// The loop of a kernel that is not built yet: a model that needs it stops the run when
// the kernel is first due, naming it, rather than running on without it.
[[noreturn]] inline void notBuilt(const char* kernel) {
  TORREX_FAIL("the kernel ", kernel, " is not built in this version; a model that needs it cannot run");
}

}  // namespace loops
}  // namespace simulation
