#pragma once

#include "ui/kit/mini_button_style.h"
#include "workingcopy/working_copy.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// The row that opens a hunk of a HunkDiff: the gutter mark ("–" in plain
// wording, "⋯" in git's), the header's words, and, when the card allows it,
// the hunk's buttons at the right: nearly invisible until the pointer is over
// the row, yet always taking their room so the words never move. A plain
// value painted by HunkDocument, which also tracks the pointer.
struct HunkHeader {
    QString text;
    double gutter = 0;
    bool canStage = false;
    bool staged = false;
    bool plain = true;
    bool hover = false;
    std::optional<WorkingCopy::HunkMove> hoveredButton;
    std::optional<WorkingCopy::HunkMove> pressedButton;

    static constexpr double height = 30;

    struct Button {
        QString label;
        MiniButtonStyle::Tone tone = MiniButtonStyle::Tone::plain;
        WorkingCopy::HunkMove move = WorkingCopy::HunkMove::stage;
    };
    // Left to right: "unstage hunk" alone for the staged side, else "discard
    // hunk" and "stage hunk" (or their plain words); none without canStage.
    QList<Button> buttons() const;
    // Each button's rectangle in a row drawn at `rect`.
    QList<QRectF> buttonRects(const QRectF& rect) const;
    std::optional<WorkingCopy::HunkMove> buttonAt(const QRectF& rect, QPointF point) const;

    void paint(QPainter& painter, const QRectF& rect) const;
};

// A MiniButtonStyle button painted in place (the painted panes have no
// widget per button): its width for `label`, and the button itself.
double miniButtonWidth(const QString& label, const MiniButtonStyle& style);
void paintMiniButton(QPainter& painter, const QRectF& rect, const QString& label, const MiniButtonStyle& style,
    ButtonState state, double opacity = 1);
