#pragma once

#include "github/gh_review.h"
#include "pulls/own_text.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

// One laid-out entry of the conversation's column and its parts, in content
// coordinates (x from the column's left edge). Plain values: the layout makes
// them, the painters and the view read them.
struct TimelineBody {
    QString key;
    QString text;
    bool chat = true;
    bool dim = false;
    QRectF rect;
};

// A line of text as last painted (the lead lines, the needs, a card's
// one-line texts), in content coordinates, so a drag can select in it.
struct TimelinePaintedRun {
    QRectF rect;
    QString shown; // cut with "…" where it is too long
    QString whole;
    QFont font;
};

struct TimelineHit {
    enum class Kind { fold, unfold, openRun, summary, place, need, tipOnly };
    Kind kind;
    QRectF rect;
    QString id;
    std::optional<GHReviewComment> comment;
    QString tip;
    QRectF frame; // in viewport coordinates, set when found under the pointer
};

// An own text in an entry: its menu's frame, or where its editor stands.
struct TimelineOwn {
    QString id; // the page id: a message id, or "line-" + a line comment's id
    OwnText what;
    QString text; // as shown, for the delete confirmation
    QString original; // what its editor starts from
    QRectF rect;
};

struct TimelineOutside {
    GHReviewComment comment;
    QRectF header;
    QRectF bar;
};

struct TimelineEntry {
    enum class Kind { title, titleRow, headRow, need, description, message, agent, loadError };
    Kind kind = Kind::message;
    qsizetype index = 0; // into rows, needs or agent entries
    double top = 0;
    double height = 0;
    QString anchor;
    QRectF card; // empty: no card
    QRectF row; // the chat row without padding
    double firstBaseline = 0;
    double verdictBaseline = -1;
    std::optional<QRectF> summary;
    QList<GHReviewComment> placed;
    QList<TimelineOutside> outside;
    QList<TimelineBody> bodies;
    QList<TimelineBody> suggestions; // suggested changes of line comments outside the diff
    QList<TimelineHit> hits;
    QList<TimelineOwn> menus;
    std::optional<TimelineOwn> editor;
    std::optional<QRectF> chip; // the send-to-agent chip, in the row
    double trailing = 0; // the chat row's trailing view
    QStringList ages; // the age texts laid out
};
