#pragma once
// Sets the run constants that the kernels read (a parameter's id is its slot), for tests
// that call kernels and loops without a domain.
#include "api/ModelIDs.h"
#include "simulation/Kessil_op.h"

namespace testconst {

inline void setReal(model::ParameterID id, double value) { G_REAL[static_cast<int>(id)] = static_cast<real>(value); }
// k picks a later slot of a parameter that spans several.
inline void setInt(model::ParameterID id, int value, int k = 0) { G_INT[static_cast<int>(id) + k] = value; }

}  // namespace testconst
