/*
 * Paints and drives a panel that checks a set of pull requests, lets the user pick among them, and
 * approves and merges the picked ones. The work and the row data belong to m_run; the panel asks
 * it for its phase (checking, idle, running, done) whenever it needs a text, size or button, and
 * stores little besides the scroll offset. There are no child buttons: the same frame functions
 * serve painting, mouse hits and accessibility. Showing the panel for the first time starts the
 * checks, and each rowsChanged signal then resizes and repaints it.
 */
#include "ui/bulk/bulk_merge_panel.h"

#include "bulk/bulk_merge.h"
#include "pulls/diff/condensed_title.h"
#include "maker/github_status.h"
#include "ui/kit/fonts.h"
#include "ui/kit/grain.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/tip_region.h"
#include "ui/kit/type_scale.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The layout is computed from these constants rather than by Qt layouts. Painting and hit testing
// both use them, so a size changed here moves both together.
constexpr double bulkPanelWidth = 640;
constexpr double padX = Spacing::broad;
constexpr double headerTop = 16;
constexpr double commandHeight = 22;
constexpr double headerGap = 6;
constexpr double summaryHeight = 18;
constexpr double headerBottom = 14;
constexpr double actionsLineHeight = 20;
constexpr double listPad = Spacing::base;
constexpr double groupHeight = 28;
constexpr double bulkRowHeight = 30;
constexpr double maxListHeight = 440;
constexpr double footerHeight = 56;
constexpr double buttonHeight = 28;
constexpr double buttonPad = Spacing::loose;
constexpr double tickColumn = 14;
constexpr double numberColumn = 48;
constexpr double columnGap = 8;
constexpr double statusGap = 10;
constexpr int tickMs = 80;

QFont trackedFont(double size)
{
    QFont font = monoFont(size, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    return font;
}

struct StatusText {
    QString text;
    QColor colour;
    bool spinner = false;
};

// Gives the words, colour and spinner for a row's status, shared by painting and the accessible
// text. A checked row that isn't ready shows its verdict's reason, which must be set because it is
// dereferenced here. Failed leaves the switch for the last return.
StatusText statusOf(const BulkMergeRun::Row& row)
{
    using Status = BulkMergeRun::Row::Status;
    switch (row.status) {
    case Status::checking:
        return {QStringLiteral("checking…"), Palette::faint};
    case Status::checked:
        return row.verdict.isReady() ? StatusText{QStringLiteral("ready"), Palette::good}
                                     : StatusText{*row.verdict.reason, Palette::faint};
    case Status::approving:
        return {QStringLiteral("approving"), Palette::dim, true};
    case Status::merging:
        return {QStringLiteral("merging"), Palette::dim, true};
    case Status::merged:
        return {QStringLiteral("✓ merged"), Palette::good};
    case Status::failed:
        break;
    }
    return {QStringLiteral("✕ ") + row.failure, Palette::danger};
}

// Keeps what follows the last slash, so "acme/tools" becomes "tools"; a name without a slash stays
// whole. Use it for display only, as grouping compares the full name.
QString shortRepo(const QString& repo) { return repo.section(u'/', -1); }

}

