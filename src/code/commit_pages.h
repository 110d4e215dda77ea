#pragma once

#include "github/gh_branch.h"
#include "github/gh_commit.h"
#include "github/json_codec.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The pure parts of the Commits tab: the query of a page, the key its loads
// are kept under, the web address of the same history, the day groups and
// the texts of the header, the chips and the rows. Stateless; any thread.

// One entry of the contributors list, as far as the author picker reads it.
struct CommitContributor {
    std::optional<QString> login;
    std::optional<QString> type;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"login">(&CommitContributor::login),
            jsonField<"type">(&CommitContributor::type),
        };
    }
    friend bool operator==(const CommitContributor&, const CommitContributor&) = default;
};

// A run of neighbouring commits that carry the same day label.
struct CommitDay {
    QString label;
    QList<GHCommit> commits;
    friend bool operator==(const CommitDay&, const CommitDay&) = default;
};

// What the history is narrowed to: the branch (picked or the default), the
// author and the path.
struct CommitFilter {
    QString branch;
    std::optional<QString> author;
    std::optional<QString> path;
};

namespace CommitPages {

inline constexpr int pageSize = 50;

// branch, author or "", path or "": loads are kept under it.
QStringList queryKey(const CommitFilter& filter);
// per_page, page, sha (always), author and path (only when set).
QMap<QString, QString> pageQuery(int page, const CommitFilter& filter);
// The history's page on the web: the repository's address, "/commits/", the
// branch, "/" and the path when set, "?author=" and the login when set; the
// branch and path percent-encoded segment by segment, the login as a query
// value.
QString webLink(const QString& htmlUrl, const CommitFilter& filter);

// Neighbours with the same dayLabel of their author date; an unreadable date
// gives the empty label.
QList<CommitDay> dayGroups(const QList<GHCommit>& commits, const QDateTime& now = QDateTime::currentDateTime());
// "120+ on main": the count held, "+" while more may come, and the branch.
QString headerDetail(qsizetype count, bool more, const QString& branch);
// Over 24 characters: the first 13, "…" and the last 10.
QString filterChip(const QString& text);

// The commit's GitHub login, else its git author name; "you" for `me`.
QString authorWord(const GHCommit& commit, const QString& me);
// The author date's hour and minute, or "" when it does not parse.
QString timeOfDay(const GHCommit& commit);
// The message without white space or line breaks at either end.
QString messageTip(const GHCommit& commit);

// The default branch first, the others by lower-cased name.
QList<GHBranch> sortedBranches(QList<GHBranch> branches, const QString& defaultBranch);
// The logins of the people among the contributors, in GitHub's order, with
// `me` moved to the front when present; bots and entries without a login
// are left out.
QStringList people(const QList<CommitContributor>& contributors, const QString& me);
// The path the field's text asks for: white space trimmed from both ends,
// then "/"; none when only slashes and blanks were typed.
std::optional<QString> submittedPath(const QString& draft);

} // namespace CommitPages
