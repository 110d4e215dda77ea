#pragma once

#include "github/gh_review.h"
#include "records/pending_comment.h"
#include "pulls/writes/review_thread.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// What a file's comments add to its header: threads still open on it, its
// review comments, and the user's pending comments on it.
struct DiffFileNotes {
    int openThreads = 0; // neither resolved nor outdated, holding a comment on the file
    int comments = 0;
    int pending = 0;
};

// Per path, counted once per change of the comments.
QHash<QString, DiffFileNotes> diffFileNotes(
    const QList<GHReviewComment>& comments, const QList<ReviewThread>& threads, const QList<PendingComment>& pending);

// A file's header as painted, in the quiet form (a row whose name folds,
// with its counts and a viewed box) or the button form; both lead with a
// chevron that turns as the file opens. A plain value; the owner tracks the hover.
struct DiffFileHeader {
    QString path;
    int adds = 0;
    int dels = 0;
    bool folded = false;
    bool generated = false;
    std::optional<QString> viewedState; // the file's entry in the viewed map
    DiffFileNotes notes;
    bool viewedBox = false; // the quiet form offers to mark the file viewed
    bool hover = false;
    // How far the file is open (0 folded, 1 open), following its fold animation.
    double open = 1;

    bool isViewed() const { return viewedState == QLatin1String("VIEWED"); }
    QString tip() const { return folded ? QStringLiteral("Show changes") : QStringLiteral("Hide changes"); }
    QString viewedTip() const
    {
        return isViewed() ? QStringLiteral("Mark as not viewed") : QStringLiteral("Mark as viewed");
    }
};

void paintQuietFileHeader(QPainter& painter, const QRectF& rect, const DiffFileHeader& header);
void paintButtonFileHeader(QPainter& painter, const QRectF& rect, const DiffFileHeader& header);

// The viewed box at the end of a quiet header; empty without one.
QRectF viewedBoxRect(const QRectF& rect, const DiffFileHeader& header);
