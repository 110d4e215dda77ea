/*
 * Builds the notifications dropdown: a header with the unread count and filter, the list of
 * threads or an empty state, and a footer. Nothing is updated in place: a change in the
 * notifications or the filter schedules a refresh, which deletes the contents and builds them
 * again from the current list. Requests that come before that refresh runs are merged into one.
 * Actions that leave the panel go through closeThen(), which closes the dropdown first and so must
 * not rely on the panel afterwards.
 */
#include "ui/desktop/notifications_panel.h"

#include "desktop/notification_listing.h"
#include "inbox/notifications.h"
#include "records/relative_time.h"
#include "model/model_clock.h"
#include "opening/opener.h"
#include "model/overlays.h"
#include "model/showcase.h"
#include "ui/kit/bare_scroll_area.h"
#include "ui/kit/fonts.h"
#include "ui/kit/hairline.h"
#include "ui/kit/icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/layout_clearing.h"
#include "ui/kit/list_heading.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_block.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Header, list, empty state and footer are all fixed to this width. The text column follows from
// it: 420 less 10 for the list's insets, 14, 22, 8 and 30 for three gaps leaves 336, less rowPadX
// twice.
constexpr int panelWidth = 420;
constexpr int headerHeight = 40;
constexpr int footerHeight = 36;
constexpr int sideInset = Spacing::wide;
constexpr int listInset = 5;
constexpr int rowSpacing = 2;
// A taller list scrolls inside this height, and a shorter one makes the panel shorter.
constexpr int listMaxHeight = 290;
constexpr int rowPadX = Spacing::snug;
constexpr int rowPadY = 5;
constexpr int rowGap = 10;
constexpr int glyphWidth = 14;
constexpr int markWidth = 22;
constexpr int leastSpace = 8;
// The text column takes what the row's fixed parts leave.
constexpr int textWidth = panelWidth - 2 * listInset - 2 * rowPadX - glyphWidth - markWidth - leastSpace - 3 * rowGap;

// The tones sit one step away from the palette's names: mid becomes Palette::dim, and dim becomes
// Palette::faint. With no default case, a compiler that checks switches can point out a tone added
// later.
QColor colourOf(NotificationListing::Tone tone)
{
    switch (tone) {
    case NotificationListing::Tone::bright:
        return Palette::bright;
    case NotificationListing::Tone::mid:
        return Palette::dim;
    case NotificationListing::Tone::warning:
        return Palette::danger;
    case NotificationListing::Tone::dim:
        break;
    }
    return Palette::faint;
}

QWidget* rule() { return new Hairline(Palette::white(0.06)); }

// A text button of the header's filter: bright and underlined while in effect.
PlainButton* filterButton(const QString& text, bool on, std::function<void()> action)
{
    const QColor colour = on ? Palette::bright : Palette::faint;
    // The button is given its size and its drawing as two functions. Both measure with the same
    // font, so the text fits the size that is reported.
    auto* button = new PlainButton(
        [text] {
            const QFontMetricsF metrics(TypeScale::secondary.font());
            // Rounded up so that a fraction of a point doesn't clip the last letter, with 3 more
            // below for the underline.
            return QSize(int(std::ceil(metrics.horizontalAdvance(text))), int(std::ceil(metrics.height())) + 3);
        },
        [text, on, colour](QPainter& painter, const QRectF& rect) {
            const QFont font = TypeScale::secondary.font();
            const QFontMetricsF metrics(font);
            painter.setFont(font);
            painter.setPen(colour);
            // drawText() with a point takes the baseline, hence the ascent. The underline lies 2
            // below that baseline and is 1 thick.
            painter.drawText(QPointF(rect.left(), rect.top() + metrics.ascent()), text);
            if (on)
                painter.fillRect(QRectF(rect.left(), rect.top() + metrics.ascent() + 2, rect.width(), 1),
                    Palette::faded(Palette::bright, 0.6));
        },
        std::move(action));
    button->setObjectName(QStringLiteral("filter.") + text);
    button->setAccessibleName(text);
    button->setSelected(on);
    return button;
}

