/*
 * Shows one pending comment either as a finished note with edit and remove controls or as an
 * editor. The constructor picks the form from the area's content and nothing here changes it
 * later, so switching takes a new row. Clicks and saves become signals of the area, which holds
 * the actual draft.
 */
#include "ui/diff/pending_comment_row.h"

#include "pulls/writes/suggestion.h"
#include "ui/diff/comment_row.h"
#include "ui/diff/diff_note_area.h"
#include "ui/diff/note_glyph.h"
#include "ui/kit/palette.h"
#include "ui/kit/tip_hover.h"
#include "ui/replies/own_text_editor.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int pendingBarWidth = 2;
constexpr int leading = 10;

// A pending comment lives in the view's draft: the save is done at once.
QCoro::Task<bool> savePending(QPointer<DiffNoteArea> area, QUuid id, QString text)
{
    // The parameters are taken by value because a coroutine keeps its own copies, and the guarded
    // pointer turns null if the area is destroyed.
    if (area)
        Q_EMIT area->pendingEdited(id, text);
    co_return true;
}

}

PendingCommentRow::PendingCommentRow(DiffNoteArea& area, const PendingComment& comment, QWidget* parent)
    : QWidget(parent)
    , m_comment(comment)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(leading, 0, 0, 0);
    column->setSpacing(0);

    const DiffNoteContent& content = area.content();
    // Built from the comment's id, so each row made for the same comment asks for its editor under
    // the same key.
    const QString key = QStringLiteral("pending:") + comment.id.toString(QUuid::WithoutBraces);
    m_editing = content.editingPending == comment.id;
    if (m_editing) {
        // The editor's callbacks may run late, so they hold a guarded pointer and a copy of the
        // id, not references to the constructor's arguments.
        QPointer<DiffNoteArea> owner(&area);
        const QUuid id = comment.id;
        column->addWidget(area.ownEditor(
            key, comment.body,
            [owner] {
                if (owner)
                    Q_EMIT owner->pendingEditCancelled();
            },
            [owner, id](QString text) { return savePending(owner, id, std::move(text)); }, this));
        return;
    }

    std::optional<QStringList> current;
    // Current lines are looked up for right-side comments only; otherwise `current` stays unset.
    // Without a start line the lookup covers the single `line`.
    if (comment.side == QLatin1String("RIGHT"))
        current = Suggestion::rightSideLines(
            comment.startLine ? std::optional<qint64>(*comment.startLine) : std::nullopt, comment.line, content.rows);
    std::optional<QString> label;
    if (comment.startLine)
        label = QStringLiteral("lines %1–%2").arg(*comment.startLine).arg(comment.line);
    QWidget* body = makeCommentBody({label, comment.body, current, {}}, this);

    auto* edit = new GlyphButton({.symbol = QStringLiteral("pencil"), .side = 10, .colour = Palette::faint});
    attachTip(edit, QStringLiteral("Edit"), std::nullopt, true);
    const QUuid id = comment.id;
    connect(edit, &QAbstractButton::clicked, &area, [&area, id] { Q_EMIT area.pendingEditStarted(id); });
    QWidget* trailing = makeTrailingControls(
        edit, [&area, id] { Q_EMIT area.pendingRemoved(id); }, this);

    const CommentAuthor you{QStringLiteral("you"), QStringLiteral("you"), true};
    column->addWidget(new CommentRow({you, area.settings().words.badge}, body, trailing, this));
}

void PendingCommentRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The bar lies inside the left margin of 10, leaving 8 pixels before the content, and is drawn
    // in both forms.
    painter.fillRect(QRectF(0, 0, pendingBarWidth, height()), Palette::faded(Palette::bright, 0.6));
}
