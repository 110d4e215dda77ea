/*
 * Builds the chat-style notes that show review comments under a diff row. makeReviewCommentRow
 * chooses between the inline editor and a CommentRow, and for the latter works out the author,
 * range label, body and menu first, then hands them over as finished parts. Those parts are made
 * without a parent and adopted by the row. What the user does leaves as signals of the
 * DiffNoteArea, except saving an edit, which awaits the function the area supplies.
 */
#include "ui/diff/comment_row.h"

#include "records/relative_time.h"
#include "pulls/writes/reviewer_choice.h"
#include "pulls/diff/comment_group.h"
#include "ui/diff/diff_note_area.h"
#include "ui/diff/note_glyph.h"
#include "ui/diff/suggested_change_view.h"
#include "ui/kit/avatar.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/chat_row_look.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/markdown/markdown_view.h"
#include "ui/replies/own_text_editor.h"
#include "ui/replies/own_text_menu.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPainter>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr int commentPadX = Spacing::roomy;
constexpr int padY = 3;
// Height left clear of the wash above and below. The row's margins include it and paintEvent
// insets by it, so both must keep using the same value.
constexpr int outerY = 3;
constexpr int foldAfter = 24;

MarkdownView* markdown(const QString& text, QWidget* parent)
{
    return new MarkdownView(text, foldAfter, std::nullopt, true, parent);
}

// Takes its arguments by value because a coroutine can outlive the caller's own. The save function
// is held in a local before the wait, so the area is not touched again once saving has begun.
// Yields false when the area is gone or has no save function.
QCoro::Task<bool> saveOwnLine(QPointer<DiffNoteArea> area, GHReviewComment comment, QString text)
{
    const DiffNoteArea::SaveLine save = area ? area->lineSaver() : DiffNoteArea::SaveLine();
    if (!save)
        co_return false;
    co_return co_await save(std::move(comment), std::move(text));
}

}

CommentAuthor commentAuthor(const GHReviewComment& comment, const QString& me)
{
    const QString login = comment.user ? comment.user->login : QStringLiteral("ghost");
    // An empty me matches no login, so nothing counts as the user's own until the login is known.
    if (!me.isEmpty() && login == me)
        return {login, QStringLiteral("you"), true};
    return {login, commentDisplayName(login), false};
}

QString commentDisplayName(const QString& login)
{
    QString name = isHostedReviewerLogin(login) ? QStringLiteral("Copilot") : login;
    // Chops the five characters of the suffix, so "helper[bot]" reads "helper".
    if (name.endsWith(QLatin1String("[bot]")))
        name.chop(5);
    return name;
}

std::optional<QString> commentRangeLabel(const GHReviewComment& comment, int position)
{
    if (position != 0)
        return std::nullopt;
    const std::optional<qint64> first = comment.startLine ? comment.startLine : comment.originalStartLine;
    if (!first)
        return std::nullopt;
    const qint64 last = comment.line.value_or(comment.originalLine.value_or(*first));
    return QStringLiteral("lines %1–%2").arg(*first).arg(last);
}

QWidget* makeCommentBody(const CommentBodyInputs& inputs, QWidget* parent)
{
    auto* body = new QWidget(parent);
    auto* column = bareColumn(body, 6);
    if (inputs.label)
        column->addWidget(
            new KitLabel(*inputs.label, {.size = TypeScale::secondary.size, .colour = Palette::faint}, body));
    if (const std::optional<Suggestion> suggestion = Suggestion::parse(inputs.body)) {
        // A suggestion without a note adds no Markdown view, which would leave an empty item and
        // its spacing above the change.
        if (!suggestion->note.isEmpty())
            column->addWidget(markdown(suggestion->note, body));
        column->addWidget(new SuggestedChangeView(*suggestion, inputs.current, inputs.apply, inputs.anchor, body));
    } else {
        column->addWidget(markdown(inputs.body, body));
    }
    return body;
}

// Takes over the view by reparenting it. A null view or an empty remove function simply leaves
// that part out.
QWidget* makeTrailingControls(QWidget* view, std::function<void()> remove, QWidget* parent)
{
    auto* controls = new QWidget(parent);
    auto* row = bareRow(controls, 4);
    if (view) {
        view->setParent(controls);
        row->addWidget(view);
    }
    if (remove) {
        auto* trash =
            new GlyphButton({.symbol = QStringLiteral("trash"), .side = 10, .colour = Palette::faint}, controls);
        attachTip(trash, QStringLiteral("Remove"), std::nullopt, true);
        // With controls as the context object, the connection ends when the controls are
        // destroyed.
        QObject::connect(trash, &QAbstractButton::clicked, controls, std::move(remove));
        row->addWidget(trash);
    }
    return controls;
}

