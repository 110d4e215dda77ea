#pragma once

#include <QHash>
#include <QString>

#include <optional>

// The pull request a mission works on.
struct MissionTarget {
    QString branch; // the pull request's head branch
    qint64 pr = 0; // its number
    QString url; // its web address
    std::optional<QString> headRepo; // full name of the repository the head branch lives in

    friend bool operator==(const MissionTarget&, const MissionTarget&) = default;
};

inline size_t qHash(const MissionTarget& t, size_t seed = 0)
{
    return qHashMulti(seed, t.branch, t.pr, t.url, t.headRepo.value_or(QString()), t.headRepo.has_value());
}
