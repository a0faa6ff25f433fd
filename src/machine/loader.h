// Loading an image into the machine.
#pragma once

#include "machine/machine.h"

// A budget no run exhausts, for runs without a step limit.
constexpr long long UNLIMITED = 1LL << 62;

// Gives the whole machine its start values for a run of IMAGE, which
// LOADPROBLEM accepts: code in memory, the main program's frame, the files.
void INITMACHINE(const OBJIMAGE& IMAGE, const SOURCEMAP* MAP, const RUNIO& IO, const RUNOPTIONS& OPTIONS);
