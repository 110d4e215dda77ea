#pragma once

#include "changes/review/self_review.h"
#include "ui/changes/finding_buttons.h"
#include "ui/kit/painted_selection.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

// The note a diff pane inserts under one line of a file that a self review
// has findings on: each finding's explanation, spoken by the reviewing agent,
// with its buttons (ChangesFindingButtons) below, in an amber-edged block
// that starts just right of the line-number gutter. A plain value painted by
// HunkDocument, which also finds the buttons under the pointer, so a diff
// with hundreds of notes makes no widget for them.
struct ChangesFindingNote {
    QList<SelfReview::Finding> findings; // at this line, in the answer's order
    QString speaker; // the reviewing agent's name
    bool plain = true; // plain texts, unless commands are shown
    double gutter = 0; // the diff's line-number gutter
    // The buttons of a finding as they stand now (they follow the review's
    // and the clone's state without a new layout).
    std::function<QList<ChangesFindingButtons::Button>(const SelfReview::Finding&)> buttonsOf;
    // A finding being set aside: its entry (the whole note, when it is the
    // only one) folds away and fades as `remains` goes from 1 to 0.
    int leaving = -1;
    double remains = 1;

    struct Hit {
        int entry = -1; // index into `findings`
        ChangesFindingButtons::Action action = ChangesFindingButtons::Action::fix;
        friend bool operator==(const Hit&, const Hit&) = default;
    };

    // The explanation shown for `finding`: its plain text in plain wording
    // when it has one, else its body.
    QString explanation(const SelfReview::Finding& finding) const;
    double height(double width) const;
    // The enabled buttons of a note `width` wide, in reading order.
    QList<Hit> hits(double width) const;
    // The enabled button under `point` in a note drawn at `rect`.
    std::optional<Hit> hitAt(const QRectF& rect, QPointF point) const;
    // The rectangle of a button, and its tip; empty when it is not shown.
    QRectF buttonRect(const QRectF& rect, const Hit& hit) const;
    QString tipOf(const Hit& hit) const;
    // What a screen reader calls a button: its label, and which finding it
    // acts on when the note holds more than one.
    QString nameOf(const Hit& hit) const;
    // Where `point` falls in the explanations of a note drawn at `rect`: the
    // entry as the line and the character offset into its explanation. Off
    // the text, none; with `nearest`, the nearest place (a drag that left it).
    std::optional<TextSpot> textSpotAt(const QRectF& rect, QPointF point, bool nearest) const;
    // The selected text of `selection`, whose lines are entries.
    QString selectedText(const PaintedSelection& selection) const;
    void paint(QPainter& painter, const QRectF& rect, const std::optional<Hit>& hover,
        const std::optional<Hit>& pressed, const PaintedSelection* selection = nullptr) const;

private:
    struct Entry {
        double top = 0; // from the note's top
        double band = 0; // its room, to the next entry's top, as it folds away
        double textHeight = 0;
        QList<ChangesFindingButtons::Button> buttons;
        QList<QRectF> buttonRects; // relative to the note's top left
    };
    // The entries laid out, and where the last one's room ends.
    QList<Entry> entries(double width, double* end = nullptr) const;
    // Where the explanations start, from the note's left edge.
    double textLeft() const;
};