// The read mark of an unread row: a bright dot, or under the pointer the
// check that marks the thread read.
class ReadMark final : public QWidget {
public:
    // The mark lies over the row as a widget with its own button, so a click on the check marks
    // the thread read and doesn't open it.
    ReadMark(std::function<void()> markRead, QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(markWidth, markWidth);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_check = new PlainButton([] { return QSize(markWidth, markWidth); },
            [](QPainter& painter, const QRectF& rect) {
                Surfaces::fill(painter, rect, 5, Palette::white(0.06));
                Icons::paint(painter, rect, QStringLiteral("checkmark"), 10, Palette::dim, QFont::Bold);
            },
            std::move(markRead), this);
        m_check->setObjectName(QStringLiteral("markRead"));
        attachTip(m_check, QStringLiteral("Mark read"), std::nullopt, true);
        layout->addWidget(m_check);
        // Starts with the dot; the row reports when the pointer comes and goes.
        setHovered(false);
    }

    void setHovered(bool hovered)
    {
        // The flag and the check's visibility change together, so the dot and the check never show
        // at the same time.
        m_hovered = hovered;
        m_check->setVisible(hovered);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_hovered)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::bright);
        // A dot 6 across in the middle: with a width of 22 it runs from 8 to 14.
        painter.drawEllipse(QRectF(width() / 2.0 - 3, height() / 2.0 - 3, 6, 6));
    }

private:
    PlainButton* m_check;
    bool m_hovered = false;
};

}

// Connects before the first refresh, which runs directly so that the panel has its contents and
// size as soon as it is made.
NotificationsPanel::NotificationsPanel(
    Notifications& notifications, Opener& opener, Overlays& overlays, ModelClock& clock, QWidget* parent)
    : QWidget(parent)
    , m_notifications(notifications)
    , m_opener(opener)
    , m_overlays(overlays)
    , m_clock(clock)
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("notificationsPanel"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The panel always takes its layout's size, so it grows and shrinks with each rebuild without
    // any resizing code.
    m_column->setSizeConstraint(QLayout::SetFixedSize);
    connect(&notifications, &Notifications::notificationsChanged, this, &NotificationsPanel::scheduleRefresh);
    refresh();
    followTextSize(this);
}

// Queues one rebuild for the event loop. Several changes in a row cost a single rebuild, and a
// button whose click asked for it isn't removed while its own handler is still running.
void NotificationsPanel::scheduleRefresh()
{
    if (m_refreshDue)
        return;
    m_refreshDue = true;
    QMetaObject::invokeMethod(this, &NotificationsPanel::refresh, Qt::QueuedConnection);
}

void NotificationsPanel::refresh()
{
    // Cleared before the work, so a change that arrives during the rebuild can queue another one.
    m_refreshDue = false;
    deleteLayoutItems(m_column);
    const QList<GHNotification>& all = m_notifications.notifications();
    // Counted over all the notifications and not just those shown, so the header and footer say
    // the same under either filter.
    const qsizetype unread = NotificationListing::unread(all).size();
    const QList<GHNotification> shown = NotificationListing::shown(all, m_showAll);
    m_column->addWidget(makeHeader(unread));
    m_column->addWidget(rule());
    // The empty state depends on the filtered list, so it also appears when read threads exist but
    // the filter hides them.
    m_column->addWidget(shown.isEmpty() ? makeEmptyState() : makeList(shown));
    m_column->addWidget(rule());
    m_column->addWidget(makeFooter(unread));
}

QWidget* NotificationsPanel::makeHeader(qsizetype unread)
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("header"));
    header->setFixedSize(panelWidth, headerHeight);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(sideInset, 0, sideInset, 0);
    row->setSpacing(Spacing::roomy);
    row->addWidget(new KitLabel(QStringLiteral("Notifications"), ListHeading::style(Palette::faint)));
    auto* count = unread > 0 ? new KitLabel(QString::number(unread) + QStringLiteral(" unread"),
                      {.size = TypeScale::caption.size, .weight = QFont::Medium, .colour = Palette::bright})
                             : new KitLabel(QStringLiteral("all read"),
                                 {.size = TypeScale::caption.size, .weight = QFont::Medium, .colour = Palette::dim});
    count->setObjectName(QStringLiteral("count"));
    row->addWidget(count);
    row->addSpacing(leastSpace - 10);
    row->addStretch(1);
    // With nothing unread the filter buttons are left out, but m_showAll keeps its value and goes
    // on deciding what is listed.
    if (unread > 0) {
        auto* filters = new QHBoxLayout;
        filters->setSpacing(Spacing::loose);
        filters->addWidget(filterButton(QStringLiteral("unread"), !m_showAll, [this] { setShowAll(false); }));
        filters->addWidget(filterButton(QStringLiteral("all"), m_showAll, [this] { setShowAll(true); }));
        row->addLayout(filters);
    }
    return header;
}

