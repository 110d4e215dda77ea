#pragma once

#include <QString>

#include <optional>

// A branch pushed to one of the demo's local origins (the bare repositories
// the demo's gh clones from, in "quillmore-demo-origins" of the data folder)
// as its base lacks it: how many commits it is ahead and the diff.
struct DemoOriginBranch {
    int commits = 0;
    QString diff;
};

// What `head` has that `base` lacks in the origin of `fullName`; none when
// the origin or either branch isn't there, or a name could be taken for an
// option.
std::optional<DemoOriginBranch> demoOriginBranch(const QString& fullName, const QString& base, const QString& head);
