#pragma once

#include <QString>

#include <optional>

// The small texts around a conversation's agent work: the prompt of a
// mission made only to hold a working copy, the prompt that hands a comment
// to the agent, the caption of an asked line, the counts at the end of a step
// line and the key a comment is remembered by. Pure; any thread.

// "Working copy for pull request #7" or "Working copy for issue #7".
QString workingCopyPrompt(qint64 number, bool isPullRequest);

// The working-copy prompt of a mission with this target pull request or
// issue: the pull request when there is one; none with neither.
std::optional<QString> workingCopyLabel(std::optional<qint64> pullRequest, std::optional<qint64> issue);

// Asks the agent to work on `login`'s comment `body` of the conversation,
// the body quoted line by line ("> "), empty lines kept.
QString workOnCommentPrompt(const QString& login, const QString& body, qint64 number, bool isPullRequest);

// What an asked line says: "asked claude" and the first non-empty line of the
// text, or "asked claude to work on alice's comment" and no detail for a
// comment handed over with workOnCommentPrompt.
struct AskedLabel {
    QString label;
    QString detail;
    friend bool operator==(const AskedLabel&, const AskedLabel&) = default;
};
AskedLabel askedLabel(const QString& text, const QString& agent);

// The first non-empty line of a text cut at any line break; the whole text
// when it has none.
QString firstNonEmptyLine(const QString& text);

// A step's detail without its closing "+12 −3" (a minus sign, not a hyphen),
// and the two counts; the detail unchanged and no counts unless at least one
// other word comes before them.
struct FileCounts {
    QString text;
    std::optional<std::pair<qint64, qint64>> counts; // added, removed
    friend bool operator==(const FileCounts&, const FileCounts&) = default;
};
FileCounts splitFileCounts(const QString& text);

// The key a comment is remembered by among a mission's sent comments: the
// author's login, "@" and the creation time as GitHub wrote it.
QString commentKey(const QString& login, const QString& createdAt);
