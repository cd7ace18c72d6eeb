#pragma once

// All morphological kernel bodies.
#include "simulation/kernels/Bedload.h"
#include "simulation/kernels/SedimentBoundary.h"
#include "simulation/kernels/SedimentFluxes.h"
