#include "model/app_model.h"

// The command-line tool does not exist yet, so no request can arrive: the
// queue only ever needs emptying, and a request link is ignored.

void AppModel::drainCommandQueue()
{
    commandQueue.clear();
}

void AppModel::handleCommandURL(const QUrl&) { }
