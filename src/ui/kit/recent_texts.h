#pragma once

#include <QHash>
#include <QString>

#include <utility>

// Values made from texts, kept across frames: a text asked for again is not
// made again. When the recent ones grow past `keptAtMost` they become the
// older ones; an older one asked for again is recent once more, the others go
// at the next such change.
//
// GUI thread only.
template <typename Value>
class RecentTexts {
public:
    explicit RecentTexts(qsizetype keptAtMost)
        : m_keptAtMost(keptAtMost)
    {
    }

    // The value for `text`, made by `make(text)` when neither set holds it.
    template <typename Make>
    const Value& get(const QString& text, Make&& make)
    {
        if (const auto found = m_recent.constFind(text); found != m_recent.cend())
            return *found;
        if (m_recent.size() > m_keptAtMost)
            m_older = std::exchange(m_recent, {});
        if (const auto kept = m_older.constFind(text); kept != m_older.cend())
            return *m_recent.insert(text, *kept);
        return *m_recent.insert(text, make(text));
    }

private:
    qsizetype m_keptAtMost;
    QHash<QString, Value> m_recent;
    QHash<QString, Value> m_older;
};
