#include "model/app_model.h"

void AppModel::handleCommandURL(const QUrl&) { }
