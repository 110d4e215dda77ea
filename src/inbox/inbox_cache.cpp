#include "model/app_model.h"

void AppModel::saveInboxCache() { }
