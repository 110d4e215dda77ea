/*
 * Wraps a task in a coroutine that catches Git::Failure, and hands it to spawn() with the overlays
 * as its context.
 */
#include "changes/reported_operation.h"

#include "core/spawn.h"
#include "model/overlays.h"
#include "workingcopy/git.h"

#include <QPointer>

namespace {

QCoro::Task<> reporting(QCoro::Task<> operation, QPointer<Overlays> overlays)
{
    try {
        co_await std::move(operation);
    } catch (const Git::Failure& failure) {
        // Null once the overlays are gone; the failure then goes unshown.
        if (overlays)
            overlays->showToast(failure.message());
    }
}

}

void runReporting(QCoro::Task<> operation, Overlays& overlays)
{
    spawn(reporting(std::move(operation), QPointer<Overlays>(&overlays)), &overlays,
        QStringLiteral("a change in the clone"));
}
