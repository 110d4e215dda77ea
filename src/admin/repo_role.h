#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

// One of the five roles a person can hold on a repository, with the
// permission name GitHub takes for it and the line that explains it. A plain
// value.
struct RepoRole {
    enum Value { read, triage, write, maintain, admin };
    Value value = write;

    // Read to admin, the order the invite form offers them.
    static QList<RepoRole> all();
    // The role of a permission or role name GitHub reports: "pull" and
    // "push" are GitHub's older words for read and write; any other text must
    // be a raw value exactly (custom roles and other letter case give none).
    static std::optional<RepoRole> fromGitHub(const std::optional<QString>& name);

    QString raw() const;
    // What GitHub takes in "permission" when inviting or changing a role.
    QString permission() const;
    QString detail() const;

    friend bool operator==(RepoRole, RepoRole) = default;
    friend size_t qHash(RepoRole role, size_t seed = 0) { return qHash(int(role.value), seed); }
};
