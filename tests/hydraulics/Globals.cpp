// The constant blocks of the kernels, for the programs of this folder that run
// the kernel loops without the simulation driver.
#include "simulation/Kessil_op.h"

real G_REAL[simulation::NR_GLOBALS] = {};
int G_INT[simulation::NR_GLOBALS] = {};
int G_Debug = 0;
