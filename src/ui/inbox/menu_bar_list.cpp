/*
 * Shows the items waiting on the user as a short panel of painted lines, and turns clicks and keys
 * into calls of the actions it was handed. New items, a new clock, a loaded inbox, changed
 * senders, a changed user or a new text size all lead to rebuild, which counts people and bots for
 * the header and lays out one flat list of lines. Lines holds that list and answers for heights,
 * text, painting and clicks, while Body displays it. Both share the same Lines object, so rebuild
 * replaces its contents first and only then has the body reload.
 */
#include "ui/inbox/menu_bar_list.h"

#include "core/character_count.h"
#include "inbox/inbox.h"
#include "records/relative_time.h"
#include "records/senders.h"
#include "inbox/waiting_order.h"
#include "model/repositories.h"
#include "model/session.h"
#include "pulls/diff/condensed_title.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/fonts.h"
#include "ui/kit/list_header.h"
#include "ui/kit/list_heading.h"
#include "ui/kit/list_rows.h"
#include "ui/kit/painted_list.h"
#include "ui/kit/palette.h"
#include "ui/kit/row_paint_context.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/surfaces.h"
#include "core/text_shortening.h"
#include "ui/kit/text_size.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QToolTip>

namespace {

// Pixels, for an item's row and for the line leading to the rest. The other kinds of line get
// their heights in rebuild.
constexpr int rowHeight = 28;
constexpr int bodySide = 8;
constexpr int bodyBottom = 12;
// Columns of an item's row: the tag starts 12 in from the row's left, the repository at 12 + 38 =
// 50 and the title at 50 + 92 = 142. Widening either column takes the space from the title.
constexpr int tagWidth = 38;
constexpr int repoWidth = 92;

// One reason in three forms: a short tag and its colour for the painted row, and full words for
// the tip and the accessible text.
struct ReasonLook {
    QString tag;
    QColor colour;
    QString words;
};

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// newly added reason. inYourRepo leaves the switch and gets the "new" look at the end.
ReasonLook reasonLook(InboxReason reason)
{
    switch (reason) {
    case InboxReason::changesRequested:
        return {QStringLiteral("fix"), Palette::danger, QStringLiteral("changes requested")};
    case InboxReason::checksFailed:
        return {QStringLiteral("red"), Palette::danger, QStringLiteral("checks failing")};
    case InboxReason::reviewRequested:
        return {QStringLiteral("rev"), Palette::bright, QStringLiteral("review requested")};
    case InboxReason::readyToMerge:
        return {QStringLiteral("go"), Palette::good, QStringLiteral("ready to merge")};
    case InboxReason::agentPR:
        return {QStringLiteral("ai"), Palette::bright, QStringLiteral("from a mission")};
    case InboxReason::assigned:
        return {QStringLiteral("asg"), Palette::dim, QStringLiteral("assigned")};
    case InboxReason::mentioned:
        return {QStringLiteral("@"), Palette::dim, QStringLiteral("mentioned")};
    case InboxReason::inYourRepo:
        break;
    }
    return {QStringLiteral("new"), Palette::dim, QStringLiteral("new")};
}

// A name of 12 characters or more: its first 6, "…" and its last 4.
QString shortRepoName(const QString& name)
{
    // Short names return here, before the fixed indexes below, which need at least six boundaries
    // to exist.
    if (characterCount(name) < 12)
        return name;
    // Ends of the characters, as offsets into the string. Cutting at grapheme boundaries keeps a
    // surrogate pair or a letter with its combining mark whole, which a cut by QChar count would
    // not.
    QList<qsizetype> bounds;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary())
        bounds << at;
    // bounds[5] is the end of the sixth character, and the fifth bound from the back is where the
    // last four begin. "tidewater-docs" has 14 bounds, so this takes left(6) and mid(10) and gives
    // "tidewa…docs".
    return name.left(bounds[5]) + QStringLiteral("…") + name.mid(bounds[bounds.size() - 5]);
}

QFont headingFont() { return ListHeading::font(); }

