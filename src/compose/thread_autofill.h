#pragma once

#include "compose/gh_pull_compare.h"

#include <QString>

// The title and body a new pull request starts from: one commit gives its
// message's first line and the rest (trimmed); none or several give a title
// made from the head branch's name and one "- " line per commit.
struct ThreadAutofill {
    QString title;
    QString body;

    static ThreadAutofill from(const QList<GHPullCompare::C>& commits, const QString& head);
    friend bool operator==(const ThreadAutofill&, const ThreadAutofill&) = default;
};
