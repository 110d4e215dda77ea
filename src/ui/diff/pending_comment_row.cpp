#include "ui/diff/pending_comment_row.h"

#include "pulls/actions/suggestion.h"
#include "ui/diff/comment_row.h"
#include "ui/diff/diff_note_area.h"
#include "ui/diff/note_glyph.h"
#include "ui/kit/palette.h"
#include "ui/kit/tip_hover.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int barWidth = 2;
constexpr int leading = 10;

}

PendingCommentRow::PendingCommentRow(DiffNoteArea& area, const PendingComment& comment, QWidget* parent)
    : QWidget(parent)
    , m_comment(comment)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(leading, 0, 0, 0);
    column->setSpacing(0);

    const DiffNoteContent& content = area.content();
    const QString key = QStringLiteral("pending:") + comment.id.toString(QUuid::WithoutBraces);
    m_editing = content.editingPending == comment.id;
    if (m_editing) {
        LineComposer* editor = area.editor(key, {.action = QStringLiteral("save")}, this, comment.body);
        column->addWidget(editor);
        const QUuid id = comment.id;
        connect(editor, &LineComposer::cancelled, &area, &DiffNoteArea::pendingEditCancelled);
        connect(editor, &LineComposer::added, &area, [&area, id](const QString& text) {
            Q_EMIT area.pendingEdited(id, text);
        });
        return;
    }

    std::optional<QStringList> current;
    if (comment.side == QLatin1String("RIGHT"))
        current = Suggestion::rightSideLines(
            comment.startLine ? std::optional<qint64>(*comment.startLine) : std::nullopt, comment.line, content.rows);
    std::optional<QString> label;
    if (comment.startLine)
        label = QStringLiteral("lines %1–%2").arg(*comment.startLine).arg(comment.line);
    QWidget* body = makeCommentBody({label, comment.body, current, {}}, this);

    auto* edit = new GlyphButton({.symbol = QStringLiteral("pencil"), .side = 10, .colour = Palette::faint});
    attachTip(edit, QStringLiteral("Edit"));
    const QUuid id = comment.id;
    connect(edit, &QAbstractButton::clicked, &area, [&area, id] { Q_EMIT area.pendingEditStarted(id); });
    QWidget* trailing = makeTrailingControls(edit, [&area, id] { Q_EMIT area.pendingRemoved(id); }, this);

    const CommentAuthor you {QStringLiteral("you"), QStringLiteral("you"), true};
    column->addWidget(new CommentRow({you, area.settings().words.badge}, body, trailing, this));
}

void PendingCommentRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, barWidth, height()), Palette::faded(Palette::bright, 0.6));
}
