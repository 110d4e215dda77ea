/*
 * Awaits each detached task in a wrapper coroutine that turns whatever it throws into one logged
 * warning.
 */
#include "core/spawn.h"

#include <QPointer>

#include <exception>

Q_LOGGING_CATEGORY(lcTasks, "quillmore.tasks")

namespace {

QCoro::Task<> watched(QCoro::Task<> task, QPointer<QObject> context, QString what)
{
    // Read before the wait, since the context may be destroyed while the task runs; the warning
    // can then still name its class.
    const QString owner = context ? QString::fromLatin1(context->metaObject()->className()) : QString();
    QString failure;
    try {
        co_await std::move(task);
        co_return;
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("an unknown exception");
    }
    qCWarning(lcTasks).noquote() << (owner.isEmpty() ? what : owner + QStringLiteral(": ") + what)
                                 << QStringLiteral("failed:") << failure
                                 << (context ? QString() : QStringLiteral("(its owner is gone)"));
}

}

void spawn(QCoro::Task<> task, QObject* context, QString what)
{
    // The returned task is dropped; a QCoro coroutine runs on without its handle.
    watched(std::move(task), QPointer<QObject>(context), std::move(what));
}
