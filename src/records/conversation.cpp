/*
 * Turns an issue record from GitHub, which may stand for a pull request, into a Conversation, and
 * derives its key and short repository name.
 */
#include "records/conversation.h"

Conversation Conversation::fromIssue(const GHIssue& issue)
{
    static const QString reposMarker = QStringLiteral("/repos/");
    QString repo;
    if (issue.repositoryUrl) {
        // A URL ending in "/repos/octo/app" gives "octo/app"; one without the marker is kept
        // whole, and a missing one leaves repo empty.
        const qsizetype at = issue.repositoryUrl->lastIndexOf(reposMarker);
        repo = at < 0 ? *issue.repositoryUrl : issue.repositoryUrl->sliced(at + reposMarker.size());
    }
    QStringList labels;
    labels.reserve(issue.labels.size());
    for (const GHLabel& label : issue.labels)
        labels.append(label.name);

    // An issue without a user gets "ghost", GitHub's name for deleted accounts. A pull request
    // closed without a merge time is not merged.
    return Conversation{
        .number = issue.number,
        .title = issue.title,
        .body = issue.body.value_or(QString()),
        .author = issue.user ? issue.user->login : QStringLiteral("ghost"),
        .avatar = issue.user ? issue.user->avatarUrl : std::nullopt,
        .state = issue.state,
        .isPR = issue.pullRequest.has_value(),
        .merged = issue.pullRequest && issue.pullRequest->mergedAt,
        .draft = issue.draft.value_or(false),
        .comments = issue.comments,
        .created = issue.createdAt,
        .updated = issue.updatedAt,
        .url = issue.htmlUrl,
        .labels = labels,
        .repo = repo,
        .authorType = issue.user ? issue.user->type : std::nullopt,
    };
}

bool Conversation::byBot() const { return isBotAccount(author, authorType); }

// Numbers repeat across repositories, so the key carries both, as in "octo/app#12".
QString Conversation::key() const { return repo + u'#' + QString::number(number); }

QString Conversation::repoName() const
{
    // Skipping empty parts makes "octo/app/" give "app".
    const QStringList parts = repo.split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? repo : parts.last();
}
