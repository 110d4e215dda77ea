/*
 * Cuts a release table down to the versions up to a limit and folds several entries into one,
 * working on copies so that the table passed in stays as it was.
 */
#include "maker/app_release.h"

#include "maker/app_version.h"

QList<Release> Release::upTo(const QString& version) { return upTo(version, all()); }

QList<Release> Release::upTo(const QString& version, const QList<Release>& table)
{
    const ParsedVersion limit = parseVersion(version);
    QList<Release> result;
    for (const Release& release : table)
        if (!isNewer(parseVersion(release.version), limit))
            result.append(release);
    return result;
}

std::optional<Release> Release::combined(const QList<Release>& releases)
{
    if (releases.isEmpty())
        return std::nullopt;
    Release entry = releases.first();
    // Combining drops the first release's highlights too, so the result carries only notes, under
    // that release's version, date and title.
    entry.highlights.clear();
    entry.earlier.clear();
    for (qsizetype i = 1; i < releases.size(); ++i)
        for (const QString& note : releases.at(i).notes)
            if (!entry.notes.contains(note) && !entry.earlier.contains(note))
                entry.earlier.append(note);
    return entry;
}
