/*
 * Works only on the values passed in and keeps no state between calls. The list from shown() is
 * what move() and chosen() take, along with the id of the highlighted row; an id that has been
 * filtered out counts as no highlight.
 */
#include "ui/kit/drop_list.h"

#include <algorithm>
#include <cmath>

namespace DropList {

QString trimmedQuery(const QString& query)
{
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype from = 0, to = query.size();
    while (from < to && blank(query[from]))
        ++from;
    while (to > from && blank(query[to - 1]))
        --to;
    return query.sliced(from, to - from);
}

QList<DropItem> shown(const DropState& state, const QString& query)
{
    QList<DropItem> unpinned;
    for (const DropItem& item : state.items) {
        if (!item.pinned)
            unpinned.append(item);
    }
    const QString typed = trimmedQuery(query);
    const QString q = typed.toLower();
    if (q.isEmpty())
        return unpinned;
    QList<DropItem> kept;
    bool exact = false;
    for (const DropItem& item : unpinned) {
        // The joining space lets a query span the end of the title and the start of the keywords.
        const QString searched = (item.title + QLatin1Char(' ') + item.keywords.value_or(QString())).toLower();
        if (searched.contains(q))
            kept.append(item);
        exact = exact || item.title.toLower() == q;
    }
    if (state.custom && !exact) {
        DropItem asTyped;
        asTyped.title = QStringLiteral("use ") + typed;
        asTyped.detail = QStringLiteral("as typed");
        asTyped.action = [custom = state.custom, typed] { custom(typed); };
        kept.append(asTyped);
    }
    return kept;
}

double maxHeight(const DropState& state, double room)
{
    const auto pinned =
        std::count_if(state.items.begin(), state.items.end(), [](const DropItem& i) { return i.pinned; });
    double header = state.filter ? 37 : 0;
    if (pinned > 0)
        header += 32.0 * double(pinned) + 9;
    const double available = std::min(room - header, 380.0);
    // The last row has no gap after it, hence the + 2. With room 300, a search row and one pinned
    // row, header is 37 + 32 + 9 = 78, so 222 is available, (222 - 8) / 32 gives 6 whole rows and
    // the height is 200.
    const double rows = std::max(std::floor((available - 10 + 2) / 32), 3.0);
    return rows * 32 - 2 + 10;
}

std::optional<QUuid> move(const QList<DropItem>& shown, const std::optional<QUuid>& hovered, int step)
{
    QList<QUuid> enabled;
    for (const DropItem& item : shown) {
        if (!item.disabled && !item.pinned)
            enabled.append(item.id);
    }
    if (enabled.isEmpty())
        return std::nullopt;
    qsizetype at = hovered ? enabled.indexOf(*hovered) : -1;
    // Starts just outside the list, so a step of +1 lands on index 0 and one of -1 on the last.
    if (at < 0)
        at = step > 0 ? -1 : enabled.size();
    return enabled[std::clamp<qsizetype>(at + step, 0, enabled.size() - 1)];
}

std::optional<DropItem> chosen(const QList<DropItem>& shown, const std::optional<QUuid>& hovered)
{
    if (shown.isEmpty())
        return std::nullopt;
    auto found =
        std::find_if(shown.begin(), shown.end(), [&](const DropItem& i) { return hovered && i.id == *hovered; });
    // When this row is disabled the result is nothing; no later row is tried instead.
    const DropItem& row = found != shown.end() ? *found : shown.first();
    if (row.disabled)
        return std::nullopt;
    return row;
}

}
