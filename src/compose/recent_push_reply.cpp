/*
 * Holds the GraphQL query for a repository's newest branches and the filter that reduces its
 * decoded reply to pushes worth offering.
 */
#include "compose/recent_push_reply.h"

#include "compose/dismissed_pushes.h"
#include "records/relative_time.h"

// The field names here must match the jsonFields() of RecentPushReply. Only a count of pull
// requests is needed, so a single one is requested per branch.
const QString recentPushQuery = QStringLiteral(
    "query($o: String!, $n: String!) { repository(owner: $o, name: $n) {\n"
    "  refs(refPrefix: \"refs/heads/\", first: 30, orderBy: {field: TAG_COMMIT_DATE, direction: DESC}) { nodes {\n"
    "    name\n"
    "    target { ... on Commit { oid committedDate author { user { login } } } }\n"
    "    associatedPullRequests(first: 1) { totalCount }\n"
    "  } }\n"
    "} }");

QList<RecentPush> recentPushesFrom(const QList<RecentPushReply::Ref>& refs, const GHRepo& repo, const QString& login,
    const QDateTime& now, const QSet<QString>& dismissed)
{
    // 48 hours in seconds (48 × 3600). A commit dated exactly at the cutoff is already too old.
    constexpr qint64 window = 172800;
    const QDateTime cutoff = now.addSecs(-window);
    const QString me = login.toLower();
    QList<RecentPush> pushes;
    for (const RecentPushReply::Ref& ref : refs) {
        if (ref.name == repo.defaultBranch || ref.associatedPullRequests.totalCount != 0)
            continue;
        // Targets that are not commits carry none of these fields; passing this check makes the
        // dereferences below valid.
        if (!ref.target || !ref.target->oid || !ref.target->committedDate)
            continue;
        const std::optional<QDateTime> committed = isoDateParser(*ref.target->committedDate);
        if (!committed || *committed <= cutoff)
            continue;
        const auto& author = ref.target->author;
        if (!author || !author->user || author->user->login.toLower() != me)
            continue;
        // The key includes the commit, so a dismissal stops matching once the branch has a new
        // head.
        if (dismissed.contains(dismissalKey(repo.fullName, ref.name, *ref.target->oid)))
            continue;
        pushes.append({ref.name, *ref.target->oid, *ref.target->committedDate});
    }
    return pushes;
}
