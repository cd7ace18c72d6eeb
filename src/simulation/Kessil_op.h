#pragma once
// Global constant blocks that every kernel reads directly, on every back end.
#include "api/ModelIDs.h"
#include "api/Real.h"

namespace simulation {
// Number of slots of G_REAL and G_INT; a parameter's id is its slot.
inline constexpr int NR_GLOBALS = 28;
static_assert(static_cast<int>(model::ParameterID::SafeMode) < NR_GLOBALS, "a parameter has no slot");
// Type name of real data for the loop library: "double", or "float" in the single builds.
inline constexpr const char* REAL_TYPE = sizeof(real) == sizeof(double) ? "double" : "float";
}  // namespace simulation

extern real G_REAL[simulation::NR_GLOBALS];
extern int G_INT[simulation::NR_GLOBALS];
extern int G_Debug;
