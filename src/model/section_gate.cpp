#include "model/section_gate.h"

#include "model/app_model.h"

bool isComingSoon(AppSection) { return false; }

bool AppModel::ensureSectionAvailable(AppSection) { return true; }