// A painted widget whose parts light up under the pointer, one at a time.
class HoveredPart : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Index of the lit part, or -1 for none. The subclass decides what an index means; the footer
    // uses positions in its list of keys.
    int hovered() const { return m_hover; }

    // Lights the part at `index` (none for -1), with the hand over it.
    void hover(int index)
    {
        // Mouse moves arrive in great number, so a repaint is asked for only when the index really
        // changes.
        setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (index != m_hover) {
            m_hover = index;
            update();
        }
    }

    // Once the pointer is outside, no further move comes to clear the light, so it is cleared
    // here.
    void leaveEvent(QEvent*) override
    {
        m_hover = -1;
        update();
    }

private:
    int m_hover = -1;
};

}

// The body's lines, as the rows of its painted list: a heading, a waiting
// item, the row leading to the rest, or the line of a state.
class MenuBarList::Lines : public ListRows {
public:
    // Which fields count depends on the kind: item belongs to a row alone, text to notReady,
    // heading and more, and an empty line needs only its height.
    struct Line {
        enum class Kind { notReady, empty, heading, row, more };
        Kind kind;
        int height = 0;
        QString text; // heading word, not-ready text, more count
        // Set on a heading whose first item comes from a bot, and left unset on the others, which
        // then show no number.
        std::optional<int> botCount;
        InboxItem item;
    };

    QList<Line> lines;
    // Both callbacks are assigned in rebuild. Either may be empty, and a click on its line then
    // does nothing.
    std::function<void(const InboxItem&)> open;
    std::function<void()> more;

    qsizetype count() const override { return lines.size(); }
    // Only items have an identity of their own; headings and state lines answer with an empty key.
    QString key(qsizetype row) const override
    {
        return lines[row].kind == Line::Kind::row ? lines[row].item.id() : QString();
    }
    double height(qsizetype row, double) const override { return lines[row].height; }
    bool clickable(qsizetype row, int) const override
    {
        return lines[row].kind == Line::Kind::row || lines[row].kind == Line::Kind::more;
    }
    void activate(qsizetype row, int) override
    {
        // Copies: the action may rebuild the lines.
        const Line line = lines[row];
        if (line.kind == Line::Kind::row && open)
            open(line.item);
        else if (line.kind == Line::Kind::more && more)
            more();
    }

    // The spoken form of a line. It uses the reason's full words and the unshortened repository
    // name, where paint has room only for a tag and a cut name.
    RowAccess access(qsizetype row, const QDateTime& now) const override
    {
        const Line& line = lines[row];
        switch (line.kind) {
        case Line::Kind::notReady:
            return {line.text, RowAccess::Role::text};
        case Line::Kind::empty:
            return {QStringLiteral("nothing waiting on you"), RowAccess::Role::text};
        case Line::Kind::heading:
            // The heading keeps its own case here; the upper case is applied in paint.
            return {line.botCount ? line.text + u' ' + QString::number(*line.botCount) : line.text,
                RowAccess::Role::heading};
        case Line::Kind::more:
            return {line.text + QStringLiteral(" more in Quillmore"), RowAccess::Role::item};
        case Line::Kind::row:
            break;
        }
        const Conversation& item = line.item.item;
        QStringList parts{condensedTitle(item.title),
            item.repoName() + QStringLiteral(" #") + QString::number(item.number), reasonLook(line.item.reason).words,
            relativeTimeShort(item.updated, now)};
        // An empty title or age would otherwise leave a stray ", " in the joined text.
        parts.removeAll(QString());
        return {parts.join(QStringLiteral(", ")), RowAccess::Role::item};
    }

