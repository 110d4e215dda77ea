/*
 * Keeps one process-wide check behind a mutex; poke() queues a call to the application object's
 * thread, which looks the check up only on delivery.
 */
#include "github/github_status_hook.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

namespace GitHubStatusHook {
namespace {

// Built on first use, so set() doesn't depend on the order in which other static objects are
// initialised.
QMutex& checkLock()
{
    static QMutex lock;
    return lock;
}

std::function<void()>& installedCheck()
{
    static std::function<void()> check;
    return check;
}

std::function<void()> currentCheck()
{
    QMutexLocker locker(&checkLock());
    return installedCheck();
}

}

void set(std::function<void()> check)
{
    QMutexLocker locker(&checkLock());
    installedCheck() = std::move(check);
}

void poke()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [] {
            // Copied out of the lock, so a check may install another one.
            if (const std::function<void()> check = currentCheck())
                check();
        },
        Qt::QueuedConnection);
}

}
