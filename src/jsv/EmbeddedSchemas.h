#pragma once
// The command-file schemas compiled into a program by torrex_embed_schema(<target> <which>).
extern const char setupSchema[];
extern const char simulationSchema[];
extern const char resultsSchema[];
