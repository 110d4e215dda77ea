#pragma once

#include "github/gh_commit.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// What the Commits tab of a repository page has loaded and how it is
// filtered, kept by the page so the list survives leaving the tab. The path
// filter is the page's own (RepoDetail::commitPath).
//
// Every setter is silent for an equal value; any change emits `changed`.
// GUI thread only.
class CommitHistory final : public QObject {
    Q_OBJECT
public:
    explicit CommitHistory(QObject* parent = nullptr);

    // The picked branch; none is the repository's default branch.
    const std::optional<QString>& branch() const { return m_branch; }
    void setBranch(const std::optional<QString>& value);
    // The login whose commits are listed; none is anyone.
    const std::optional<QString>& author() const { return m_author; }
    void setAuthor(const std::optional<QString>& value);
    // Everything loaded so far, page after page, as GitHub sent it.
    const QList<GHCommit>& commits() const { return m_commits; }
    void setCommits(const QList<GHCommit>& value);
    // Another page may exist.
    bool more() const { return m_more; }
    void setMore(bool value);
    // The query key (branch, author, path) `commits` was loaded for; none
    // before the first load and while a first page is in flight.
    const std::optional<QStringList>& loadedFor() const { return m_loadedFor; }
    void setLoadedFor(const std::optional<QStringList>& value);
    // The sha last opened from the list, until the list shows again.
    const std::optional<QString>& opened() const { return m_opened; }
    void setOpened(const std::optional<QString>& value);

Q_SIGNALS:
    void changed();

private:
    template <class T>
    void assign(T& field, const T& value);

    std::optional<QString> m_branch;
    std::optional<QString> m_author;
    QList<GHCommit> m_commits;
    bool m_more = true;
    std::optional<QStringList> m_loadedFor;
    std::optional<QString> m_opened;
};
