#pragma once

#include "github/diff_line.h"
#include "github/gh_review.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A change a review comment proposes for the lines it covers, written as a
// fenced block in the comment's Markdown:
//
//   ```suggestion
//   the proposed lines
//   ```
//
// The opening fence is a line that, trimmed of spaces and tabs, begins with
// "```suggestion"; the block ends at the next line that, trimmed, begins with
// "```". Only the first block counts. Plain values and pure functions: no
// state, no network, any thread.
struct Suggestion {
    QStringList lines; // as written between the fences, untouched; may be empty
    QString note; // the rest of the body, trimmed; empty for a bare block

    // The first complete block of `body` (LF or CR LF line breaks); none
    // without one.
    static std::optional<Suggestion> parse(const QString& body);
    // The block for `lines`: the opening fence, the lines, the closing fence,
    // joined with line feeds.
    static QString render(const QStringList& lines);
    // The texts of the new-side lines first…last ("add" and "ctx" records);
    // none unless every one of them is in `diff`. A first line after the last
    // counts as none.
    static std::optional<QStringList> rightSideLines(
        std::optional<qint64> first, qint64 last, const QList<DiffLine>& diff);
    // The current lines a review comment covers in the whole pull request's
    // diff: none for a comment without a line or on the old ("LEFT") side.
    static std::optional<QStringList> coveredLines(const GHReviewComment& comment, const QList<DiffLine>& diff);
    // `text` with lines first…last (1-based, inclusive) replaced by
    // `proposed`, when they still read `expected`. The file keeps its
    // separator (CR LF when it holds one anywhere, else LF) and its final
    // line break; one trailing CR is ignored on every compared and inserted
    // line. Throws GitHubError::message with staleMessage() when the range is
    // not inside the file or the lines differ.
    static QString splice(
        const QString& text, qint64 first, qint64 last, const QStringList& expected, const QStringList& proposed);
    static QString staleMessage();

    friend bool operator==(const Suggestion&, const Suggestion&) = default;
    friend size_t qHash(const Suggestion& s, size_t seed = 0) { return qHashMulti(seed, s.lines, s.note); }
};
