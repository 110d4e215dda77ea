#include "system/spotlight.h"

#include "model/app_model.h"

// There is no desktop search index on this platform yet, so neither building
// nor clearing has anything to do.

void AppModel::updateSpotlight() { }

void clearSpotlight() { }