// Adopts content, which must not be null, and trailing, which may be.
CommentRow::CommentRow(const Frame& frame, QWidget* content, QWidget* trailing, QWidget* parent)
    : QWidget(parent)
    , m_frame(frame)
{
    auto* row = new QHBoxLayout(this);
    // Gives 3 + 3 + 5 = 11 above and below the content, 8 of them inside the wash.
    row->setContentsMargins(commentPadX, padY + outerY + 5, commentPadX, padY + outerY + 5);
    row->setSpacing(0);

    // The column holds the name and its gap; the mark may stand in the gap.
    auto* column = new QWidget(this);
    // A fixed width makes the bodies of successive notes start at the same x, however long the
    // names are.
    column->setFixedWidth(int(std::round(nameColumnWidth())));
    auto* names = bareRow(column, int(ChatRowLook::markGap));
    auto* name = new KitLabel(frame.author.name,
        {.size = TypeScale::primary.size, .colour = nameColour(frame.author), .elide = Qt::ElideMiddle}, column);
    // Keeps nameGap free before the content. A longer name is elided in the middle, and the tip
    // still gives the full login.
    name->setMaximumWidth(column->width() - int(ChatRowLook::nameGap));
    attachTip(name, frame.author.login);
    names->addWidget(name, 0, Qt::AlignTop);
    // The hosted reviewer's notes carry the AI mark after the name.
    if (const std::optional<QString> by = ChatRowLook{.login = frame.author.login, .name = frame.author.name}.aiBy()) {
        auto* mark = new KitLabel(
            QStringLiteral("✦"), {.size = TypeScale::symbol.size, .colour = Palette::dim, .mono = false}, column);
        mark->setObjectName(QStringLiteral("ai-mark"));
        // A symbol: its tip says what it means.
        attachTip(mark, QStringLiteral("Written by ") + *by, std::nullopt, true);
        names->addWidget(mark, 0, Qt::AlignVCenter);
    }
    names->addStretch(1);
    row->addWidget(column, 0, Qt::AlignTop);

    content->setParent(this);
    row->addWidget(content, 1);
    row->addSpacing(Spacing::ample);

    auto* right = new QHBoxLayout;
    right->setSpacing(Spacing::base);
    if (trailing) {
        trailing->setParent(this);
        right->addWidget(trailing);
    }
    auto* when = new KitLabel(frame.when, {.size = TypeScale::secondary.size, .colour = Palette::faint}, this);
    // The age keeps the width of its own text, and the content, with stretch 1, takes what is
    // left.
    when->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    right->addWidget(when);
    row->addLayout(right);
    row->setAlignment(right, Qt::AlignTop);
}

// Grows in step with the text: if scaleFontSize(13) gives 15.6, the column is 80 × 15.6 / 13 = 96
// wide.
double CommentRow::nameColumnWidth() { return 80 * scaleFontSize(13) / 13; }

QColor CommentRow::nameColour(const CommentAuthor& author)
{
    if (author.mine)
        return Palette::text;
    // The same five colours the avatars' monograms use, picked the same way.
    static const std::array<QColor, 5> colours{Palette::rgb(127, 212, 219), Palette::rgb(143, 193, 240),
        Palette::rgb(143, 224, 174), Palette::rgb(201, 168, 240), Palette::rgb(216, 212, 122)};
    // Picked by login rather than by shown name, so changing how a name is displayed leaves its
    // colour alone. The index must stay within 0 to 4.
    return colours[std::size_t(Avatar::tintIndex(author.login))];
}

void CommentRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Surfaces::fill(painter, QRectF(rect()).adjusted(0, outerY, 0, -outerY), 8, Palette::white(0.04));
}

// Returns the editor early when the user is editing this very comment; otherwise gathers the parts
// and returns a CommentRow. Both editing and the menu need the comment to be the user's own and
// the settings to allow line edits.
QWidget* makeReviewCommentRow(
    DiffNoteArea& area, const GHReviewComment& comment, int position, const CommentGroup& group, QWidget* parent)
{
    const DiffNoteSettings& settings = area.settings();
    const DiffNoteContent& content = area.content();
    const CommentAuthor author = commentAuthor(comment, settings.me);
    const bool canEdit = author.mine && settings.editsLines;
    if (canEdit && content.editingLine == comment.id) {
        // The editor's callbacks may run after the area has been destroyed, so they hold a guarded
        // pointer and do nothing once it is null.
        QPointer<DiffNoteArea> owner(&area);
        return area.ownEditor(
            QStringLiteral("line:%1").arg(comment.id), comment.body,
            [owner] {
                if (owner)
                    Q_EMIT owner->lineEditCancelled();
            },
            [owner, comment](QString text) { return saveOwnLine(owner, comment, std::move(text)); }, parent);
    }

    // A missing line is passed on as 0; canApply tests comment.line separately, so such a comment
    // gets no commit button.
    const std::optional<QStringList> current =
        Suggestion::rightSideLines(comment.startLine, comment.line.value_or(0), content.rows);
    const std::optional<Suggestion> suggestion = Suggestion::parse(comment.body);
    // Offers the commit only on the right side, which a missing side counts as, and not in a
    // resolved thread; a group without a thread counts as unresolved. Testing suggestion and
    // current here is what allows them to be dereferenced below.
    const bool canApply = comment.line && settings.applies && suggestion && current
        && comment.side.value_or(QStringLiteral("RIGHT")) == QLatin1String("RIGHT")
        && !(group.thread && group.thread->isResolved);
    std::function<void()> apply;
    if (canApply)
        apply = [&area, comment, s = *suggestion, c = *current] { Q_EMIT area.suggestionApplied(comment, s, c); };

    QWidget* body = makeCommentBody({commentRangeLabel(comment, position), comment.body, current, apply,
                                        QStringLiteral("suggest-%1").arg(comment.id)},
        nullptr);

    QWidget* menu = nullptr;
    if (canEdit) {
        QPointer<DiffNoteArea> owner(&area);
        menu = new OwnTextMenu(
            OwnText::line(comment.id), QStringLiteral("line-%1").arg(comment.id),
            [owner, comment] {
                if (owner)
                    Q_EMIT owner->lineEditStarted(comment.id);
            },
            [owner, comment] {
                if (owner)
                    Q_EMIT owner->lineDeleteRequested(comment, QStringLiteral("own-line-%1").arg(comment.id));
            });
    }
    // No remove action is passed, since deleting is an entry of the menu; the "trash" button
    // therefore does not appear here.
    QWidget* trailing = menu ? makeTrailingControls(menu, {}, nullptr) : nullptr;
    return new CommentRow({author, relativeTimeShort(comment.createdAt)}, body, trailing, parent);
}
