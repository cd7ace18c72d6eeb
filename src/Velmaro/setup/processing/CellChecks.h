#pragma once
#include "frame/Check.h"

// The cell contents (areas, initial states, friction, sediment, fixed bed) report their
// failed checks under the one unit name "src/Velmaro/setup/processing/Cells", wherever
// the content's code lives, so that messages users and their scripts look for stay put.
#define TORREX_CELL_CHECK(cond, ...)                                                                             \
  do {                                                                                                           \
    if (!(cond))                                                                                                 \
      ::torrex::failCheck(::torrex::concat(__VA_ARGS__), #cond, "src/Velmaro/setup/processing/Cells", __LINE__); \
  } while (0)
