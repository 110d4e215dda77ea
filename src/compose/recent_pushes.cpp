#include "model/app_model.h"

// The banner of recently pushed branches comes with compose and triage; until
// then there is nothing to load and `recentPushes` stays as it is.
QCoro::Task<> AppModel::loadRecentPushes()
{
    co_return;
}
