#pragma once

// All hydraulic kernel bodies and the explicit update.
#include "simulation/kernels/Boundaries.h"
#include "simulation/kernels/ElevationShift.h"
#include "simulation/kernels/HydraulicsCell.h"
#include "simulation/kernels/HydrodynamicSolver.h"
#include "simulation/kernels/Sources.h"
#include "simulation/kernels/TimeStep.h"
#include "simulation/kernels/Update.h"
