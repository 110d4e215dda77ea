/*
 * Shows a group of review comments as a thread, or as a single line when it is resolved and
 * folded. `ThreadControls::of` first reduces the group, the settings and the area's content to a
 * few flags; the constructor then builds the summary, or the comment rows, an optional reply
 * editor and a footer from them. The view changes no state itself: clicks go out as signals of the
 * area, and the flags are not worked out again after construction.
 */
#include "ui/diff/review_thread_view.h"

#include "pulls/diff/markdown_one_line.h"
#include "ui/diff/comment_row.h"
#include "ui/diff/diff_note_area.h"
#include "ui/diff/note_glyph.h"
#include "ui/kit/key_focus_ring.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/text_size.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int reviewThreadViewBarWidth = 2;
// Layout margin that keeps children off the bar: 2 pixels of bar, then 8 free.
constexpr int threadLeading = 10;
// Used by both the folded summary and the footer, so their contents share the same left and right
// inset.
constexpr int padX = Spacing::roomy;
constexpr int reviewThreadViewLineHeight = 26;

QColor resolvedGreen() { return Palette::faded(Palette::good, 0.8); }

// The one-line summary of a folded resolved thread; the whole line opens it.
class ThreadSummary : public QAbstractButton {
public:
    // `texts` must not be empty: painting treats the last entry as the action at the right edge
    // and the first as the status word, the order `summaryTexts` produces.
    ThreadSummary(QStringList texts, QWidget* parent)
        : QAbstractButton(parent)
        , m_texts(std::move(texts))
    {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(reviewThreadViewLineHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFocusPolicy(Qt::TabFocus);
        keepKeyFocusRing(this);
        // Painted words: a reader hears them as its name, as a button's text.
        setAccessibleName(m_texts.join(u' '));
    }

    QSize sizeHint() const override { return {400, reviewThreadViewLineHeight}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse())
            painter.fillRect(rect(), Palette::white(0.03));
        const QFont font = TypeScale::secondary.font();
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        const double gap = 8;
        double x = padX;
        const double side = scaleFontSize(11);
        NoteGlyph::paint(
            painter, QRectF(x, 0, side * 1.2, height()), QStringLiteral("checkmark.circle"), side, resolvedGreen());
        x += side * 1.2 + gap;
        // The action word is measured first and its room reserved, so long text on the left can
        // never run into it.
        const QString show = m_texts.last();
        const double showWidth = metrics.horizontalAdvance(show);
        const double end = width() - padX - showWidth - 6;
        // "resolved" muted, the rest faint; the body takes what is left, cut at its tail.
        for (qsizetype i = 0; i + 1 < m_texts.size(); ++i) {
            // With `x` at 100 and `end` at 300 a text may use 200 pixels; if it takes 60, the next
            // starts at 168. Once no room is left, the remaining texts are skipped.
            if (x >= end)
                break;
            const QString text = metrics.elidedText(m_texts[i], Qt::ElideRight, end - x);
            painter.setPen(i == 0 ? Palette::dim : Palette::faint);
            painter.drawText(QRectF(x, 0, end - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text);
            x += metrics.horizontalAdvance(text) + gap;
        }
        painter.setPen(Palette::dim);
        painter.drawText(QRectF(width() - padX - showWidth, 0, showWidth, height()), Qt::AlignVCenter, show);
    }

private:
    QStringList m_texts;
};

// "you" in the comment rows' name column, then "reply…": where the reply will stand.
class ReplyButton : public QAbstractButton {
public:
    explicit ReplyButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        // The text is painted by hand below, but setting it here gives `sizeHint` its measure and
        // screen readers a name.
        setText(QStringLiteral("reply…"));
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(reviewThreadViewLineHeight);
        setFocusPolicy(Qt::TabFocus);
        keepKeyFocusRing(this);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(TypeScale::primary.font());
        // The name column's width comes from `CommentRow`, so "you" and "reply…" line up with the
        // names and bodies of the comments above.
        return {int(std::ceil(CommentRow::nameColumnWidth() + metrics.horizontalAdvance(text()))),
            reviewThreadViewLineHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(TypeScale::primary.font());
        painter.setPen(underMouse() ? Palette::dim : Palette::faint);
        painter.drawText(
            QRectF(0, 0, CommentRow::nameColumnWidth(), height()), Qt::AlignVCenter, QStringLiteral("you"));
        painter.drawText(QRectF(CommentRow::nameColumnWidth(), 0, width(), height()), Qt::AlignVCenter, text());
    }
};

// The footer's status of a resolved thread: the green tick, "resolved" and who did it.
class ResolvedStatus : public QWidget {
public:
    ResolvedStatus(QString text, QWidget* parent)
        : QWidget(parent)
        , m_text(std::move(text))
    {
        setAccessibleName(m_text);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(TypeScale::secondary.font());
        // Must agree with the offsets in `paintEvent`: tick, gap of 4, text. If the scaled size is
        // 11, the tick takes 13.2, and a text of 50 gives 67.2, rounded up to 68.
        return {int(std::ceil(glyphWidth() + 4 + metrics.horizontalAdvance(m_text))), reviewThreadViewLineHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        NoteGlyph::paint(painter, QRectF(0, 0, glyphWidth(), height()), QStringLiteral("checkmark.circle"),
            scaleFontSize(11), resolvedGreen());
        painter.setFont(TypeScale::secondary.font());
        painter.setPen(Palette::faint);
        painter.drawText(QRectF(glyphWidth() + 4, 0, width(), height()), Qt::AlignVCenter, m_text);
    }

private:
    static double glyphWidth() { return scaleFontSize(11) * 1.2; }

    QString m_text;
};

StyledButton* headingButton(const QString& text, QWidget* parent)
{
    return new StyledButton(text, MiniButtonStyle{}, parent);
}

}

ThreadControls ThreadControls::of(
    const CommentGroup& group, const DiffNoteSettings& settings, const DiffNoteContent& content)
{
    ThreadControls controls;
    const std::optional<ReviewThread>& thread = group.thread;
    // Resolved threads are folded by default; only an id listed in `openResolved` keeps one open.
    // A group without a thread is never folded.
    controls.folded = thread && thread->isResolved && !content.openResolved.contains(thread->id);
    controls.replying = content.replying == group.id;
    // The button gives way to the editor while a reply is being written. A group without a thread
    // may be replied to if the settings allow it, since there is no `canReply` to ask.
    controls.showReply = settings.replies && !controls.replying && (!thread || thread->canReply);
    // The permission asked for is the one for the next step: undoing for a resolved thread,
    // resolving for an open one.
    controls.showToggle =
        thread && settings.resolves && (thread->isResolved ? thread->canUnresolve : thread->canResolve);
    return controls;
}

bool ThreadControls::hasFooter(const CommentGroup& group) const
{
    // A resolved thread gets a footer even when it offers neither reply nor toggle, because its
    // status and "fold" stand there.
    return showReply || showToggle || (group.thread && group.thread->isResolved);
}

QStringList ReviewThreadView::summaryTexts(const CommentGroup& group)
{
    QStringList texts{QStringLiteral("resolved")};
    if (group.thread && group.thread->resolvedBy)
        texts << QStringLiteral("by ") + *group.thread->resolvedBy;
    // `value` returns a default comment when the group is empty, where `first` would not be
    // allowed.
    const GHReviewComment first = group.comments.value(0);
    QString who = QStringLiteral("· ") + (first.user ? first.user->login : QStringLiteral("ghost"));
    // Counts the comments beyond the first: three comments opened by "ana" read "· ana +2", a
    // single one just "· ana".
    if (group.comments.size() >= 2)
        who += QStringLiteral(" +%1").arg(group.comments.size() - 1);
    texts << who << markdownOneLine(first.body, 80) << QStringLiteral("show");
    return texts;
}

ReviewThreadView::ReviewThreadView(DiffNoteArea& area, const CommentGroup& group, QWidget* parent)
    : QWidget(parent)
    , m_area(area)
    , m_group(group)
    , m_controls(ThreadControls::of(group, area.settings(), area.content()))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(threadLeading, 0, 0, 0);
    column->setSpacing(0);
    // A folded thread stops here, without rows, editor or footer, so `makeFooter` only ever meets
    // a resolved thread that has been opened.
    if (m_controls.folded) {
        column->addWidget(makeSummary());
        return;
    }
    for (qsizetype i = 0; i < group.comments.size(); ++i)
        column->addWidget(makeReviewCommentRow(area, group.comments[i], int(i), group, this));
    // The send handler below copies the first comment, so an empty group must not get this far.
    if (m_controls.replying && !group.comments.isEmpty()) {
        // No suggestion lines and no range are given, so the composer shows neither "suggest" nor
        // the range buttons.
        LineComposer* editor = area.editor(QStringLiteral("reply:") + group.id,
            {.prompt = QStringLiteral("reply…"),
                .note = QStringLiteral("replies now"),
                .action = QStringLiteral("reply")},
            this);
        column->addWidget(editor);
        connect(editor, &LineComposer::cancelled, &area, &DiffNoteArea::replyCancelled);
        // The reply is sent with the group's first comment, whichever comment was read last. The
        // handler holds a copy of it and does not depend on `group` outliving the constructor.
        connect(editor, &LineComposer::added, &area,
            [&area, first = group.comments.first()](const QString& text) { Q_EMIT area.replySent(first, text); });
    }
    if (m_controls.hasFooter(group))
        column->addWidget(makeFooter());
}