BulkMergePanel::BulkMergePanel(Session& session, Repositories& repositories, Overlays& overlays, BulkMerge& bulkMerge,
    PullActions& pullActions, ModelClock& clock, const GitHubStatus& status, QList<Conversation> items, QWidget* parent)
    : QWidget(parent)
    , m_bulkMerge(bulkMerge)
    , m_status(status)
    , m_run(session, repositories, overlays, bulkMerge, pullActions, clock, status, std::move(items))
    , m_tips(new TipRegion(this))
{
    setObjectName(QStringLiteral("bulkMergePanel"));
    setAccessibleName(QStringLiteral("Dependency updates"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setFixedWidth(int(bulkPanelWidth));
    m_ticker.setInterval(tickMs);
    connect(&m_ticker, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    // The row texts, the phase and the number of lines may all have changed, so the height and the
    // ticker are brought up to date before the repaint, and rowsChanged() is called last.
    connect(&m_run, &BulkMergeRun::rowsChanged, this, [this] {
        setFixedHeight(sizeHint().height());
        followBusy();
        update();
        rowsChanged();
    });
    // A status change can add or remove the warning line in the header, which shifts the list and
    // footer by 20, so the fixed height has to be set again.
    connect(&status, &GitHubStatus::changed, this, [this] {
        setFixedHeight(sizeHint().height());
        update();
    });
    setFixedHeight(sizeHint().height());
    followTextSize(this);
    Grain::follow(this);
}

// Runs the repaint timer only while a spinner is on show. It starts the timer only when idle,
// because starting an active QTimer resets its interval and frequent row changes would then hold
// the spinner back.
void BulkMergePanel::followBusy()
{
    const bool busy = m_run.isChecking() || m_run.running();
    if (busy && !m_ticker.isActive())
        m_ticker.start();
    else if (!busy)
        m_ticker.stop();
}

void BulkMergePanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setFocus();
    // The checks start once per panel. Showing it again after hiding only takes the focus back,
    // which the keys in keyPressEvent() need.
    if (m_checked)
        return;
    m_checked = true;
    followBusy();
    m_run.checkAll();
}

// Done is tested first, then checking, and the ready count covers the rest, including a running
// merge. With 5 rows the text goes from "checking 5…" through "4 of 5 ready to merge" to, say,
// "merged 3 · 1 didn't".
QString BulkMergePanel::summary() const
{
    const qsizetype total = m_run.rows().size();
    if (m_run.done()) {
        qsizetype merged = 0;
        qsizetype failed = 0;
        for (const BulkMergeRun::Row& row : m_run.rows()) {
            // Merged and failed are counted separately, so a row that was never picked appears in
            // neither number.
            merged += row.status == BulkMergeRun::Row::Status::merged ? 1 : 0;
            failed += row.status == BulkMergeRun::Row::Status::failed ? 1 : 0;
        }
        QString text = QStringLiteral("merged ") + QString::number(merged);
        if (failed > 0)
            text += QStringLiteral(" · ") + QString::number(failed) + QStringLiteral(" didn't");
        return text;
    }
    if (m_run.isChecking())
        return QStringLiteral("checking ") + QString::number(total) + u'…';
    return QString::number(m_run.readyCount()) + QStringLiteral(" of ") + QString::number(total)
        + QStringLiteral(" ready to merge");
}

// Whether this has a value also decides the header's height, so the line is left out of drawing
// and layout by the same test.
std::optional<QString> BulkMergePanel::actionsLine() const
{
    if (m_run.done())
        return std::nullopt;
    const std::optional<QString> note = m_status.actionsNote();
    return note ? std::optional(*note + QStringLiteral(", so checks may not have started.")) : std::nullopt;
}

// The button's width is measured from this text, so a new count also moves the close button to its
// left.
QString BulkMergePanel::approveLabel() const
{
    if (m_run.running())
        return QStringLiteral("Merging…");
    if (const int picked = m_run.pickedCount(); picked > 0)
        return QStringLiteral("Approve and merge ") + QString::number(picked) + QStringLiteral(" →");
    return QStringLiteral("Approve and merge");
}

// The one condition for merging, used by the mouse, the keyboard, the accessible action and the
// button's fading. Checks must have finished, even when rows are already picked.
bool BulkMergePanel::approveEnabled() const
{
    return m_run.pickedCount() > 0 && !m_run.running() && !m_run.isChecking();
}

QString BulkMergePanel::closeLabel() const { return m_run.done() ? QStringLiteral("close") : QStringLiteral("cancel"); }

QString BulkMergePanel::note() const
{
    return m_run.done() ? QStringLiteral("the inbox is refreshing")
                        : QStringLiteral("approve, then merge, one at a time");
}

void BulkMergePanel::close()
{
    // Escape, click and accessible press all end here, so this test alone keeps the panel open
    // during a merge.
    if (m_run.running())
        return;
    // Closing means clearing the items in BulkMerge; the panel doesn't hide or delete itself. When
    // they are already cleared, nothing is set again.
    if (m_bulkMerge.items())
        m_bulkMerge.setItems(std::nullopt);
}

void BulkMergePanel::approve()
{
    if (approveEnabled())
        m_run.run();
}

// Flattens the groups into the order they are drawn in. Each row line carries its index into
// rows(), not its position on screen: with repos a, b and rows from a, b, a the lines are group a,
// row 0, row 2, group b, row 1.
QList<BulkMergePanel::Line> BulkMergePanel::lines() const
{
    QList<Line> shown;
    for (const QString& repo : m_run.repos()) {
        shown << Line{Line::Kind::group, repo};
        for (qsizetype i = 0; i < m_run.rows().size(); ++i) {
            if (m_run.rows()[i].item.repo == repo)
                shown << Line{Line::Kind::row, repo, i};
        }
    }
    return shown;
}

// Adds up to 76 without the warning line (16 + 22 + 6 + 18 + 14) and 96 with it.
double BulkMergePanel::headerHeight() const
{
    return headerTop + commandHeight + headerGap + summaryHeight + (actionsLine() ? actionsLineHeight : 0)
        + headerBottom;
}

// The extra 1 is the hairline under the header; footerTop() leaves the same for the line above the
// footer.
double BulkMergePanel::listTop() const { return headerHeight() + 1; }

double BulkMergePanel::contentHeight() const
{
    double height = 2 * listPad;
    for (const Line& line : lines())
        height += line.kind == Line::Kind::group ? groupHeight : bulkRowHeight;
    return height;
}

// The list grows with its lines up to 440 and scrolls beyond that. Two groups with 16 rows need 56
// + 480 plus the padding, so they are already capped.
double BulkMergePanel::listHeight() const { return std::min(contentHeight(), maxListHeight); }

double BulkMergePanel::footerTop() const { return listTop() + listHeight() + 1; }

QSize BulkMergePanel::sizeHint() const
{
    return QSize(int(bulkPanelWidth), int(std::ceil(footerTop() + footerHeight)));
}

// Walks the lines from the top, adding up heights, until it meets the row. The result has the
// scroll offset in it and may lie outside the visible list, so callers have to test against the
// list area themselves. An unknown index gives an empty rectangle.
QRectF BulkMergePanel::rowFrame(qsizetype index) const
{
    double y = listTop() + listPad - m_scroll;
    for (const Line& line : lines()) {
        const double height = line.kind == Line::Kind::group ? groupHeight : bulkRowHeight;
        if (line.kind == Line::Kind::row && line.row == index)
            return QRectF(padX, y, bulkPanelWidth - 2 * padX, height);
        y += height;
    }
    return {};
}

QRectF BulkMergePanel::approveFrame() const
{
    // An empty frame stands for a button that isn't there: it contains no point, and paintFooter()
    // skips it. closeFrame() uses the same convention while a merge is running.
    if (m_run.done())
        return {};
    const QFontMetricsF metrics(TypeScale::body.font(QFont::Medium));
    const QFontMetricsF chip(TypeScale::badge.font());
    // The parts are padding, label, a gap of 6, the key hint and padding again. paintFooter()
    // places the texts with the same numbers, so change both together.
    const double width =
        metrics.horizontalAdvance(approveLabel()) + 6 + chip.horizontalAdvance(QStringLiteral("Ctrl↵")) + 2 * buttonPad;
    return QRectF(bulkPanelWidth - padX - width, footerTop() + (footerHeight - buttonHeight) / 2, width, buttonHeight);
}

QRectF BulkMergePanel::closeFrame() const
{
    if (m_run.running())
        return {};
    const QFontMetricsF metrics(TypeScale::body.font());
    const double width = metrics.horizontalAdvance(closeLabel()) + 2 * buttonPad;
    // The close button sits 8 to the left of the approve button, or takes the right edge once the
    // run is done and the approve button is gone.
    const double right = m_run.done() ? bulkPanelWidth - padX : approveFrame().left() - 8;
    return QRectF(right - width, footerTop() + (footerHeight - buttonHeight) / 2, width, buttonHeight);
}

void BulkMergePanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Return and keypad Enter are separate keys in Qt, so both are accepted, but only with Ctrl
    // held. Other keys go on to QWidget.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && event->modifiers().testFlag(Qt::ControlModifier)) {
        approve();
        return;
    }
    QWidget::keyPressEvent(event);
}

void BulkMergePanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF at = event->position();
    // The buttons are tested before the rows. A button that isn't there has an empty frame, so
    // these tests need no look at the phase.
    if (closeFrame().contains(at)) {
        close();
        return;
    }
    if (approveFrame().contains(at)) {
        approve();
        return;
    }
    if (const qsizetype index = rowAt(at); index >= 0)
        m_run.toggle(index);
}

// Turns an accessible row number into what it stands for, with an index only for pull request
// rows. With 3 of them, 0 is the command, 1 the summary, 2 to 4 the rows, 5 close and 6 approve.
std::pair<BulkMergePanel::Told, qsizetype> BulkMergePanel::told(qsizetype row) const
{
    const qsizetype rows = m_run.rows().size();
    if (row == 0)
        return {Told::command, -1};
    if (row == 1)
        return {Told::summary, -1};
    if (row - 2 < rows)
        return {Told::row, row - 2};
    return {row - 2 == rows ? Told::close : Told::approve, -1};
}

// Must agree with the order in told(). Approve comes last so that it can drop out when the run is
// done: 3 pull requests then count 6 instead of 7, and no other number moves.
qsizetype BulkMergePanel::accessibleRowCount() const { return 2 + m_run.rows().size() + (m_run.done() ? 1 : 2); }

