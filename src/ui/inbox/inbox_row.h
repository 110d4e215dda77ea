#pragma once

#include "records/conversation.h"
#include "inbox/inbox_reason.h"
#include "inbox/reason_label.h"
#include "ui/kit/palette.h"

#include <QDateTime>
#include <QRectF>

#include <optional>

class QPainter;
struct RowPaintContext;

// One conversation in the lists of the conversations screen: the label's
// glyph, the title with its age (or "draft"), and a second line with the
// repository, the number, the label's text and the stacked-on marker. A value
// built afresh for every paint; painting reads only it and the time.
struct InboxRow {
    Conversation item;
    std::optional<InboxReason> reason;
    bool on = false; // the selected row (painted from the list's selection)
    QString me; // the signed-in login; empty when unknown
    bool draft = false; // a reply draft is stored for it
    std::optional<qint64> stackedOn;
};

// The texts a row shows in `width` points, after shortening: what a reader
// sees, worked out from the fonts at the current text size. Empty texts are
// parts that don't show.
struct InboxRowTexts {
    QString glyph;
    QString number; // "#42" before the title, issues only
    QString title;
    QString age; // "draft", or the short age
    QString repo;
    QString prNumber; // " #42" after the repository, pull requests only
    QString label;
    QString stacked; // "↳ #41"
};
InboxRowTexts inboxRowTexts(const InboxRow& row, double width, const QDateTime& now);

// The row as a screen reader says it: the texts it shows, whole, in reading
// order: "#42 " before an issue's title, the repository (with " #42" for a
// pull request), the reason, the stack base and the age or "draft".
QString inboxRowSpokenText(const InboxRow& row, const QDateTime& now);

// The colour of a label's tone.
QColor toneColour(ReasonLabel::Tone tone);

// The height of every row at the current text size.
double inboxRowHeight();

// Paints the row, its selection background included, into the context's
// rect, selected as the context says, its age told at the context's time.
void paintInboxRow(QPainter& painter, const InboxRow& row, const RowPaintContext& context);
