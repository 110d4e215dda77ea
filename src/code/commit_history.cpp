/*
 * Holds the state of the commit list, with each setter going through assign, which stores and
 * announces a value only when it differs.
 */
#include "code/commit_history.h"

CommitHistory::CommitHistory(QObject* parent)
    : QObject(parent)
{
}

template <class T>
void CommitHistory::assign(T& field, const T& value)
{
    if (field == value)
        return;
    // Stored before the signal, so that a directly connected slot already reads the new value.
    // Setting several fields emits once for each that changed.
    field = value;
    Q_EMIT changed();
}

void CommitHistory::setBranch(const std::optional<QString>& value) { assign(m_branch, value); }
void CommitHistory::setAuthor(const std::optional<QString>& value) { assign(m_author, value); }
void CommitHistory::setCommits(const QList<GHCommit>& value) { assign(m_commits, value); }
void CommitHistory::setMore(bool value) { assign(m_more, value); }
void CommitHistory::setLoadedFor(const std::optional<QStringList>& value) { assign(m_loadedFor, value); }
void CommitHistory::setOpened(const std::optional<QString>& value) { assign(m_opened, value); }
