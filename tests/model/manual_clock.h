#pragma once

// The model's tests name the manual clock by its old place.
#include "support/manual_clock.h"
