#include "github/gh_milestone.h"

#include "github/iso_date.h"

#include <QLocale>

std::optional<QString> GHMilestone::dueNote() const
{
    if (!dueOn)
        return std::nullopt;
    const std::optional<QDateTime> due = isoDateParser(*dueOn);
    if (!due)
        return std::nullopt;
    // GitHub keeps due dates as UTC midnights or mornings: the user's own zone
    // would move a date west of Greenwich to the day before.
    return QStringLiteral("due ") + QLocale().toString(due->toUTC().date(), QStringLiteral("MMM d"));
}