QWidget* ReviewThreadView::makeSummary()
{
    auto* summary = new ThreadSummary(summaryTexts(m_group), this);
    attachTip(summary, QStringLiteral("Show the resolved thread"));
    // Reading `thread->id` is sound here because `folded` is set only for a group that has a
    // thread. The handler keeps the area and the id, not this view.
    connect(summary, &QAbstractButton::clicked, &m_area,
        [area = &m_area, id = m_group.thread->id] { Q_EMIT area->resolvedThreadOpened(id); });
    return summary;
}

QWidget* ReviewThreadView::makeFooter()
{
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(padX, 0, padX, 0);
    row->setSpacing(Spacing::loose);
    const std::optional<ReviewThread>& thread = m_group.thread;

    if (m_controls.showReply) {
        auto* reply = new ReplyButton(footer);
        attachTip(reply, QStringLiteral("Reply in this thread"));
        connect(reply, &QAbstractButton::clicked, &m_area,
            [area = &m_area, id = m_group.id] { Q_EMIT area->replyStarted(id); });
        row->addWidget(reply);
    }
    // Resolved wins over outdated: a thread that is both shows only who resolved it.
    if (thread && thread->isResolved) {
        QString status = QStringLiteral("resolved");
        if (thread->resolvedBy)
            status += QStringLiteral(" by ") + *thread->resolvedBy;
        row->addWidget(new ResolvedStatus(status, footer));
    } else if (thread && thread->isOutdated) {
        auto* outdated = new KitLabel(
            QStringLiteral("outdated"), {.size = TypeScale::secondary.size, .colour = Palette::faint}, footer);
        attachTip(outdated, QStringLiteral("The line has changed since"));
        row->addWidget(outdated);
    }
    // Everything added before the stretch stays at the left, "fold" and the toggle at the right.
    row->addStretch(1);
    if (thread && thread->isResolved) {
        auto* fold = headingButton(QStringLiteral("fold"), footer);
        connect(fold, &QAbstractButton::clicked, &m_area,
            [area = &m_area, id = thread->id] { Q_EMIT area->resolvedThreadFolded(id); });
        row->addWidget(fold);
    }
    if (m_controls.showToggle) {
        // `showToggle` implies a thread, so it can be dereferenced without another test.
        const bool resolved = thread->isResolved;
        auto* toggle = headingButton(resolved ? QStringLiteral("unresolve") : QStringLiteral("resolve"), footer);
        attachTip(toggle, resolved ? QStringLiteral("Reopen the thread") : QStringLiteral("Resolve the thread"));
        // The fold signal goes first, so the id can leave `openResolved` before the thread comes
        // back resolved; an id still listed there would show it open. Both signals use the
        // handler's own copy of the thread, not the view.
        connect(toggle, &QAbstractButton::clicked, &m_area, [area = &m_area, t = *thread] {
            // A thread resolved here shows folded once its new state arrives.
            if (!t.isResolved)
                Q_EMIT area->resolvedThreadFolded(t.id);
            Q_EMIT area->resolveRequested(t, !t.isResolved);
        });
        row->addWidget(toggle);
    }
    return footer;
}

void ReviewThreadView::paintEvent(QPaintEvent*)
{
    // The warning colour marks what still needs attention: open threads on current lines, and
    // groups that have no thread.
    const bool quiet = m_group.thread && (m_group.thread->isResolved || m_group.thread->isOutdated);
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, reviewThreadViewBarWidth, height()), quiet ? Palette::border : Palette::warn);
}