QString BulkMergePanel::accessibleRowText(qsizetype row) const
{
    const auto [kind, index] = told(row);
    switch (kind) {
    case Told::command:
        return QStringLiteral("~ $ gh pr merge --approve");
    case Told::summary:
        return QStringLiteral("dependency updates, ") + summary();
    case Told::row: {
        const BulkMergeRun::Row& shown = m_run.rows()[index];
        // Speaks the number, condensed title, short repo and the same status words that are
        // painted.
        return QStringLiteral("#") + QString::number(shown.item.number) + u' ' + condensedTitle(shown.item.title)
            + QStringLiteral(", ") + shortRepo(shown.item.repo) + QStringLiteral(", ") + statusOf(shown).text;
    }
    case Told::close:
        return closeLabel();
    case Told::approve:
        break;
    }
    return approveLabel();
}

QRect BulkMergePanel::accessibleRowRect(qsizetype row) const
{
    const auto [kind, index] = told(row);
    const double width = bulkPanelWidth - 2 * padX;
    switch (kind) {
    case Told::command:
        return QRectF(padX, headerTop, width, commandHeight).toAlignedRect();
    case Told::summary:
        return QRectF(padX, headerTop + commandHeight + headerGap, width, summaryHeight).toAlignedRect();
    case Told::row: {
        // A row scrolled out of the list is not where it would be painted.
        const QRectF frame = rowFrame(index);
        const QRectF list(0, listTop(), bulkPanelWidth, listHeight());
        // The whole frame has to be inside, so a row cut by the edge of the list also reports an
        // empty rectangle.
        return list.contains(frame) ? frame.toAlignedRect() : QRect();
    }
    case Told::close:
        return closeFrame().toAlignedRect();
    case Told::approve:
        break;
    }
    return approveFrame().toAlignedRect();
}

RowAccess::Role BulkMergePanel::accessibleRowRole(qsizetype row) const
{
    switch (told(row).first) {
    case Told::command:
    case Told::summary:
        return RowAccess::Role::text;
    case Told::row:
        return RowAccess::Role::item;
    case Told::close:
    case Told::approve:
        break;
    }
    return RowAccess::Role::button;
}

std::optional<bool> BulkMergePanel::accessibleRowSelected(qsizetype row) const
{
    const auto [kind, index] = told(row);
    // Only pull request rows have a picked state; the others answer with no value, which is
    // different from not picked.
    return kind == Told::row ? std::optional(m_run.rows()[index].picked) : std::nullopt;
}

QStringList BulkMergePanel::accessibleRowActions(qsizetype row) const
{
    const auto [kind, index] = told(row);
    // Offers "press" only where it would have an effect now. The row test comes first in its own
    // clause, so index is used only when told() gave a real one.
    const bool acts = (kind == Told::row && m_run.isTickable(index)) || (kind == Told::close && !m_run.running())
        || (kind == Told::approve && approveEnabled());
    return acts ? QStringList{QStringLiteral("press")} : QStringList();
}

