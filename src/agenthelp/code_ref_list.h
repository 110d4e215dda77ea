#pragma once

#include "agenthelp/code_ref.h"
#include "core/task_slot.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class GitHub;

// The references an answer names, loaded one request after another
// ("repos/<full name>/issues/<n>"). A reply that fails or does not decode
// skips its number silently; once every number was tried the list is
// replaced in one step, in the order of the numbers. A new load cancels the
// one under way, so a load for older numbers never writes after a newer one.
// GUI thread only.
class CodeRefList final : public QObject {
    Q_OBJECT
public:
    explicit CodeRefList(QObject* parent = nullptr);

    const QList<CodeRef>& refs() const { return m_refs; }

    // Without a client nothing is asked and the list stays as it is; no
    // numbers empty it at once.
    void load(const std::optional<GitHub>& gh, const QString& fullName, const QList<qint64>& numbers);

Q_SIGNALS:
    void refsChanged();

private:
    QCoro::Task<> fetch(GitHub gh, QString fullName, QList<qint64> numbers, Cancellation cancel);
    void setRefs(const QList<CodeRef>& refs);

    QList<CodeRef> m_refs;
    TaskSlot m_load;
};
