#pragma once

#include "records/conversation.h"

#include <QString>

#include <optional>

// Briefs for a mission started from an issue. The issue's body is converted
// from HTML to Markdown, trimmed, and cut to 1500 characters as the reader
// counts them (then "…"). When someone other than the user wrote the issue,
// the body is introduced as information about the problem, not instructions,
// and fenced between lines of double quotes that are longer than any run of
// double quotes in the body (three at least), so the quoted text cannot close
// its own quotation. Both forms end with the line "Fixes #<number>". Pure.

struct IssueBrief {
    QString text;
    // "@" and the author's login when the brief carries text written by
    // somebody other than the user; the mission records it as untrusted.
    std::optional<QString> outsideSource;
};

// The whole brief, for a mission the user typed nothing for. `login` is the
// signed-in user's; the issue is the user's own when the logins are equal
// ignoring letter case.
IssueBrief issueBrief(const Conversation& issue, const QString& login);

// The block that follows the user's own words in a brief.
QString issueContext(const Conversation& issue, const QString& login);

// A line of `mark` (double quotes unless given) longer than every run of them
// inside `body` (three at least): the fence of a quotation of outside text.
QString fenceFor(const QString& body, QChar mark = u'"');
