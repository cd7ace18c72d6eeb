#pragma once

// Real type of the simulation builds: double, or float in the _single builds.
#ifdef TORREX_SINGLE
using real = float;
#else
using real = double;
#endif
