/*
 * Translates between GitHub's role names and one enum value, and supplies the word to send and the
 * line to show for each role. fromGitHub accepts what raw and permission produce, so either text
 * leads back to the same role, and an unknown name gives none instead of a default.
 */
#include "admin/repo_role.h"

QList<RepoRole> RepoRole::all() { return {{read}, {triage}, {write}, {maintain}, {admin}}; }

std::optional<RepoRole> RepoRole::fromGitHub(const std::optional<QString>& name)
{
    if (!name)
        return std::nullopt;
    if (*name == QStringLiteral("pull"))
        return RepoRole{read};
    if (*name == QStringLiteral("push"))
        return RepoRole{write};
    for (const RepoRole role : all()) {
        if (role.raw() == *name)
            return role;
    }
    return std::nullopt;
}

QString RepoRole::raw() const
{
    switch (value) {
    case read:
        return QStringLiteral("read");
    case triage:
        return QStringLiteral("triage");
    case write:
        return QStringLiteral("write");
    case maintain:
        return QStringLiteral("maintain");
    case admin:
        return QStringLiteral("admin");
    }
    // Reached only if value lies outside the enum. Without a default case, compilers can warn when
    // a new role is missing here.
    return {};
}

QString RepoRole::permission() const
{
    // Only two roles differ from raw: write goes out as "push", while maintain stays "maintain".
    switch (value) {
    case read:
        return QStringLiteral("pull");
    case write:
        return QStringLiteral("push");
    case triage:
    case maintain:
    case admin:
        return raw();
    }
    return {};
}

QString RepoRole::detail() const
{
    switch (value) {
    case read:
        return QStringLiteral("read and comment");
    case triage:
        return QStringLiteral("label, close and reopen issues");
    case write:
        return QStringLiteral("push, merge pull requests");
    case maintain:
        return QStringLiteral("manage the repository without admin access");
    case admin:
        return QStringLiteral("everything, including settings");
    }
    return {};
}
