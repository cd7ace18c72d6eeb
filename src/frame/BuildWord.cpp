/*
 * Fixes the build word at compile time; without the macro compilation stops.
 */
#include "frame/BuildWord.h"

#ifndef TORREX_BUILD_WORD
#error "TORREX_BUILD_WORD must name the program's build word"
#endif
const char* const torrexBuildWord = TORREX_BUILD_WORD;
