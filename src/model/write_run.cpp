/*
 * Holds the busy count around one write and turns its outcome into a WriteEnd.
 */
#include "model/write_run.h"

#include "github/github_error.h"
#include "model/overlays.h"

QCoro::Task<WriteEnd> runWrite(Overlays& overlays, QPointer<QObject> owner, std::function<QCoro::Task<>()> send)
{
    overlays.beginWrite();
    std::exception_ptr failure;
    try {
        QCoro::Task<> sending = send();
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    // Asked before `overlays` is used again, since that reference may not outlive the owner.
    if (!owner)
        co_return WriteEnd::gone;
    overlays.endWrite();
    if (!failure)
        co_return WriteEnd::done;
    overlays.showToast(errorSentence(failure));
    co_return WriteEnd::failed;
}