    // Draws one line inside the frame given by the context. The frame's height is the one rebuild
    // chose for the line, so a change to the vertical spacing here usually needs a matching change
    // there.
    void paint(QPainter& painter, qsizetype row, const RowPaintContext& context) const override
    {
        const Line& line = lines[row];
        const QRect frame = context.rect.toRect();
        switch (line.kind) {
        case Line::Kind::notReady:
            painter.setFont(TypeScale::detail.font());
            painter.setPen(Palette::faint);
            painter.drawText(frame, Qt::AlignCenter, line.text);
            break;
        case Line::Kind::empty: {
            painter.setFont(TypeScale::body.font());
            const QFontMetricsF metrics(painter.font());
            // drawText with a point takes the baseline, not the top. Half of the spare height goes
            // above the text and the ascent leads down to the baseline: in a frame of 34 with a
            // font 16 high and an ascent of 12, the baseline lies 9 + 12 = 21 below the top.
            const double baseline = frame.top() + (frame.height() - metrics.height()) / 2 + metrics.ascent();
            painter.setPen(Palette::good);
            painter.drawText(QPointF(frame.left() + bodySide, baseline), QStringLiteral("✓"));
            painter.setPen(Palette::dim);
            painter.drawText(
                QPointF(frame.left() + bodySide + metrics.horizontalAdvance(QStringLiteral("✓")) + 10, baseline),
                QStringLiteral("nothing waiting on you"));
            break;
        }
        case Line::Kind::heading: {
            const QFont font = headingFont();
            const QFontMetricsF metrics(font);
            // QRect::bottom() is one less than top plus height, hence the + 1. The 4 is the gap
            // under the word, the same 4 that rebuild adds last to a heading's height.
            const double baseline = frame.bottom() + 1 - 4 - metrics.descent();
            const QString word = line.text.toUpper();
            painter.setFont(font);
            painter.setPen(Palette::faint);
            painter.drawText(QPointF(frame.left() + bodySide, baseline), word);
            if (line.botCount) {
                painter.setFont(TypeScale::caption.font(QFont::Medium));
                painter.setPen(Palette::dim);
                // metrics still measures the heading font although the painter has moved on to the
                // caption font. That is what places the number 8 pixels after the end of the word.
                painter.drawText(QPointF(frame.left() + bodySide + metrics.horizontalAdvance(word) + 8, baseline),
                    QString::number(*line.botCount));
            }
            break;
        }
        case Line::Kind::row: {
            const bool hover = context.hovered;
            Surfaces::rowSelection(painter, frame, hover);
            const QFont font = TypeScale::body.font();
            const QFontMetricsF metrics(font);
            painter.setFont(font);
            const double baseline = frame.top() + (frame.height() - metrics.height()) / 2 + metrics.ascent();
            const ReasonLook look = reasonLook(line.item.reason);
            double x = frame.left() + 12;
            // The + 1 makes up for QRect::right() being the last pixel inside the frame. In a
            // frame starting at 0 and 320 wide, right is 319 + 1 - 8 = 312.
            const double right = frame.right() + 1 - 8;
            painter.setPen(look.colour);
            painter.drawText(QPointF(x, baseline), look.tag);
            x += tagWidth;
            painter.setPen(Palette::faint);
            painter.drawText(QPointF(x, baseline),
                metrics.elidedText(shortRepoName(line.item.item.repoName()), Qt::ElideRight, repoWidth));
            x += repoWidth;
            // The age is measured before the title is drawn because it sits against the right edge
            // and the title gets what is left.
            const QString age = relativeTimeShort(line.item.item.updated, context.now);
            const double ageWidth = age.isEmpty() ? 0 : metrics.horizontalAdvance(age);
            painter.drawText(QPointF(right - ageWidth, baseline), age);
            painter.setPen(hover ? Palette::bright : Palette::soft);
            // The title ends 10 pixels short of the age. With right at 312, an age 20 wide and x
            // at 142, it has 312 - 20 - 10 - 142 = 140 pixels. In a very narrow panel the sum
            // turns negative, so it is held at 0.
            painter.drawText(QPointF(x, baseline),
                metrics.elidedText(
                    condensedTitle(line.item.item.title), Qt::ElideRight, std::max(0.0, right - ageWidth - 10 - x)));
            break;
        }
        case Line::Kind::more: {
            painter.setFont(TypeScale::detail.font());
            const QRect inner = frame.adjusted(bodySide, 0, -bodySide, 0);
            painter.setPen(Palette::dim);
            painter.drawText(inner, Qt::AlignVCenter | Qt::AlignLeft, line.text + QStringLiteral(" more in Quillmore"));
            painter.setPen(Palette::faint);
            painter.drawText(inner, Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("→"));
            break;
        }
        }
    }
};

