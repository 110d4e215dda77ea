#include "model/app_model.h"

QCoro::Task<> AppModel::loadMissions() { co_return; }

void AppModel::saveMissions() { }
