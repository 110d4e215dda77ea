#pragma once

#include "process/shell.h"

// The environment with repository hooks switched off for git: the next free
// GIT_CONFIG_KEY_<n>/GIT_CONFIG_VALUE_<n> pair says core.hooksPath=/dev/null and
// GIT_CONFIG_COUNT becomes n + 1. n is GIT_CONFIG_COUNT read as a decimal
// number, 0 when it is absent or not a number (then entry 0 is overwritten).
// Entries below n stay. Pure.
Shell::Environment gitEnvironment(Shell::Environment environment);
