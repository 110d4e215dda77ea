/*
 * Derives a commit's headline from its message.
 */
#include "github/gh_commit.h"

QString GHCommit::headline() const
{
    // Leading line feeds are passed over: "\n\nFix" gives "Fix".
    for (const QStringView line : QStringView(commit.message).split(QLatin1Char('\n'))) {
        if (!line.isEmpty())
            return line.toString();
    }
    return QString();
}
