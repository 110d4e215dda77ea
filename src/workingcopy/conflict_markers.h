#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// A conflicted text file as git leaves it after a merge, split into runs of
// plain lines and conflicts, and written back from the user's picks. Pure
// values and functions: any thread.
//
// `branch` is the pull request's own branch, the checked-out side (the lines
// between "<<<<<<<" and "======="); `base` is the base branch merged in (the
// lines between "=======" and ">>>>>>>"). Neither means git's common ancestor,
// whose lines ("|||||||" up to "=======") are dropped.

// Which lines replace a conflict, in the order the picks are offered.
enum class ConflictPick {
    branch,
    base,
    branchThenBase,
    baseThenBranch,
};

// One conflicting region; lines carry no line feed (a CRLF file's lines keep
// their carriage return).
struct Conflict {
    qint64 id = 0; // index within its file, from 0 in order of appearance
    QStringList branch;
    QStringList base;
    std::optional<ConflictPick> pick;

    // The lines the pick selects; none while unpicked.
    std::optional<QStringList> chosenLines() const;

    friend bool operator==(const Conflict&, const Conflict&) = default;
};

// A run of lines outside every conflict, or one conflict.
struct ConflictPart {
    std::variant<QStringList, Conflict> value;

    const QStringList* lines() const { return std::get_if<QStringList>(&value); }
    const Conflict* conflict() const { return std::get_if<Conflict>(&value); }
    Conflict* conflict() { return std::get_if<Conflict>(&value); }

    // The file's text as parts: never an empty run nor two runs in a row, at
    // least one conflict, ids 0, 1, 2… Lines split at line feeds only; a text
    // ending in a line feed gives a final empty line. A marker line is compared
    // without one trailing carriage return, so CRLF files parse. None when the
    // text holds no complete conflict or ends inside one.
    static std::optional<QList<ConflictPart>> parse(const QString& text);
    // The parts' lines joined by line feeds, each conflict replaced by its
    // pick's lines; none while any conflict is unpicked.
    static std::optional<QString> resolvedText(const QList<ConflictPart>& parts);

    friend bool operator==(const ConflictPart&, const ConflictPart&) = default;
};

// One conflicted file of a merge.
struct ConflictFile {
    QString path; // relative to the checkout's root, as git lists it
    // None when the file is resolved whole: not UTF-8 text, missing, or no
    // complete conflict found.
    std::optional<QList<ConflictPart>> parts;
    // For a file without parts, the side kept whole.
    std::optional<ConflictPick> whole;

    // The conflicts among the parts, in order; empty without parts.
    QList<Conflict> conflicts() const;
    // Decisions made: without parts 1 once `whole` is set, else the conflicts picked.
    qint64 pickedCount() const;

    friend bool operator==(const ConflictFile&, const ConflictFile&) = default;
};