// Rows are stacked in the order they are given; the sorting and filtering have been done by then.
QWidget* NotificationsPanel::makeList(const QList<GHNotification>& threads)
{
    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("rows"));
    auto* stack = new QVBoxLayout(rows);
    stack->setContentsMargins(listInset, listInset, listInset, listInset);
    stack->setSpacing(rowSpacing);
    for (const GHNotification& thread : threads)
        stack->addWidget(makeRow(thread));
    rows->setFixedWidth(panelWidth);
    const int contentHeight = stack->sizeHint().height();

    QScrollArea* scroll = bareScrollArea();
    scroll->setObjectName(QStringLiteral("list"));
    scroll->setWidget(rows);
    // The height follows the rows between 1 and the maximum: rows of 120 give 120, and rows of 500
    // give 290 with scrolling.
    scroll->setFixedSize(panelWidth, std::clamp(contentHeight, 1, listMaxHeight));
    return scroll;
}

// Lays out one thread as glyph, text and read mark, all aligned to the top so that a title of two
// lines doesn't shift the marks. The thread is copied into the handlers, because the list it came
// from can change before a click.
QWidget* NotificationsPanel::makeRow(const GHNotification& thread)
{
    auto* row = new PlainButton(rowGap);
    row->setObjectName(QStringLiteral("thread.") + thread.id);
    row->setCursor(Qt::PointingHandCursor);
    row->row()->setContentsMargins(rowPadX, rowPadY, rowPadX, rowPadY);
    row->setBackground([](QPainter& painter, const QRectF& rect, bool hover) {
        if (hover)
            Surfaces::fill(painter, rect, 6, Palette::white(0.05));
    });

    const NotificationListing::Glyph glyph = NotificationListing::glyph(thread);
    auto* mark = new KitLabel(glyph.text, {.size = TypeScale::caption.size, .colour = colourOf(glyph.tone)});
    mark->setAlignment(Qt::AlignCenter);
    mark->setFixedSize(glyphWidth, 18);
    row->add(mark);
    row->row()->setAlignment(mark, Qt::AlignTop);

    auto* text = new QWidget;
    text->setFixedWidth(textWidth);
    auto* lines = new QVBoxLayout(text);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(Spacing::tight);
    // The wrap width is the fixed column width, and a title that needs more than two lines is cut
    // there. Unread titles are brighter than read ones.
    auto* title = new TextBlock(thread.subject.title,
        {.font = TypeScale::body.font(), .colour = thread.unread ? Palette::bright : Palette::dim, .maxLines = 2});
    title->setObjectName(QStringLiteral("title"));
    title->setWrapWidth(textWidth);
    lines->addWidget(title);
    auto* meta = new QHBoxLayout;
    meta->setSpacing(0);
    meta->addWidget(new KitLabel(thread.repository.name, {.size = TypeScale::caption.size, .colour = Palette::dim}));
    // Not each thread has a number; without one, the repository name is followed directly by the
    // reason.
    if (const std::optional<qint64> number = thread.number())
        meta->addWidget(new KitLabel(QStringLiteral(" #") + QString::number(*number),
            {.size = TypeScale::caption.size, .colour = Palette::faint}));
    // The age is worked out once, when the row is built, and stays as it is until the next
    // rebuild. This label takes the spare width and is the one that elides.
    const QString after = QStringLiteral(" · ") + NotificationListing::reasonText(thread.reason) + QStringLiteral(" · ")
        + relativeTimeShort(thread.updatedAt, m_clock.now());
    meta->addWidget(
        new KitLabel(after, {.size = TypeScale::caption.size, .colour = Palette::faint, .elide = Qt::ElideRight}), 1);
    lines->addLayout(meta);
    row->add(text);
    row->row()->setAlignment(text, Qt::AlignTop);
    row->addStretch(leastSpace);

    // Read rows get the holder too, just empty, so the columns line up in all the rows.
    auto* markHolder = new QWidget;
    markHolder->setFixedWidth(markWidth);
    if (thread.unread) {
        // The handler belongs to a widget and may outlast the notifications object, so it checks a
        // guarded pointer first.
        QPointer<Notifications> notifications(&m_notifications);
        auto* readMark = new ReadMark(
            [notifications, thread] {
                if (notifications)
                    notifications->markRead(thread);
            },
            markHolder);
        readMark->move(0, 0);
        // The whole row counts as the hover area, so the check appears before the pointer reaches
        // the mark.
        connect(row, &PlainButton::hoverChanged, readMark, &ReadMark::setHovered);
    }
    markHolder->setFixedHeight(markWidth);
    row->row()->addWidget(markHolder, 0, Qt::AlignTop);

    connect(row, &QAbstractButton::clicked, this, [this, thread] {
        // Takes the pointer out of the panel before closing, so the action passed on captures the
        // opener and not this.
        Opener* opener = &m_opener;
        closeThen([opener, thread] { opener->openNotification(thread); });
    });
    return row;
}