void BulkMergePanel::accessibleRowAction(qsizetype row, const QString& action)
{
    // Asks for the actions again at the moment of the call, because the phase may have changed
    // since the caller read them. A press on approve during a merge is dropped here.
    if (!accessibleRowActions(row).contains(action))
        return;
    const auto [kind, index] = told(row);
    if (kind == Told::row)
        m_run.toggle(index);
    else if (kind == Told::close)
        close();
    else if (kind == Told::approve)
        approve();
}

qsizetype BulkMergePanel::rowAt(const QPointF& at) const
{
    // Frames of scrolled rows reach under the header and footer, so the point must be within the
    // list before any frame is tried. Group headings and padding match no row and give -1.
    if (at.y() < listTop() || at.y() >= listTop() + listHeight())
        return -1;
    for (qsizetype i = 0; i < m_run.rows().size(); ++i) {
        if (rowFrame(i).contains(at))
            return i;
    }
    return -1;
}

void BulkMergePanel::mouseMoveEvent(QMouseEvent* event)
{
    const qsizetype index = rowAt(event->position());
    if (index < 0) {
        m_tips->leave();
        return;
    }
    const Conversation& item = m_run.rows()[index].item;
    // The tip carries the full title and repo, since the row itself shows a condensed title that
    // may also be cut short.
    m_tips->hover(rowFrame(index), item.title, item.repo + u'#' + QString::number(item.number));
}

void BulkMergePanel::wheelEvent(QWheelEvent* event)
{
    const double room = contentHeight() - listHeight();
    const QPoint pixels = event->pixelDelta();
    // Pixel deltas are used as they come. Otherwise one wheel notch of 120 moves three rows, which
    // is 90.
    const double step = pixels.isNull() ? event->angleDelta().y() / 120.0 * 3 * bulkRowHeight : pixels.y();
    // Scrolling down gives a negative step, so subtracting it raises the offset. From 50, one
    // notch down aims at 140 and stops at 100 if that is all the room there is.
    const double scroll = std::clamp(m_scroll - step, 0.0, std::max(0.0, room));
    // Accepted even when the list is already at its end, so the wheel doesn't go on to scroll
    // whatever is behind the panel.
    event->accept();
    if (scroll == m_scroll)
        return;
    m_scroll = scroll;
    // The row under the pointer has moved away, so its tip would now describe the wrong place.
    m_tips->leave();
    update();
}

void BulkMergePanel::leaveEvent(QEvent* event)
{
    m_tips->leave();
    QWidget::leaveEvent(event);
}

void BulkMergePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Everything up to the outline is drawn inside this rounded clip, which keeps fills and
    // hairlines off the corners.
    painter.setClipPath(Surfaces::rounded(card, 10));
    painter.fillRect(rect(), Palette::panelFill);
    Grain::paint(painter, rect(), 0.08);

    const QFont command = TypeScale::prompt.font();
    const QFontMetricsF commandMetrics(command);
    painter.setFont(command);
    painter.setPen(Palette::bright);
    // drawText() at a point takes the baseline, so the text is centred by hand: in a height of 22,
    // a font 16 high with an ascent of 12 gets its baseline at 3 + 12 = 15. The other labels use
    // the same sum.
    painter.drawText(QPointF(padX, headerTop + (commandHeight - commandMetrics.height()) / 2 + commandMetrics.ascent()),
        QStringLiteral("~ $ gh pr merge --approve"));
    // The key hint is shown only while close() would act on the key.
    if (!m_run.running()) {
        const QFont keyFont = TypeScale::caption.font();
        const QFontMetricsF keyMetrics(keyFont);
        const double keyWidth = keyMetrics.horizontalAdvance(QStringLiteral("esc")) + 12;
        const QRectF key(bulkPanelWidth - padX - keyWidth, headerTop + 1, keyWidth, 20);
        Surfaces::fill(painter, key, 5, Palette::white(0.04));
        painter.setFont(keyFont);
        painter.setPen(Palette::faint);
        painter.drawText(key, Qt::AlignCenter, QStringLiteral("esc"));
    }

    const double summaryTop = headerTop + commandHeight + headerGap;
    const QFont label = trackedFont(TypeScale::caption.size);
    const QFontMetricsF labelMetrics(label);
    painter.setFont(label);
    painter.setPen(Palette::faint);
    const QString heading = QStringLiteral("DEPENDENCY UPDATES");
    painter.drawText(
        QPointF(padX, summaryTop + (summaryHeight - labelMetrics.height()) / 2 + labelMetrics.ascent()), heading);
    const QFont summaryFont = TypeScale::detail.font();
    const QFontMetricsF summaryMetrics(summaryFont);
    painter.setFont(summaryFont);
    painter.setPen(Palette::dim);
    const double summaryLeft = padX + labelMetrics.horizontalAdvance(heading) + 10;
    const double summaryBase = summaryTop + (summaryHeight - summaryMetrics.height()) / 2 + summaryMetrics.ascent();
    const QString text = summary();
    painter.drawText(QPointF(summaryLeft, summaryBase), text);
    if (m_run.isChecking() || m_run.running()) {
        painter.setFont(TypeScale::caption.font());
        painter.setPen(Palette::faint);
        painter.drawText(QPointF(summaryLeft + summaryMetrics.horizontalAdvance(text) + 8, summaryBase),
            Spinner::frame(QDateTime::currentDateTimeUtc()));
    }
    if (const std::optional<QString> actions = actionsLine()) {
        const QFont font = TypeScale::detail.font();
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(Palette::warn);
        const double top = summaryTop + summaryHeight + 2;
        painter.drawText(QPointF(padX, top + (actionsLineHeight - metrics.height()) / 2 + metrics.ascent()),
            metrics.elidedText(*actions, Qt::ElideRight, bulkPanelWidth - 2 * padX));
    }

    painter.fillRect(QRectF(0, headerHeight(), width(), 1), Palette::white(0.06));
    painter.save();
    // Narrows the rounded clip instead of replacing it, so rows scrolled past the list stay off
    // the header and footer. The restore() after the loop brings the wider clip back.
    painter.setClipRect(QRectF(0, listTop(), width(), listHeight()), Qt::IntersectClip);
    // Starts and steps exactly as rowFrame() does. If the two drift apart, clicks land on a
    // different row from the one drawn under the pointer.
    double y = listTop() + listPad - m_scroll;
    for (const Line& line : lines()) {
        if (line.kind == Line::Kind::group) {
            paintGroup(painter, line.repo, QRectF(padX, y, bulkPanelWidth - 2 * padX, groupHeight));
            y += groupHeight;
            continue;
        }
        paintRow(painter, m_run.rows()[line.row], line.row, QRectF(padX, y, bulkPanelWidth - 2 * padX, bulkRowHeight));
        y += bulkRowHeight;
    }
    painter.restore();
    painter.fillRect(QRectF(0, footerTop() - 1, width(), 1), Palette::white(0.06));
    paintFooter(painter);

    // The clip is lifted first, as it runs along the card's own edge and would cut into the
    // antialiased outline.
    painter.setClipping(false);
    Surfaces::outline(painter, card, 10, Palette::white(0.07));
}

void BulkMergePanel::paintGroup(QPainter& painter, const QString& repo, const QRectF& frame) const
{
    const QFont label = trackedFont(TypeScale::caption.size);
    const QFontMetricsF metrics(label);
    const double baseline = frame.bottom() - 7 - metrics.descent();
    const QString name = shortRepo(repo).toUpper();
    painter.setFont(label);
    painter.setPen(Palette::faint);
    painter.drawText(QPointF(frame.left(), baseline), name);
    // Compares full repo names, so two owners with a repo of the same short name keep separate
    // headings and counts.
    const auto count = std::count_if(m_run.rows().cbegin(), m_run.rows().cend(),
        [&](const BulkMergeRun::Row& row) { return row.item.repo == repo; });
    painter.setFont(TypeScale::caption.font());
    painter.setPen(Palette::dim);
    painter.drawText(QPointF(frame.left() + metrics.horizontalAdvance(name) + 8, baseline), QString::number(count));
}

