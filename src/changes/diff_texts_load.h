#pragma once

#include "workingcopy/git_status.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class WorkingCopy;

// Keeps the diff texts of a clone's changes loaded: a load runs when it is
// made and again whenever the working copy's tick (or, for a list, the list
// of changes) moves on. A new load leaves the shown texts in place until it
// ends, and a load that a newer one overtook never stores its result.
//
// Two forms: one change (the file pane), or the first `maxFiles` changes of
// the clone, staged then not staged, replaced as a whole once all are in (the
// all-changes pane). GUI thread; the copy outlives it.
class DiffTextsLoad : public QObject {
    Q_OBJECT
public:
    // How a change's text is read: WorkingCopy::fileDiff unless a test says.
    using Fetch = std::function<QCoro::Task<QString>(GitChange)>;

    static constexpr int maxFiles = 60;

    // The one change's diff.
    DiffTextsLoad(WorkingCopy& copy, GitChange change, Fetch fetch = {}, QObject* parent = nullptr);
    // Every change's diff, up to maxFiles.
    explicit DiffTextsLoad(WorkingCopy& copy, Fetch fetch = {}, QObject* parent = nullptr);

    // The texts by GitChange::id of the last finished load.
    const QHash<QString, QString>& texts() const { return m_texts; }
    // The one change's text; none before the first load ends.
    std::optional<QString> text() const;
    // What the current load is for: the changes' ids and the tick.
    const QString& key() const { return m_key; }
    bool loading() const { return m_loading; }

Q_SIGNALS:
    // The texts were replaced.
    void loaded();

private:
    void follow();
    QCoro::Task<> load(quint64 generation, QList<GitChange> changes);

    WorkingCopy& m_copy;
    std::optional<GitChange> m_change;
    Fetch m_fetch;
    QHash<QString, QString> m_texts;
    QString m_key;
    quint64 m_generation = 0;
    bool m_loading = false;
};
