#pragma once

#include "compose/gh_pull_compare.h"

#include <QString>

// The title and body a new pull request is offered from its compared
// commits: one commit gives its message's first line and the rest, trimmed;
// none or several give a title made from the head branch's name and one
// "- " line per commit (each message's first line).
struct PullSuggestion {
    QString title;
    QString body;

    static PullSuggestion from(const QList<GHPullCompare::C>& commits, const QString& head);
    friend bool operator==(const PullSuggestion&, const PullSuggestion&) = default;
};

// A title from a branch name: its last non-empty "/" piece (the whole name
// when there is none), dashes and underscores as spaces, the first character
// upper-cased. "feature/fix-login_page" gives "Fix login page".
QString titleFromBranch(const QString& branch);
