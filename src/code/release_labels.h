#pragma once

#include <QList>
#include <QString>

#include <optional>

struct GHRelease;
struct GHRepo;

// What the Releases tab derives from the page's releases, apart from any
// widget. Any thread.

// The id of the first release, in the order given, that is neither a draft
// nor a pre-release; none when every release is one of those.
std::optional<qint64> latestReleaseId(const QList<GHRelease>& releases);

// The one badge of a release: "draft", else "pre-release", else "latest"
// when it is the latest release; none otherwise.
std::optional<QString> releaseBadge(const GHRelease& release, std::optional<qint64> latestId);

// The release's name when it says more than its tag: present, not empty and
// not the tag itself.
std::optional<QString> releaseTitle(const GHRelease& release);

// The header's detail: the number of releases; "none yet" once the page has
// loaded none; nothing while it is still loading.
std::optional<QString> releasesDetail(qsizetype count, bool loaded);

// The time stamp the release's age is counted from: when it was published,
// else when it was made (a draft).
QString releaseTime(const GHRelease& release);

// The web page that publishes a new release of the repository.
QString newReleaseAddress(const GHRepo& repo);
