/*
 * Keeps a list of reply texts in memory and writes it to the settings whenever it changes, with
 * add() going through setAll() so that both store and signal alike.
 */
#include "pulls/replies/saved_replies.h"

#include "platform/defaults.h"

#include <QJsonArray>

namespace {
const QString key = QStringLiteral("savedReplies");
}

SavedReplies::SavedReplies(Defaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_all(defaults.stringList(key).value_or(SavedReplies::defaults()))
{
}

QStringList SavedReplies::defaults()
{
    return {QStringLiteral("Looks good to me, thanks!"), QStringLiteral("nit: "),
        QStringLiteral("Could you add a test that covers this?")};
}

void SavedReplies::setAll(const QStringList& value)
{
    if (value == m_all)
        return;
    m_all = value;
    // Stored before the signal, so a listener that reads the settings finds the new list.
    m_defaults.set(key, QJsonArray::fromStringList(m_all));
    Q_EMIT allChanged();
}

void SavedReplies::add(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || m_all.contains(trimmed))
        return;
    setAll(m_all + QStringList{trimmed});
}
