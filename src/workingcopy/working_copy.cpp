/*
 * Keeps what the application knows about one local clone in step with the disk. refresh() reads
 * git's state and publishes it through the setters, and coalescedRefresh() makes sure that only
 * one such pass runs at a time. Operations that change the clone go through perform(), which lets
 * one in at a time under a busy word and reads the state again afterwards. A watcher made by a
 * factory asks for the same refresh when the folder changes. The coroutines hold the object weakly
 * and test it after a wait before they touch its members.
 */
#include "workingcopy/working_copy.h"

#include "core/property.h"
#include "core/spawn.h"
#include "model/model_clock.h"
#include "platform/scratch_folder.h"
#include "workingcopy/folder_watcher.h"
#include "workingcopy/git.h"

#include <QFile>
#include <QGuiApplication>
#include <QUuid>

#include <exception>

namespace {

// A coroutine that takes its arguments by value, so they stay alive in its frame until git is
// done. The result of the run is dropped; only an exception reaches the caller.
QCoro::Task<> runGit(QString folder, QStringList arguments, double timeoutSeconds)
{
    auto run = Git::run(folder, arguments, timeoutSeconds);
    co_await std::move(run);
}

// Git lists one stash per line, so the count of lines is the count of stashes; empty output gives
// 0.
int nonEmptyLines(const QString& text) { return int(text.split(u'\n', Qt::SkipEmptyParts).size()); }

}

WorkingCopy::WorkingCopy(GHRepo repo, QString path, ModelClock& clock, QObject* parent)
    : QObject(parent)
    , m_repo(std::move(repo))
    , m_path(std::move(path))
    , m_clock(clock)
{
}

WorkingCopy::~WorkingCopy() = default;

// The leading colons reach the free function; the bare name would find this method instead.
QString WorkingCopy::branchLabel() const { return ::branchLabel(m_status); }

void WorkingCopy::setStatus(const GitStatus& status)
{
    assignProperty(this, m_status, status, &WorkingCopy::statusChanged);
}

void WorkingCopy::setLoaded(bool loaded) { assignProperty(this, m_loaded, loaded, &WorkingCopy::loadedChanged); }

void WorkingCopy::setInProgress(const std::optional<QString>& inProgress)
{
    assignProperty(this, m_inProgress, inProgress, &WorkingCopy::inProgressChanged);
}

void WorkingCopy::setStashes(int stashes) { assignProperty(this, m_stashes, stashes, &WorkingCopy::stashesChanged); }

void WorkingCopy::setBusy(const std::optional<QString>& busy)
{
    assignProperty(this, m_busy, busy, &WorkingCopy::busyChanged);
}

void WorkingCopy::setPull(const std::optional<Brief>& pull)
{
    // Every lookup's answer notifies, equal or not.
    m_pull = pull;
    Q_EMIT pullChanged();
}

// The three reads run side by side: the pass costs what the status costs.
QCoro::Task<> WorkingCopy::refresh()
{
    QPointer<WorkingCopy> self(this);
    const QString folder = m_path;
    // All three calls are made before the first co_await. Awaiting each one where it is made would
    // run them one after another.
    auto statusRun = Git::exec(folder, gitStatusArguments(), Git::quickSeconds);
    auto gitDirRun =
        Git::exec(folder, {QStringLiteral("rev-parse"), QStringLiteral("--absolute-git-dir")}, Git::quickSeconds);
    auto stashRun = Git::exec(folder, {QStringLiteral("stash"), QStringLiteral("list")}, Git::quickSeconds);
    const Shell::Result listed = co_await std::move(statusRun);
    const Shell::Result gitDir = co_await std::move(gitDirRun);
    const Shell::Result stashList = co_await std::move(stashRun);
    if (!self)
        co_return;
    // When the status can't be read, the previous status, operation and stash count stay as they
    // were and the tick doesn't move. The copy still counts as loaded, so nothing waits for a
    // first read that failed.
    if (listed.status != 0 || listed.timedOut) {
        setLoaded(true);
        co_return;
    }
    setStatus(parseGitStatus(listed.out));
    const bool gitDirKnown = gitDir.status == 0 && !gitDir.timedOut;
    setInProgress(gitDirKnown ? operationInProgress(gitDir.out.trimmed()) : std::nullopt);
    setStashes(nonEmptyLines(stashList.out));
    setLoaded(true);
    // Counts successful reads, also those that found nothing new, and moves only after the other
    // values are set, so a listener to tickChanged sees the whole new state.
    ++m_tick;
    Q_EMIT tickChanged();
}

