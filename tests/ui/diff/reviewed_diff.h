/*
 * Builds diff records and review data from plain counters, so the same arguments give the same
 * rows, authors and ids on each run. `inputs` runs the main chain: `lines` makes the records,
 * `threads` reads them back to find added lines for its comments, and both results go into the
 * view's inputs. `lines` and `threads` share `pathOf`, which is how the lock file is recognised
 * and left without comments. The small builders at the end stand apart from that chain, for tests
 * that need exact rows.
 */
#pragma once

// A reviewed pull request as the diff view gets it, for the view's tests,
// pictures and benchmarks: files of 200 parsed rows in hunks of 20 (context,
// three removed, four added, context) with code lines of every length, a lock
// file among them, review threads with two comments each (every fourth
// resolved), and the user's pending comments.

#include "github/diff_line.h"
#include "github/gh_review.h"
#include "records/pending_comment.h"
#include "pulls/writes/review_thread.h"
#include "ui/diff/diff_view.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace ReviewedDiff {

// Sixteen texts, from an empty line to one far wider than a usual view, with a leading tab among
// them. `lines` steps through them by 7, which shares no factor with 16, so sixteen rows in a row
// of one file use each text once. A new count should keep that property, or some texts stop
// appearing.
inline const QStringList code{
    QStringLiteral("#include \"ui/diff/diff_view.h\""),
    QStringLiteral(""),
    QStringLiteral("namespace {"),
    QStringLiteral("constexpr int foldMillis = 200;"),
    QStringLiteral("void DiffView::relayout()"),
    QStringLiteral("{"),
    QStringLiteral("    m_visibleRows = DiffLayout::visibleRows(m_model, m_state, m_inputs.rowsFirst);"),
    QStringLiteral("    for (int pass = 0; pass < 3; ++pass) {"),
    QStringLiteral(
        "        const auto [first, end] = m_layout.range(bar->value(), bar->value() + viewport()->height());"),
    QStringLiteral(
        "        if (item.kind != DiffLayoutItem::Kind::line || item.note <= 0 || !hasNotes(anchor) || m_notes.contains(anchor) || anchor.startsWith(QLatin1String(\"generated/\")))"),
    QStringLiteral("            continue;"),
    QStringLiteral("    }"),
    QStringLiteral("    viewport()->update();"),
    QStringLiteral("}"),
    QStringLiteral("\treturn value;"),
    QStringLiteral("// The rows below move down when a note area grows."),
};

// `file` counts from 0 and must not be negative, as it indexes the folders. File 7 gives 7 % 5 =
// 2, so `src/github/part_7.cpp`; the number in the name keeps paths distinct when folders repeat.
inline QString pathOf(int file)
{
    static const QStringList folders{QStringLiteral("src/ui/diff"), QStringLiteral("src/pulls/reviews"),
        QStringLiteral("src/github"), QStringLiteral("tests/ui/diff"), QStringLiteral("src/model")};
    if (file == 3)
        return QStringLiteral("package-lock.json");
    return QStringLiteral("%1/part_%2.cpp").arg(folders[file % folders.size()]).arg(file);
}

// `rows` records (file lines included) in files of 200.
inline QList<DiffLine> lines(int rows)
{
    QList<DiffLine> out;
    // Both counters hold the number of the next line on their side. A removed row moves only the
    // old one, an added row only the new one, and a context row both.
    qint64 oldLine = 1;
    qint64 newLine = 1;
    int file = -1;
    for (int i = 0; i < rows; ++i) {
        const int inFile = i % 200;
        if (inFile == 0) {
            out.append(DiffLine{QStringLiteral("file"), 0, 0, pathOf(++file)});
            oldLine = newLine = 1;
            continue;
        }
        // The file record takes place 0, so hunks start at place 1. Of each 20 places, 0 is the
        // hunk header, 1 to 6 context, 7 to 9 removed, 10 to 13 added and 14 to 19 context. A file
        // of 200 ends one row short, in its tenth hunk.
        const int inHunk = (inFile - 1) % 20;
        const QString text = code[(i * 7 + file) % code.size()];
        if (inHunk == 0) {
            // The jump leaves a gap of unseen lines before each hunk. The first starts at 13 on
            // both sides; after it the counters stand at 28 and 29, so the second starts at 40 and
            // 41.
            oldLine += 12;
            newLine += 12;
            out.append(DiffLine{QStringLiteral("hunk"), 0, 0,
                QStringLiteral("@@ -%1,16 +%2,17 @@ void DiffView::relayout()").arg(oldLine).arg(newLine)});
        } else if (inHunk >= 7 && inHunk <= 9) {
            out.append(DiffLine{QStringLiteral("del"), oldLine++, 0, text});
        } else if (inHunk >= 10 && inHunk <= 13) {
            out.append(DiffLine{QStringLiteral("add"), 0, newLine++, text});
        } else {
            out.append(DiffLine{QStringLiteral("ctx"), oldLine++, newLine++, text});
        }
    }
    return out;
}

