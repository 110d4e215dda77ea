#include "model/app_model.h"

QCoro::Task<> AppModel::openRepo(QString) { co_return; }