QCoro::Task<> WorkingCopy::coalescedRefresh()
{
    // A request that arrives during a pass leaves a note and returns at once without waiting for
    // the result. Three requests during one pass lead to one further pass, not three.
    if (m_refreshing) {
        m_again = true;
        co_return;
    }
    QPointer<WorkingCopy> self(this);
    m_refreshing = true;
    do {
        // Cleared before the pass begins, so a request made while it runs is still seen by the
        // loop's test.
        m_again = false;
        auto pass = refresh();
        co_await std::move(pass);
        if (!self)
            co_return;
    } while (m_again);
    m_refreshing = false;
}

void WorkingCopy::scheduleRefresh() { spawn(coalescedRefresh(), this, QStringLiteral("refreshing the clone")); }

QCoro::Task<> WorkingCopy::perform(QString word, std::function<QCoro::Task<>()> work)
{
    // Checked and taken before the first wait: two operations never both pass.
    if (m_busy)
        throw Git::Failure(QStringLiteral("Wait for ") + *m_busy + QStringLiteral(" to finish."));
    setBusy(word);
    QPointer<WorkingCopy> self(this);
    // The exception is stored because co_await is not allowed inside a catch handler, and the
    // state has to be read again after a failure too: an operation may have changed part of the
    // clone before it failed.
    std::exception_ptr failure;
    try {
        auto job = work();
        co_await std::move(job);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        auto reread = coalescedRefresh();
        co_await std::move(reread);
    }
    // Tested again, since the object may have gone during the second wait as well. The failure is
    // rethrown either way, so the caller learns of it.
    if (self)
        clearBusy();
    if (failure)
        std::rethrow_exception(failure);
}

void WorkingCopy::clearBusy() { setBusy(std::nullopt); }

QCoro::Task<> WorkingCopy::runGuarded(QString word, QStringList arguments, double timeoutSeconds)
{
    const QString folder = m_path;
    // The lambda holds copies and not `this`, so the git run doesn't depend on the object staying
    // alive.
    auto guarded =
        perform(word, [folder, arguments, timeoutSeconds] { return runGit(folder, arguments, timeoutSeconds); });
    co_await std::move(guarded);
}

void WorkingCopy::watch(const WatcherFactory& make)
{
    // A second call while a watcher exists changes nothing, and an empty factory leaves the clone
    // unwatched.
    if (m_watcher || !make)
        return;
    QPointer<WorkingCopy> self(this);
    m_watcher = make(
        m_path,
        [self] {
            if (self)
                self->scheduleRefresh();
        },
        this);
}

WorkingCopy::WatcherFactory WorkingCopy::folderWatcher(ModelClock& clock, int watchLimit)
{
    // The clock is captured by reference and has to outlive the returned factory and the watchers
    // it makes.
    return [&clock, watchLimit](const QString& folder, std::function<void()> changed, QObject* parent) -> QObject* {
        auto* watcher = new FolderWatcher(clock, parent, watchLimit);
        QObject::connect(watcher, &FolderWatcher::changed, watcher, changed);
        // Changes in unwatched folders show when the person comes back to the window.
        if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            // The watcher is the context object, so this connection ends with it and the lambda
            // never sees a deleted watcher.
            QObject::connect(application, &QGuiApplication::applicationStateChanged, watcher,
                [watcher, changed](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive && watcher->limited())
                        changed();
                });
        }
        // Started only after the connections are made, so a change reported during the start is
        // not lost.
        watcher->start(folder);
        return watcher;
    };
}

// Deleting a null pointer does nothing, so calling this without a watcher is harmless.
void WorkingCopy::stopWatching() { delete m_watcher.data(); }

WorkingCopy::RemovedAtEnd::~RemovedAtEnd() { QFile::remove(path); }

QString WorkingCopy::tempFolder() { return ScratchFolder::path(); }

QString WorkingCopy::writeTempFile(const QString& text, const QString& ending)
{
    const QString folder = tempFolder();
    if (folder.isEmpty())
        throw Git::Failure(QStringLiteral("Couldn't make a private temporary folder."));
    const QString path = folder + QStringLiteral("/quillmore-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + u'-' + ending;
    // A fresh name, owner-only from the start.
    QFile file(path);
    // NewOnly makes the open fail when the name is already taken, so no existing file is
    // overwritten. Empty text writes 0 bytes, which counts as success. The flush brings a late
    // write error out here, where it can still be reported.
    const bool written =
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(text.toUtf8()) >= 0 && file.flush();
    if (!written) {
        // Copied first, because removing the file can reset the error. Only a file this call
        // opened is removed; when the open failed, whatever has that name stays.
        const QString reason = file.errorString();
        if (file.isOpen())
            file.remove();
        throw Git::Failure(QStringLiteral("Couldn't write ") + path + QStringLiteral(": ") + reason);
    }
    return path;
}
