/*
 * Turns an alert's severity into a number, lower meaning graver.
 */
#include "github/gh_dependabot_alert.h"

#include <QStringList>

int GHDependabotAlert::severityRank() const
{
    static const QStringList order{
        QStringLiteral("critical"), QStringLiteral("high"), QStringLiteral("medium"), QStringLiteral("low")};
    const qsizetype rank = order.indexOf(securityAdvisory.severity);
    // "critical" gives 0 and "low" 3; an unlisted severity gives 4, behind the known ones.
    return rank < 0 ? int(order.size()) : int(rank);
}
