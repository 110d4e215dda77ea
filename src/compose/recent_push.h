#pragma once

#include <QString>

// A branch the signed-in user pushed lately that has no pull request yet.
// Lists hold at most one per branch, so the branch name is its identity.
struct RecentPush {
    QString branch;
    QString sha; // the branch's head commit when it was seen
    QString pushed; // that commit's date, as GitHub gave it

    friend bool operator==(const RecentPush&, const RecentPush&) = default;
};
