#pragma once

// The build word of the running program ("setup", "sequential", "OpenMP", ...). Each
// program defines it once (frame/BuildWord.cpp compiled with TORREX_BUILD_WORD).
extern const char* const torrexBuildWord;
