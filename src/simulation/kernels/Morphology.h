#pragma once

// All morphological kernel bodies.
#include "simulation/kernels/BedSlope.h"
#include "simulation/kernels/Bedload.h"
#include "simulation/kernels/Boundaries.h"
#include "simulation/kernels/Curvature.h"
#include "simulation/kernels/FixedBed.h"
#include "simulation/kernels/MorphSources.h"
#include "simulation/kernels/SedimentFluxes.h"