// The body: the lines on the kit's painted list, as tall as they are (the
// panel never scrolls), with the platform's own tip over an item's row.
class MenuBarList::Body : public PaintedList {
public:
    // Keeps a reference to the lines, which the caller owns. The body takes no focus and makes no
    // keyboard selection, so that key presses stay with the panel and its own keyPressEvent.
    Body(Lines& lines, QWidget* parent)
        : PaintedList(parent)
        , m_lines(lines)
    {
        setAccessibleName(QStringLiteral("Menu bar"));
        setFocusPolicy(Qt::NoFocus);
        setKeyboardSelection(false);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setMargins({.left = bodySide, .right = bodySide, .spacing = 1, .bottom = bodyBottom - 1});
        setRows(&m_lines);
    }

    ~Body() override { setRows(nullptr); }

    // Shows the lines as they are now, their ages read at `now`.
    void showLines(const QDateTime& now)
    {
        // The order matters: the time is set before the lines are reloaded, and the height is read
        // only after the reload, when it covers the new lines. Rounding up keeps a fraction of a
        // pixel from cutting off the last line.
        setNow(now);
        reload();
        setFixedHeight(int(std::ceil(contentHeight())));
    }

    // The frame of a line in `to`'s coordinates.
    QRect frameOf(qsizetype line, const QWidget* to) const
    {
        // The row's rectangle is in viewport coordinates. QWidget::mapTo requires `to` to be an
        // ancestor of the viewport, such as the panel itself.
        const QRect frame = rowRect(line).toRect();
        return QRect(viewport()->mapTo(to, frame.topLeft()), frame.size());
    }

protected:
    // Handles tips itself and passes other events on to the painted list. The tip carries the full
    // title, which the row may have condensed or elided.
    bool viewportEvent(QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return PaintedList::viewportEvent(event);
        auto* help = static_cast<QHelpEvent*>(event);
        // The event goes to the viewport, so its position is already in the coordinates the rows
        // are laid out in.
        const std::optional<qsizetype> row = rowAt(help->pos());
        if (row && m_lines.lines[*row].kind == Lines::Line::Kind::row) {
            const InboxItem& item = m_lines.lines[*row].item;
            QToolTip::showText(help->globalPos(),
                item.item.title + QStringLiteral("\n#") + QString::number(item.item.number) + QStringLiteral(" · ")
                    + reasonLook(item.reason).words,
                viewport());
        } else {
            // Over a heading or a state line, a tip left from the row before must go away.
            QToolTip::hideText();
        }
        return true;
    }

private:
    Lines& m_lines;
};

// The footer of four keys, the last pushed to the right edge.
class MenuBarList::Footer : public HoveredPart {
public:
    // The cap and label are only drawn; pressing the real key is handled in
    // MenuBarList::keyPressEvent, so the two have to be changed together. layoutKeys fills in
    // frame, which starts out empty.
    struct Key {
        QString cap;
        QString label;
        std::function<void()> action;
        QRect frame;
    };

    Footer(QList<Key> keys, QWidget* parent)
        : HoveredPart(parent)
        , m_keys(std::move(keys))
    {
        setFixedHeight(40);
        // Without tracking, Qt sends move events only while a button is held, and the keys would
        // not light under a passing pointer.
        setMouseTracking(true);
        followTextSize(this);
    }

