#pragma once

#include "model/app_section.h"

// True while `section` is held back as coming soon.
bool isComingSoon(AppSection section);
