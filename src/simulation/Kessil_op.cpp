#include "simulation/Kessil_op.h"

real G_REAL[simulation::NR_GLOBALS] = {};
int G_INT[simulation::NR_GLOBALS] = {};
int G_Debug = 0;