    // Finds a key by its exact label, in the footer's coordinates, and gives an empty rectangle
    // for an unknown one. It lays the keys out first, so it also works before the first paint.
    QRect frameOf(const QString& label)
    {
        layoutKeys();
        for (const Key& key : std::as_const(m_keys)) {
            if (key.label == label)
                return key.frame;
        }
        return {};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        layoutKeys();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRectF(0, 0, width(), 1), Palette::rule);
        const QFont capFont = TypeScale::badge.font(QFont::Medium);
        const QFont labelFont = TypeScale::secondary.font();
        for (qsizetype i = 0; i < m_keys.size(); ++i) {
            const Key& key = m_keys[i];
            const bool lit = i == hovered();
            const QRectF face = capFace(key);
            Surfaces::fill(painter, face, 5, Palette::white(0.05));
            painter.setFont(capFont);
            painter.setPen(lit ? Palette::bright : Palette::dim);
            painter.drawText(face, Qt::AlignCenter, key.cap);
            painter.setFont(labelFont);
            painter.setPen(lit ? Palette::bright : Palette::faint);
            // The label starts 7 after the cap and fills the rest of the key's frame. The + 1 is
            // for the integer frame, whose right() is its last pixel: a key at 16 that is 60 wide
            // with a cap of 20 leaves 75 - 36 - 7 + 1 = 33 pixels, which is 60 - 20 - 7.
            painter.drawText(
                QRectF(face.right() + 7, key.frame.top(), key.frame.right() - face.right() - 7 + 1, key.frame.height()),
                Qt::AlignVCenter | Qt::AlignLeft, key.label);
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override { hover(keyAt(event->position().toPoint())); }

    // The place of the release decides which key acts; where the press began is not checked.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const int index = keyAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton && index >= 0) {
            // Copied out of the list, so the running action does not depend on the key's entry
            // staying as it is.
            const std::function<void()> action = m_keys[index].action;
            if (action)
                action();
        }
    }

private:
    // The cap's rectangle, 20 high and centred in the footer. Its width formula must match the one
    // in layoutKeys, or the label would no longer fit the frame reserved for it.
    QRectF capFace(const Key& key) const
    {
        const double width =
            std::max(20.0, QFontMetricsF(TypeScale::badge.font(QFont::Medium)).horizontalAdvance(key.cap) + 10);
        return QRectF(key.frame.left(), (height() - 20) / 2.0, width, 20);
    }

    // Places the keys from the left with 16 between them, using the present width and fonts.
    // Painting, hit testing and frame lookups call it first, so no separate step is needed after a
    // resize or a change of text size.
    void layoutKeys()
    {
        const QFontMetricsF labels(TypeScale::secondary.font());
        int x = 16;
        for (qsizetype i = 0; i < m_keys.size(); ++i) {
            Key& key = m_keys[i];
            const double capWidth =
                std::max(20.0, QFontMetricsF(TypeScale::badge.font(QFont::Medium)).horizontalAdvance(key.cap) + 10);
            const int width = int(std::ceil(capWidth + 7 + labels.horizontalAdvance(key.label)));
            // The last key ends 16 before the right edge. In a footer 400 wide, a key of 70 starts
            // at 400 - 16 - 70 = 314. If the others already reach further, it follows them instead
            // of covering them.
            if (i == m_keys.size() - 1)
                x = std::max(x, this->width() - 16 - width);
            key.frame = QRect(x, 0, width, height());
            x += width + 16;
        }
    }

    int keyAt(QPoint point)
    {
        layoutKeys();
        for (qsizetype i = 0; i < m_keys.size(); ++i) {
            if (m_keys[i].frame.contains(point))
                return int(i);
        }
        return -1;
    }

    QList<Key> m_keys;
};