void BulkMergePanel::paintRow(
    QPainter& painter, const BulkMergeRun::Row& row, qsizetype index, const QRectF& frame) const
{
    // Fades a row that can't be ticked, but only before the merge starts. From then on all rows
    // are drawn at full strength and their status texts tell them apart.
    const bool faded = !m_run.isTickable(index) && !row.picked && !m_run.running() && !m_run.done();
    painter.save();
    painter.setOpacity(faded ? 0.7 : 1);
    const QFont font = TypeScale::body.font();
    const QFontMetricsF metrics(font);
    const double baseline = frame.top() + (frame.height() - metrics.height()) / 2 + metrics.ascent();
    // The box glyphs come from a fallback font that draws them small.
    painter.setFont(TypeScale::large.font());
    painter.setPen(row.picked ? Palette::bright : Palette::faint);
    painter.drawText(QPointF(frame.left(), baseline), row.picked ? QStringLiteral("☑") : QStringLiteral("☐"));
    painter.setFont(font);
    double x = frame.left() + tickColumn + columnGap;
    painter.setPen(Palette::faint);
    painter.drawText(QPointF(x, baseline), u'#' + QString::number(row.item.number));
    x += numberColumn;

    const StatusText status = statusOf(row);
    const QFont statusFont = TypeScale::detail.font();
    const QFontMetricsF statusMetrics(statusFont);
    const QString spin =
        status.spinner ? Spinner::frame(QDateTime::currentDateTimeUtc()) + QStringLiteral("  ") : QString();
    // The status takes what it needs up to 45 percent of the row, and the title gets the rest. In
    // a frame 500 wide, a failure text of 300 is cut to 225. The spinner is part of the measured
    // text, so it can't push the words past the right edge.
    const double statusWidth = std::min(statusMetrics.horizontalAdvance(spin + status.text), frame.width() * 0.45);
    const double titleRoom = std::max(0.0, frame.right() - statusWidth - statusGap - x);
    painter.setPen(Palette::bright);
    painter.drawText(
        QPointF(x, baseline), metrics.elidedText(condensedTitle(row.item.title), Qt::ElideRight, titleRoom));
    painter.setFont(statusFont);
    painter.setPen(status.colour);
    painter.drawText(QPointF(frame.right() - statusWidth, baseline),
        statusMetrics.elidedText(spin + status.text, Qt::ElideRight, statusWidth));
    painter.restore();
}

void BulkMergePanel::paintFooter(QPainter& painter) const
{
    const QFont noteFont = TypeScale::detail.font();
    const QFontMetricsF noteMetrics(noteFont);
    const double middle = footerTop() + footerHeight / 2;
    const QRectF close = closeFrame();
    const QRectF approve = approveFrame();
    // The note ends 12 before the leftmost button there is: close when present, else approve, else
    // the panel's padding. While merging, close is missing and the note may run up to the approve
    // button.
    const double noteRight =
        (close.isEmpty() ? (approve.isEmpty() ? bulkPanelWidth - padX : approve.left()) : close.left()) - 12;
    painter.setFont(noteFont);
    painter.setPen(Palette::faint);
    painter.drawText(QPointF(padX, middle - noteMetrics.height() / 2 + noteMetrics.ascent()),
        noteMetrics.elidedText(note(), Qt::ElideRight, std::max(0.0, noteRight - padX)));

    if (!close.isEmpty()) {
        Surfaces::fill(painter, close, 6, Palette::white(0.035));
        painter.setFont(TypeScale::body.font());
        painter.setPen(Palette::dim);
        painter.drawText(close, Qt::AlignCenter, closeLabel());
    }
    if (!approve.isEmpty()) {
        // While disabled the button keeps its place and is only drawn fainter, so "Merging…" stays
        // readable during the run.
        Surfaces::fill(painter, approve, 6, Palette::faded(Palette::lightFill, approveEnabled() ? 1 : 0.45));
        const QFont labelFont = TypeScale::body.font(QFont::Medium);
        const QFontMetricsF labelMetrics(labelFont);
        const QFont chipFont = TypeScale::badge.font();
        const double baseline = approve.top() + (approve.height() - labelMetrics.height()) / 2 + labelMetrics.ascent();
        painter.setFont(labelFont);
        painter.setPen(Palette::ink);
        const QString label = approveLabel();
        painter.drawText(QPointF(approve.left() + buttonPad, baseline), label);
        painter.setFont(chipFont);
        painter.setPen(Palette::faded(Palette::ink, 0.6));
        painter.drawText(QPointF(approve.left() + buttonPad + labelMetrics.horizontalAdvance(label) + 6, baseline),
            QStringLiteral("Ctrl↵"));
    }
}
