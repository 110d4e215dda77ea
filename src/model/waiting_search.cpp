/*
 * Completes a waiting refresh at once, changing nothing for its caller.
 */
#include "model/app_model.h"

QCoro::Task<> AppModel::refreshWaiting() { co_return; }
