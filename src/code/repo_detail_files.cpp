/*
 * Moves the page between folders and files and runs the actions on a single file, such as history,
 * editing and copying. Each move to a folder and each file load raises m_fileTurn, so a fetch
 * still under way finds its number outdated and drops its result. The outcome goes through
 * showFile, which also decides whether the picked lines survive the change.
 */
#include "code/repo_detail.h"

#include "code/crumbs.h"
#include "code/file_editing.h"
#include "code/file_listing.h"
#include "core/spawn.h"
#include "github/github.h"
#include "github/github_error.h"
#include "model/overlays.h"
#include "model/session.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace {

// Larger files are never fetched: they open as too large to show.
constexpr qint64 largestShownFile = 1'000'000;

} // namespace

QString RepoDetail::directorySummary() const { return listingSummary(m_entries); }

void RepoDetail::openEntry(const GHContent& entry)
{
    if (isFolder(entry)) {
        ++m_fileTurn;
        setDir(entry.path);
        showFile(std::nullopt);
        return;
    }
    if (!m_services.session.gh())
        return;
    spawn(loadFile(entry), this, QStringLiteral("loading a file"));
}

QCoro::Task<> RepoDetail::loadFile(GHContent entry)
{
    // Taken before the size check, so that even a file too large to fetch outdates the load before
    // it: with turn 4 still waiting, this load becomes 5 and the reply of 4 is dropped after its
    // await.
    const quint64 turn = ++m_fileTurn;
    if (entry.size > largestShownFile) {
        showFile(FileText{.path = entry.path, .binary = true, .truncated = true});
        co_return;
    }
    const std::optional<GitHub> gh = m_services.session.gh();
    if (!gh)
        co_return;
    // Turns null when the page is destroyed during the fetch, so it is tested before any member is
    // read again.
    const QPointer<RepoDetail> self(this);
    const QString resource = QStringLiteral("repos/") + m_repo.fullName + QStringLiteral("/contents/") + entry.path;
    std::optional<QString> text;
    std::optional<QString> failure;
    try {
        QCoro::Task<QString> fetch = gh->text(resource, QByteArrayLiteral("application/vnd.github.raw"));
        text = co_await std::move(fetch);
    } catch (const GitHubError& error) {
        failure = error.description();
    }
    // Stands ahead of the failure as well, so an outdated load neither replaces the file nor
    // raises a toast.
    if (!self || turn != m_fileTurn)
        co_return;
    if (failure) {
        m_services.overlays.showToast(*failure);
        co_return;
    }
    // A NUL character marks the reply as binary, and its content is left out of what the page
    // gets.
    if (text->contains(QChar(u'\0')))
        showFile(FileText{.path = entry.path, .binary = true});
    else
        showFile(FileText{.path = entry.path, .content = *text});
}

void RepoDetail::goToRoot() { openCrumb({}, -1); }

void RepoDetail::openCrumb(const QStringList& pieces, int index)
{
    ++m_fileTurn;
    setDir(crumbFolder(pieces, index));
    showFile(std::nullopt);
}

void RepoDetail::goUp()
{
    ++m_fileTurn;
    setDir(parentFolder(m_dir));
    showFile(std::nullopt);
}

void RepoDetail::showHistory(const QString& path)
{
    // An empty path is stored as none, not as an empty string.
    setCommitPath(path.isEmpty() ? std::nullopt : std::optional<QString>(path));
    setTab(QStringLiteral("commits"));
}

QCoro::Task<> RepoDetail::editFile(QString path)
{
    const QPointer<RepoDetail> self(this);
    QCoro::Task<std::optional<EditTarget>> opening =
        openFileEditor(m_services.session.gh(), m_repo, std::move(path), m_services.overlays);
    const std::optional<EditTarget> target = co_await std::move(opening);
    // A target of none is passed on too and leaves the page with no edit open.
    if (self)
        setEditing(target);
}

void RepoDetail::copyFile(const FileText& file)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(file.content);
    m_services.overlays.showToast(QStringLiteral("Copied ") + file.path);
}

void RepoDetail::closeFile() { showFile(std::nullopt); }

void RepoDetail::showFile(const std::optional<FileText>& file)
{
    // No file counts as the empty path. Loading a.cpp again keeps the picked lines, while going
    // from a.cpp to b.cpp or to no file drops them, since they belong to the old text. They go
    // before the new file is set, so it never appears with another file's lines.
    const auto pathOf = [](const std::optional<FileText>& shown) { return shown ? shown->path : QString(); };
    if (pathOf(file) != pathOf(m_file))
        setPicked(std::nullopt);
    setFile(file);
}
