#include "model/app_model.h"

QCoro::Task<QList<GHIssue>> AppModel::fetchThreads(GitHub, QString) { co_return {}; }

QCoro::Task<> AppModel::sync() { co_return; }

void AppModel::syncSucceeded() { }
