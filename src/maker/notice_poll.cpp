/*
 * Holds two steps for notice watchers: recording a dismissed signature in memory and in the
 * defaults, and running a poll beside an activation handler.
 */
#include "maker/notice_poll.h"

#include "core/spawn.h"
#include "platform/defaults.h"

#include <QGuiApplication>

bool dismissNotice(Defaults& defaults, const QString& key, QString& dismissed, const QString& current)
{
    if (current == dismissed)
        return false;
    dismissed = current;
    defaults.set(key, current);
    return true;
}

void startNoticePoll(QObject* owner, QCoro::Task<> poll, const QString& what, std::function<void()> activated)
{
    spawn(std::move(poll), owner, what);
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // With `owner` as the context object, Qt drops the connection when the owner is destroyed,
        // and the callback with it.
        QObject::connect(application, &QGuiApplication::applicationStateChanged, owner,
            [activated = std::move(activated)](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    activated();
            });
    }
}