// The inbox, session and repositories are kept by reference and have to outlive the panel. Of the
// actions, open and showAll may be empty, but bringWindow, search, refresh and quit are called
// without a check, and an empty std::function throws when called.
MenuBarList::MenuBarList(Inbox& inbox, Session& session, Repositories& repositories, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_inbox(inbox)
    , m_session(session)
    , m_repositories(repositories)
    , m_actions(std::move(actions))
    , m_now([] { return QDateTime::currentDateTime(); })
    , m_spinner(new Spinner)
    , m_rows(std::make_unique<Lines>())
{
    setFocusPolicy(Qt::StrongFocus);
    m_spinner->setFont(TypeScale::caption.font());
    QPalette spinnerColours = m_spinner->palette();
    spinnerColours.setColor(QPalette::WindowText, Palette::faint);
    m_spinner->setPalette(spinnerColours);
    m_header = new ListHeader({QStringLiteral("Inbox")}, m_spinner);
    // The body takes a reference to the lines, which exist by now because the initializer list
    // created them.
    m_body = new Body(*m_rows, this);
    m_footer = new Footer({{QStringLiteral("↵"), QStringLiteral("open"), [this] { m_actions.bringWindow(); }, {}},
                              {QStringLiteral("⌕"), QStringLiteral("search"), [this] { m_actions.search(); }, {}},
                              {QStringLiteral("r"), QStringLiteral("refresh"), [this] { m_actions.refresh(); }, {}},
                              {QStringLiteral("Ctrl+Q"), QStringLiteral("quit"), [this] { m_actions.quit(); }, {}}},
        this);

    auto* column = bareColumn(this, 0);
    auto* headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(Spacing::base, 0, Spacing::base, 0);
    headerRow->addWidget(m_header);
    column->addLayout(headerRow);
    column->addWidget(m_body);
    // Takes up spare height, so the footer stays at the bottom when the panel is taller than its
    // lines.
    column->addStretch(1);
    column->addWidget(m_footer);

    bind(this, m_inbox.changes(), Inbox::Change::everywhereLoaded | Inbox::Change::senders, [this] { rebuild(); });
    connect(&m_session, &Session::meChanged, this, &MenuBarList::rebuild);
    // Refreshing touches the spinner alone; the lines do not depend on it.
    bind(this, m_repositories.changes(), Repositories::Change::refreshing,
        [this] { m_spinner->setVisible(m_repositories.refreshing()); });
    // The lines' heights follow the text size.
    connect(&TextSize::shared(), &TextSize::indexChanged, this, &MenuBarList::rebuild);
}

// Defined here because destroying the unique_ptr needs the full definition of Lines, which the
// header only declares.
MenuBarList::~MenuBarList() = default;

// Keeps the order given. Headings are made by comparing neighbours, so items of one group have to
// stand together.
void MenuBarList::setItems(const QList<InboxItem>& items)
{
    m_items = items;
    rebuild();
}

// The function must be callable, since rebuild calls it at once and again on later rebuilds.
void MenuBarList::setNow(std::function<QDateTime()> now)
{
    m_now = std::move(now);
    rebuild();
}

void MenuBarList::rebuild()
{
    const Senders& senders = m_inbox.senders();
    const bool loaded = m_inbox.everywhereLoaded();
    int people = 0;
    int bots = 0;
    // Counts all the items, not just those that fit, so the header's numbers do not depend on
    // maxRows.
    for (const InboxItem& item : std::as_const(m_items))
        ++(isBotLogin(item.item.author, senders) ? bots : people);

    ListHeader::Content content;
    content.title = QStringLiteral("Inbox");
    // No number while loading, since a count of a partial list would look final.
    content.count = loaded ? std::optional<int>(people) : std::nullopt;
    content.word = loaded ? QStringLiteral("waiting") : QStringLiteral("loading");
    if (bots > 0)
        content.note = QString::number(bots) + (bots == 1 ? QStringLiteral(" bot") : QStringLiteral(" bots"));
    content.highlight = people > 0;
    m_headerContent = content;
    m_header->setContent(content);

    using Line = Lines::Line;
    QList<Line> lines;
    // The clock is read once, so groups, ages and the body agree on the time even if midnight
    // passes during the rebuild.
    const QDateTime now = m_now();
    const QFontMetricsF heading(headingFont());
    // Tested before the empty case: an empty list that has not finished loading must not claim
    // that nothing is waiting. A missing user is named as the cause ahead of unfinished loading.
    if (!loaded || !m_session.me()) {
        lines.append({Line::Kind::notReady, int(std::ceil(QFontMetricsF(TypeScale::detail.font()).height())) + 36,
            m_session.me() ? QStringLiteral("checking what's waiting…") : QStringLiteral("connecting to GitHub…")});
    } else if (m_items.isEmpty()) {
        lines.append({Line::Kind::empty, 34});
    } else {
        // The template argument is needed because maxRows is an int and size() a qsizetype, from
        // which std::min cannot deduce one type.
        const qsizetype shown = std::min<qsizetype>(maxRows, m_items.size());
        int shownBots = 0;
        // Bots among the visible rows only, for the heading above them. With 10 items from people
        // followed by 5 from bots, the header notes 5 bots, the heading says 2 and the last line
        // counts 3 more.
        for (qsizetype i = 0; i < shown; ++i)
            shownBots += isBotLogin(m_items[i].item.author, senders) ? 1 : 0;
        QString previous;
        for (qsizetype i = 0; i < shown; ++i) {
            const InboxItem& item = m_items[i];
            const bool bot = isBotLogin(item.item.author, senders);
            const QString group = inboxGroupName(item.item, now, true, senders);
            if (i == 0 || group != previous) {
                // Font height plus the space above, 4 for the first heading and 12 for later ones,
                // plus 4 below. A font 14 high gives 22 and then 30.
                Line line{Line::Kind::heading, int(std::ceil(heading.height())) + (i == 0 ? 4 : 12) + 4, group};
                if (bot)
                    line.botCount = shownBots;
                lines.append(line);
            }
            previous = group;
            Line row{Line::Kind::row, rowHeight};
            row.item = item;
            lines.append(row);
        }
        if (m_items.size() > maxRows)
            lines.append({Line::Kind::more, rowHeight, QString::number(m_items.size() - maxRows)});
    }
    m_rows->lines = lines;
    m_rows->open = m_actions.open;
    m_rows->more = m_actions.showAll;
    m_body->showLines(now);
    // The body's fixed height may have changed, so the surrounding layout has to ask for the size
    // again.
    updateGeometry();
}

// Follows the same choices as Lines::paint but builds its text separately, so new wording has to
// go into both. Eliding to the column width is not reflected, and an empty age leaves a space at
// the end.
QStringList MenuBarList::shownLines() const
{
    QStringList shown;
    for (const Lines::Line& line : m_rows->lines) {
        switch (line.kind) {
        case Lines::Line::Kind::notReady:
            shown << line.text;
            break;
        case Lines::Line::Kind::empty:
            shown << QStringLiteral("✓ nothing waiting on you");
            break;
        case Lines::Line::Kind::heading:
            shown << line.text.toUpper() + (line.botCount ? u' ' + QString::number(*line.botCount) : QString());
            break;
        case Lines::Line::Kind::row:
            shown << QStringList{reasonLook(line.item.reason).tag, shortRepoName(line.item.item.repoName()),
                condensedTitle(line.item.item.title), relativeTimeShort(line.item.item.updated, m_body->now())}
                         .join(u' ');
            break;
        case Lines::Line::Kind::more:
            shown << line.text + QStringLiteral(" more in Quillmore →");
            break;
        }
    }
    return shown;
}

// Here index counts items only, passing over headings. In heading, row, row, heading, row, index 2
// is the line at position 4. An index without an item gives an empty rectangle.
QRect MenuBarList::rowFrame(int index) const
{
    int row = 0;
    for (qsizetype at = 0; at < m_rows->lines.size(); ++at) {
        // The kind is tested first, so the counter advances on item rows alone.
        if (m_rows->lines[at].kind == Lines::Line::Kind::row && row++ == index)
            return m_body->frameOf(at, this);
    }
    return {};
}

QRect MenuBarList::moreFrame() const
{
    for (qsizetype at = 0; at < m_rows->lines.size(); ++at) {
        if (m_rows->lines[at].kind == Lines::Line::Kind::more)
            return m_body->frameOf(at, this);
    }
    return {};
}

// For an unknown label the result has no size, though its corner is still mapped to the footer's
// origin.
QRect MenuBarList::keyFrame(const QString& label) const
{
    const QRect frame = m_footer->frameOf(label);
    return QRect(m_footer->mapTo(this, frame.topLeft()), frame.size());
}

void MenuBarList::keyPressEvent(QKeyEvent* event)
{
    // The keypad's Enter carries KeypadModifier, which would otherwise fail the comparison with
    // NoModifier.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        m_actions.bringWindow();
    } else if (event->key() == Qt::Key_R && mods == Qt::NoModifier) {
        m_actions.refresh();
    } else if (event->key() == Qt::Key_Q && mods == Qt::ControlModifier) {
        m_actions.quit();
    } else {
        // The base class ignores the event, which lets it travel on to the parent widget.
        QWidget::keyPressEvent(event);
    }
}
