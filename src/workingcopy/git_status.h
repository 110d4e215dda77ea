#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class QCollator;

// One changed path of the user's clone, on one side of the index: staged
// (index against HEAD) or not (working tree against the index, untracked and
// conflicted files). A plain value.
struct GitChange {
    enum class Kind { added, modified, deleted, renamed, copied, typeChanged, untracked, conflicted };

    QString path; // relative to the clone's top folder, as git prints it
    std::optional<QString> from; // the former path of a rename or copy
    Kind kind = Kind::modified;
    bool staged = false;

    // "s:" or "w:" followed by the path: one path may show once on each side.
    QString id() const;

    friend bool operator==(const GitChange&, const GitChange&) = default;
};

size_t qHash(const GitChange& change, size_t seed = 0);

// The clone's status as the application sees it. A plain value; the empty
// status (no names, no counts, no changes) is what a model holds before its
// first read.
struct GitStatus {
    std::optional<QString> branch; // none on a detached head
    std::optional<QString> head; // none before the first commit
    std::optional<QString> upstream; // "origin/main"; none without one
    int ahead = 0;
    int behind = 0;
    QList<GitChange> staged;
    QList<GitChange> unstaged; // conflicted first, then the rest, each by path

    // How many unstaged changes are conflicted.
    int conflicts() const;

    friend bool operator==(const GitStatus&, const GitStatus&) = default;
};

// The order a file manager shows names in: case set aside, digits by value.
QCollator pathCollator();

// The arguments of the status listing parseGitStatus reads.
QStringList gitStatusArguments();

// Reads `git status --porcelain=v2 --branch -z --untracked-files=all`. Never
// fails: records it can't read are skipped. Lists are sorted as a file
// manager sorts names (case set aside, digit runs by value). Pure.
GitStatus parseGitStatus(const QString& output);

// The branch's name, or "detached at " and the head's first seven characters
// ("?" without a head).
QString branchLabel(const GitStatus& status);

// The operation under way in the git folder `gitDir`: "merging", "rebasing",
// "cherry picking", "reverting", or none. Looks at the disk only.
std::optional<QString> operationInProgress(const QString& gitDir);
