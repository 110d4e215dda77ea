/*
 * Reads the diffs of a set of changes one after another and swaps them in together. The
 * constructors and the working copy's signals all lead to follow(), which starts a load only when
 * its key differs from the last one. Loads may overlap, so each carries a generation number and
 * gives up once a newer one has started.
 */
#include "changes/diff_texts_load.h"

#include "core/spawn.h"
#include "workingcopy/working_copy.h"

#include <QPointer>

namespace {

// The pointer and the change are taken by value, so they live in the coroutine while it waits. A
// copy that is gone gives an empty text.
QCoro::Task<QString> guardedDiff(QPointer<WorkingCopy> copy, GitChange change)
{
    if (!copy)
        co_return QString();
    auto diff = copy->fileDiff(std::move(change));
    co_return co_await std::move(diff);
}

DiffTextsLoad::Fetch fileDiffOf(WorkingCopy& copy, DiffTextsLoad::Fetch fetch)
{
    if (fetch)
        return fetch;
    QPointer<WorkingCopy> guarded(&copy);
    return [guarded](GitChange change) { return guardedDiff(guarded, std::move(change)); };
}

}

DiffTextsLoad::DiffTextsLoad(WorkingCopy& copy, GitChange change, Fetch fetch, QObject* parent)
    : QObject(parent)
    , m_copy(copy)
    , m_change(std::move(change))
    , m_fetch(fileDiffOf(copy, std::move(fetch)))
{
    // The list here is fixed, so only the tick can change the key and statusChanged isn't needed.
    connect(&m_copy, &WorkingCopy::tickChanged, this, &DiffTextsLoad::follow);
    follow();
}

DiffTextsLoad::DiffTextsLoad(WorkingCopy& copy, Fetch fetch, QObject* parent)
    : QObject(parent)
    , m_copy(copy)
    , m_fetch(fileDiffOf(copy, std::move(fetch)))
{
    connect(&m_copy, &WorkingCopy::tickChanged, this, &DiffTextsLoad::follow);
    connect(&m_copy, &WorkingCopy::statusChanged, this, &DiffTextsLoad::follow);
    follow();
}

std::optional<QString> DiffTextsLoad::text() const
{
    if (!m_change)
        return std::nullopt;
    const auto found = m_texts.constFind(m_change->id());
    if (found == m_texts.cend())
        return std::nullopt;
    return *found;
}

void DiffTextsLoad::follow()
{
    const QList<GitChange> all =
        m_change ? QList<GitChange>{*m_change} : m_copy.status().staged + m_copy.status().unstaged;
    QStringList ids;
    for (const GitChange& change : all)
        ids.append(change.id());
    // Changes "a" and "b" at tick 7 give "a\nb#7". All ids go in, even those past maxFiles, so a
    // change beyond the cap also starts a load.
    const QString key = ids.join(u'\n') + u'#' + QString::number(m_copy.tick());
    if (key == m_key)
        return;
    m_key = key;
    spawn(load(++m_generation, all.mid(0, maxFiles)), this, QStringLiteral("loading diffs"));
}

QCoro::Task<> DiffTextsLoad::load(quint64 generation, QList<GitChange> changes)
{
    QPointer<DiffTextsLoad> self(this);
    m_loading = true;
    QHash<QString, QString> texts;
    for (const GitChange& change : changes) {
        auto fetch = m_fetch(change);
        QString text = co_await std::move(fetch);
        // Overtaken: the newer load stores its own texts.
        if (!self || generation != self->m_generation)
            co_return;
        texts.insert(change.id(), std::move(text));
    }
    // Only the newest load gets here. An overtaken one leaves m_loading alone, since the newer
    // load is still running.
    m_texts = std::move(texts);
    m_loading = false;
    Q_EMIT loaded();
}
