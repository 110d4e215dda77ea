/*
 * Picks the latest release and derives the texts shown for releases. The id that latestReleaseId
 * finds is what releaseBadge compares against.
 */
#include "code/release_labels.h"

#include "github/gh_release.h"
#include "github/gh_repo.h"
#include "model/code_target.h"

std::optional<qint64> latestReleaseId(const QList<GHRelease>& releases)
{
    // Relies on the order of the list; no dates are compared.
    for (const GHRelease& release : releases)
        if (!release.draft && !release.prerelease)
            return release.id;
    return std::nullopt;
}

std::optional<QString> releaseBadge(const GHRelease& release, std::optional<qint64> latestId)
{
    if (release.draft)
        return QStringLiteral("draft");
    if (release.prerelease)
        return QStringLiteral("pre-release");
    // An empty latestId equals no id, so no release gets the badge then.
    if (latestId == release.id)
        return QStringLiteral("latest");
    return std::nullopt;
}

std::optional<QString> releaseTitle(const GHRelease& release)
{
    if (!release.name || release.name->isEmpty() || *release.name == release.tagName)
        return std::nullopt;
    return release.name;
}

std::optional<QString> releasesDetail(qsizetype count, bool loaded)
{
    // A count above zero is shown even while `loaded` is false.
    if (count > 0)
        return QString::number(count);
    if (loaded)
        return QStringLiteral("none yet");
    return std::nullopt;
}

// Drafts have no publishing time, so they fall back to the creation time.
QString releaseTime(const GHRelease& release) { return release.publishedAt.value_or(release.createdAt); }

QString newReleaseAddress(const GHRepo& repo)
{
    return CodeTarget::releases().webURL(repo.fullName) + QStringLiteral("/new");
}