struct Review {
    QList<GHReviewComment> comments;
    QList<ReviewThread> threads;
};

// `count` threads of two comments, each on an added line of a file with a path
// (never the lock file), spread over the diff.
inline Review threads(const QList<DiffLine>& diff, int count)
{
    // Candidate places as path and new-side line number. Four added lines in a row hold at most
    // one multiple of five, so a hunk gives one place or none: 19 to 22 gives 20, while 131 to 134
    // gives none. A full file yields eight.
    QList<std::pair<QString, qint64>> added;
    QString path;
    for (const DiffLine& line : diff) {
        if (line.kind == DiffKind::file)
            path = line.text;
        else if (line.kind == DiffKind::add && path != pathOf(3) && line.newLine % 5 == 0)
            added.append({path, line.newLine});
    }
    Review review;
    qint64 id = 9000;
    const QStringList people{QStringLiteral("ann"), QStringLiteral("bob"), QStringLiteral("cat")};
    // With no candidates the result is empty, whatever `count` says. A count of 0 never reaches
    // the division below.
    for (int t = 0; t < count && !added.isEmpty(); ++t) {
        // Scales the thread's index to the candidates: 4 threads on 8 places take 0, 2, 4 and 6.
        // With more threads than places, neighbours share a line.
        const auto& [file, line] = added[(t * added.size()) / count];
        ReviewThread thread;
        thread.id = QStringLiteral("PRRT_%1").arg(t);
        thread.isResolved = t % 4 == 3;
        thread.canReply = thread.canResolve = true;
        for (int c = 0; c < 2; ++c) {
            GHReviewComment comment;
            // Ids run on across threads, so they are unique in the review: thread 0 gets 9001 and
            // 9002, thread 1 gets 9003 and 9004. The thread keeps these ids in order, and they are
            // its only link to the flat comment list.
            comment.id = ++id;
            comment.user = GHUser{people[(t + c) % people.size()], std::nullopt};
            comment.path = file;
            comment.line = line;
            comment.side = QStringLiteral("RIGHT");
            comment.createdAt = QStringLiteral("2026-01-10T12:00:00Z");
            comment.body = c == 0 ? QStringLiteral("Could this take the cached layout instead of building it again?")
                                  : QStringLiteral("Good point, done in the next commit.");
            thread.commentIDs.append(comment.id);
            review.comments.append(comment);
        }
        review.threads.append(thread);
    }
    return review;
}

// The diff of `rows` records with `threadCount` threads on it.
inline DiffView::Inputs inputs(int rows, int threadCount)
{
    DiffView::Inputs in;
    // The records must exist first, because the threads are placed on lines found in them.
    in.lines = lines(rows);
    const Review review = threads(in.lines, threadCount);
    in.reviewComments = review.comments;
    in.threads = review.threads;
    return in;
}

inline DiffLine fileLine(const QString& path) { return DiffLine{QStringLiteral("file"), 0, 0, path}; }

// One number serves both sides, as in a file where nothing above has moved.
inline DiffLine context(qint64 number, const QString& text = QStringLiteral("    int value = 0;"))
{
    return DiffLine{QStringLiteral("ctx"), number, number, text};
}

// `files` files named f0.c, f1.c, … of `rows` context rows each.
inline QList<DiffLine> filesOf(int files, int rows)
{
    QList<DiffLine> out;
    for (int f = 0; f < files; ++f) {
        out.append(fileLine(QStringLiteral("f%1.c").arg(f)));
        for (int r = 1; r <= rows; ++r)
            out.append(context(r));
    }
    return out;
}

// `line` counts on the new side of the diff, to match the side set here.
inline PendingComment pendingOn(const QString& path, int line, const QString& body)
{
    PendingComment pending;
    pending.path = path;
    pending.line = line;
    pending.side = QStringLiteral("RIGHT");
    pending.body = body;
    return pending;
}

} // namespace ReviewedDiff