QWidget* NotificationsPanel::makeEmptyState()
{
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("empty"));
    empty->setFixedWidth(panelWidth);
    auto* lines = new QVBoxLayout(empty);
    lines->setContentsMargins(0, 28, 0, 28);
    lines->setSpacing(Spacing::snug);
    // A small table of the three lines, from top to bottom, so that one loop can style and centre
    // them alike.
    const struct {
        QString text;
        double size;
        QColor colour;
    } parts[] = {
        {QStringLiteral("✓"), TypeScale::large.size, Palette::good},
        {QStringLiteral("All caught up."), TypeScale::primary.size, Palette::bright},
        {QStringLiteral("Reviews, mentions and failed runs show up here."), TypeScale::secondary.size, Palette::faint},
    };
    for (const auto& part : parts) {
        auto* label = new KitLabel(part.text, {.size = part.size, .colour = part.colour});
        label->setAlignment(Qt::AlignHCenter);
        lines->addWidget(label);
    }
    return empty;
}

QWidget* NotificationsPanel::makeFooter(qsizetype unread)
{
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("footer"));
    footer->setFixedSize(panelWidth, footerHeight);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(sideInset, 0, sideInset, 0);
    // Without unread threads only the link remains; the stretch keeps it at the right edge in both
    // cases.
    if (unread > 0) {
        PlainButton* markAll =
            plainTextButton(QStringLiteral("mark all read"), Palette::dim, TypeScale::secondary.size);
        markAll->setObjectName(QStringLiteral("markAllRead"));
        // Connected straight to the notifications object: the dropdown stays open and is rebuilt
        // when the change signal comes.
        connect(markAll, &QAbstractButton::clicked, &m_notifications, &Notifications::markAllRead);
        row->addWidget(markAll);
    }
    row->addStretch(1);
    PlainButton* onGitHub = plainTextButton(QStringLiteral("all on github ↗"), Palette::dim, TypeScale::secondary.size);
    onGitHub->setObjectName(QStringLiteral("onGitHub"));
    connect(onGitHub, &QAbstractButton::clicked, this,
        [this] { closeThen([] { openExternal(QStringLiteral("https://github.com/notifications")); }); });
    row->addWidget(onGitHub);
    return footer;
}

// Reached from the filter buttons, which the rebuild replaces, so it schedules the refresh and
// doesn't run it at once.
void NotificationsPanel::setShowAll(bool value)
{
    m_showAll = value;
    scheduleRefresh();
}

void NotificationsPanel::closeThen(const std::function<void()>& action)
{
    // The action is copied to the stack and no member is used after the dropdown is closed, so it
    // can still run if closing destroys the panel. Keep anything that needs the panel above that
    // call.
    const std::function<void()> then = action;
    m_overlays.setDropdown(nullptr);
    then();
}
