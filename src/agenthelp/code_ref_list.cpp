/*
 * Loads an answer's references in a cancellable task and publishes them through setRefs. The task
 * slot holds the one load under way, and the shown list stays unchanged until that load has
 * finished.
 */
#include "agenthelp/code_ref_list.h"

#include "github/github.h"

#include <QPointer>

CodeRefList::CodeRefList(QObject* parent)
    : QObject(parent)
    , m_load(this, QStringLiteral("loading an answer's references"))
{
}

void CodeRefList::load(const std::optional<GitHub>& gh, const QString& fullName, const QList<qint64>& numbers)
{
    if (!gh)
        return;
    if (numbers.isEmpty()) {
        // Cancelled before emptying, so that the load under way can't fill the list again.
        m_load.cancel();
        setRefs({});
        return;
    }
    // The client, name and numbers are captured by value, as the load outlives the caller's
    // references.
    m_load.start([this, client = *gh, fullName, numbers](
                     Cancellation cancel) { return fetch(client.cancelledBy(cancel), fullName, numbers, cancel); });
}

QCoro::Task<> CodeRefList::fetch(GitHub gh, QString fullName, QList<qint64> numbers, Cancellation cancel)
{
    QPointer<CodeRefList> self(this);
    QList<CodeRef> loaded;
    for (const qint64 number : numbers) {
        const QString path = QStringLiteral("repos/") + fullName + QStringLiteral("/issues/") + QString::number(number);
        try {
            QCoro::Task<CodeRef> reading = gh.get<CodeRef>(path);
            loaded.append(co_await std::move(reading));
        } catch (...) {
            // A reference that can't be read has no row.
        }
        // Checked after each request, failed ones too; a cancelled load gives up what it has read
        // without publishing it.
        if (!self || cancel.isCancelled())
            co_return;
    }
    self->setRefs(loaded);
}

void CodeRefList::setRefs(const QList<CodeRef>& refs)
{
    // An equal list sends no signal, which spares views a needless rebuild.
    if (refs == m_refs)
        return;
    m_refs = refs;
    Q_EMIT refsChanged();
}
