/*
 * Shows a repository's Dependabot alerts as one painted list, with the title, the open and closed
 * switch and the package chip as its header, and a loading, empty, problem or limit message as its
 * footer. Changes in the store, the page's chosen package, the inbox or the repositories run
 * refresh(), which puts the visible alerts and their fixing pull requests into Rows and reloads
 * the list. Rows measures, hit-tests and paints from that data, with frames() as the shared source
 * of geometry. A click goes through activate() to the store, the opener or the dismiss menu. The
 * open count goes to the page separately, through reportOpenCount().
 */
#include "ui/admin/security_tab.h"

#include "admin/dependabot_dismiss_reason.h"
#include "admin/security_listing.h"
#include "admin/security_store.h"
#include "attention/repo_attention.h"
#include "code/code_services.h"
#include "code/repo_detail.h"
#include "core/spawn.h"
#include "records/conversation.h"
#include "inbox/inbox.h"
#include "model/drop_state.h"
#include "model/model_clock.h"
#include "opening/opener.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/showcase.h"
#include "ui/kit/bind.h"
#include "ui/kit/card_environment.h"
#include "ui/kit/fonts.h"
#include "ui/kit/ghost_empty.h"
#include "ui/kit/icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/list_rows.h"
#include "ui/kit/mini_button_style.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/painted_list.h"
#include "ui/kit/palette.h"
#include "ui/kit/panel_header.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/row_paint_context.h"
#include "ui/kit/screen_headers.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

constexpr double rowHeight = 58;
constexpr double padX = Spacing::ample;
constexpr double boxRadius = 10;
// The text starts this far in from the row's inset. The severity word itself gets 8 less, so it is
// elided past 62.
constexpr double severityWidth = 70;
constexpr double iconSide = 22;
constexpr double controlGap = 8;
constexpr double controlHeight = 26;
// At this many closed alerts showState() adds its note about the latest 100. That sentence spells
// the number out, so the two have to change together.
constexpr qsizetype closedCap = 100;
// The two words are measured in frames(), painted in paintControl() and given to access(), so a
// frame fits the word drawn in it.
const QString dismissWord = QStringLiteral("dismiss");
const QString reopenWord = QStringLiteral("reopen");

// The parts of a row that answer on their own.
enum Part { whole = 0, dismissPart, reopenPart, openPart, fixPart };

// The frames of a row's parts, worked out from its frame.
struct RowFrames {
    QRectF open;
    QRectF control; // the dismiss label, the reopen button or the spinner
    QRectF fix; // the fixing pull request's button; empty without one
    // Runs from the end of the severity column to 10 short of whatever control comes next on the
    // right.
    QRectF text;
};

// One source for the measured, painted and accessible text, so a button's width follows its
// number: pull request 42 gives "fix #42".
QString fixWord(const Conversation& pull) { return QStringLiteral("fix #") + QString::number(pull.number); }

double textWidth(const QFont& font, const QString& text) { return QFontMetricsF(font).horizontalAdvance(text); }

} // namespace

// The list's view of the alerts. It holds what refresh() last put in, but asks the tab's store
// directly which alerts are being changed, so it can't outlive the tab.
class SecurityTab::Rows final : public ListRows {
public:
    explicit Rows(SecurityTab& tab)
        : m_tab(tab)
    {
    }

    // Replaced whole by refresh(). Row numbers index it with no range check, so the list has to be
    // reloaded after each replacement.
    QList<GHDependabotAlert> alerts;
    // The open pull request that updates a package, by the package's name.
    QHash<QString, Conversation> fixes;
    // Set once by the tab's constructor. Without it neither dismiss nor reopen is offered; the
    // spinner, the fix button and the link don't depend on it.
    bool mayChange = false;

    qsizetype count() const override { return alerts.size(); }
    // The alert's number rather than its position, so a row keeps its identity when a reload moves
    // it.
    QString key(qsizetype row) const override { return QString::number(alerts[row].number); }
    double height(qsizetype, double) const override { return rowHeight; }
    bool selectable(qsizetype) const override { return false; }
    // The body of a row has no action; only its parts answer a click.
    bool clickable(qsizetype, int part) const override { return part != whole; }
    bool movesWithTime(qsizetype row) const override { return working(row); }

    enum class Control { none, spinner, dismiss, reopen };

    // Being worked on comes first, so an alert under change shows the spinner whatever its state
    // and offers no second change meanwhile. After that an open alert gets dismiss and a dismissed
    // one reopen, both only with mayChange. Any other state gets nothing.
    Control control(qsizetype row) const
    {
        const GHDependabotAlert& alert = alerts[row];
        if (working(row))
            return Control::spinner;
        if (alert.state == QStringLiteral("open"))
            return mayChange ? Control::dismiss : Control::none;
        if (alert.state == QStringLiteral("dismissed") && mayChange)
            return Control::reopen;
        return Control::none;
    }

    // Places the parts from the right edge inwards, and the text takes what is left. Painting, hit
    // testing, tips and the dismiss menu's anchor all use these frames. With the inner right edge
    // at 600, the link spans 578 to 600 and a dismiss label 60 wide spans 510 to 570. A fix button
    // 50 wide then spans 454 to 504, and the text ends at 444.
    RowFrames frames(qsizetype row, const QRectF& rect) const
    {
        const QRectF inner = rect.adjusted(padX, 0, -padX, 0);
        RowFrames frames;
        frames.open = QRectF(inner.right() - iconSide, inner.center().y() - iconSide / 2, iconSide, iconSide);
        double width = 0;
        switch (control(row)) {
        case Control::dismiss:
            width = textWidth(TypeScale::detail.font(), dismissWord) + 20;
            break;
        case Control::reopen: {
            // Measured with the resting look and the font paintControl() uses, so hovering doesn't
            // move the frame.
            const ButtonLook look = MiniButtonStyle{}.look({});
            width = textWidth(monoFont(look.fontSize, look.weight), reopenWord) + 2 * look.paddingX;
            break;
        }
        case Control::spinner:
            width = controlHeight;
            break;
        case Control::none:
            break;
        }
        const double controlRight = frames.open.left() - controlGap;
        // With no control both width and height are zero, and contains() is false for such a
        // rectangle, so nothing there can be hit.
        frames.control =
            QRectF(controlRight - width, inner.center().y() - controlHeight / 2, width, width > 0 ? controlHeight : 0);
        double textRight = (width > 0 ? frames.control.left() : controlRight) - 10;
        if (const Conversation* pull = fix(row)) {
            const ButtonLook look = MiniButtonStyle{MiniButtonStyle::Tone::go}.look({});
            const double fixWidth = textWidth(monoFont(look.fontSize, look.weight), fixWord(*pull)) + 2 * look.paddingX;
            // The button keeps 6 from a control. Without one, as when mayChange is false, it ends
            // at controlRight, which already has its gap to the link.
            const double fixRight = (width > 0 ? frames.control.left() : controlRight) - (width > 0 ? 6 : 0);
            frames.fix = QRectF(fixRight - fixWidth, inner.center().y() - controlHeight / 2, fixWidth, controlHeight);
            textRight = frames.fix.left() - 10;
        }
        frames.text =
            QRectF(inner.left() + severityWidth, inner.top(), textRight - inner.left() - severityWidth, inner.height());
        return frames;
    }

    int partAt(qsizetype row, const QRectF& rect, QPointF point) const override
    {
        const RowFrames parts = frames(row, rect);
        if (parts.open.contains(point))
            return openPart;
        if (parts.fix.contains(point))
            return fixPart;
        // The spinner uses this frame too but matches neither case below, so a point on it counts
        // as the row's body and can't be clicked.
        if (parts.control.contains(point)) {
            const Control shown = control(row);
            if (shown == Control::dismiss)
                return dismissPart;
            if (shown == Control::reopen)
                return reopenPart;
        }
        return whole;
    }

    void activate(qsizetype row, int part) override
    {
        // A copy, so the alert stays valid if the calls below lead to a refresh() that replaces
        // the list.
        const GHDependabotAlert alert = alerts[row];
        if (part == openPart) {
            openExternal(alert.htmlUrl);
        } else if (part == fixPart) {
            if (const Conversation* pull = fix(row)) {
                QPointer<Opener> opener(&m_tab.m_page.services().opener);
                spawn(opener->openConversation(*pull), opener, QStringLiteral("opening a fixing pull request"));
            }
        } else if (part == reopenPart)
            m_tab.m_store->reopen(alert);
        else if (part == dismissPart) {
            // Dismissing needs a reason, so this only opens the menu; the store is called once a
            // reason is picked. Reopening needs none and goes straight to the store.
            m_tab.openDismissMenu(row);
        }
    }

    RowTip tip(qsizetype row, int part, const QRectF& rect) const override
    {
        const RowFrames parts = frames(row, rect);
        if (part == openPart)
            return {QStringLiteral("Open the alert on GitHub"), std::nullopt, parts.open};
        if (part == dismissPart)
            return {QStringLiteral("Dismiss it, with a reason"), std::nullopt, parts.control};
        if (part == fixPart) {
            return {QStringLiteral("Open the pull request that updates ") + alerts[row].dependency.packageName(),
                std::nullopt, parts.fix};
        }
        if (part == reopenPart)
            return {};
        // Anywhere else on the row the tip gives the whole summary, which paint() may have had to
        // cut.
        return {alerts[row].securityAdvisory.summary, std::nullopt, parts.text};
    }

    RowAccess access(qsizetype row, const QDateTime& now) const override
    {
        const GHDependabotAlert& alert = alerts[row];
        const bool open = alert.state == QStringLiteral("open");
        // Joined in the order the row is painted: severity, package, summary, then the version
        // line of an open alert or the closed line of any other.
        RowAccess access{QStringList{SecurityListing::severityWord(alert), alert.dependency.packageName(),
                             alert.securityAdvisory.summary,
                             open ? SecurityListing::versionLine(alert) : SecurityListing::closedLine(alert, now)}
                             .join(QStringLiteral(", ")),
            RowAccess::Role::item, {}};
        // Parts are added from left to right as they appear. A spinner adds none, since there is
        // nothing to press.
        if (const Conversation* pull = fix(row))
            access.parts.append({fixPart, fixWord(*pull)});
        if (const Control shown = control(row); shown == Control::dismiss)
            access.parts.append({dismissPart, dismissWord});
        else if (shown == Control::reopen)
            access.parts.append({reopenPart, reopenWord});
        access.parts.append({openPart, QStringLiteral("Open the alert on GitHub")});
        return access;
    }

    void paint(QPainter& painter, qsizetype row, const RowPaintContext& context) const override
    {
        const GHDependabotAlert& alert = alerts[row];
        const QRectF& rect = context.rect;
        // The background goes down first, as everything after it is drawn on top.
        paintBox(painter, row, rect);
        const RowFrames parts = frames(row, rect);
        const QRectF inner = rect.adjusted(padX, 0, -padX, 0);

        const bool open = alert.state == QStringLiteral("open");
        // Ranks up to 1 get the danger colour while the alert is open. Once it is closed the word
        // is faint whatever its rank.
        const QColor severityColour =
            open ? (alert.severityRank() <= 1 ? Palette::danger : Palette::dim) : Palette::faint;
        const QFont severityFont = TypeScale::detail.font();
        painter.setFont(severityFont);
        painter.setPen(severityColour);
        const QRectF severityBox(inner.left(), inner.top(), severityWidth - 8, inner.height());
        painter.drawText(severityBox, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(severityFont)
                .elidedText(SecurityListing::severityWord(alert), Qt::ElideRight, severityBox.width()));

        const QFont nameFont = TypeScale::primary.font();
        const QFont summaryFont = TypeScale::body.font();
        const QFont detailFont = TypeScale::caption.font();
        const QFontMetricsF nameMetrics(nameFont);
        const QFontMetricsF detailMetrics(detailFont);
        const double lineGap = 3;
        const double firstHeight = nameMetrics.height();
        const double total = firstHeight + lineGap + detailMetrics.height();
        // Centres the two lines as one block. With line heights of 18 and 14 the block is 18 + 3 +
        // 14 = 35, so in a row of 58 it starts 11.5 from the top.
        const double top = parts.text.center().y() - total / 2;
        const QRectF first(parts.text.left(), top, parts.text.width(), firstHeight);
        painter.setFont(nameFont);
        painter.setPen(Palette::text);
        const QString name = alert.dependency.packageName();
        const double nameWidth = nameMetrics.horizontalAdvance(name);
        painter.drawText(first, Qt::AlignLeft | Qt::AlignVCenter, name);
        // The summary gets what the name leaves over, after a gap of 8. With 300 for the text and
        // a name 120 wide it has 172. An empty name takes no gap, and a name that fills the line
        // leaves the summary out.
        const double summaryLeft = name.isEmpty() ? first.left() : first.left() + nameWidth + 8;
        if (summaryLeft < first.right()) {
            painter.setFont(summaryFont);
            painter.setPen(Palette::soft);
            const QRectF summary(summaryLeft, first.top(), first.right() - summaryLeft, first.height());
            painter.drawText(summary, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(summaryFont).elidedText(alert.securityAdvisory.summary, Qt::ElideRight, summary.width()));
        }
        const QString detail =
            open ? SecurityListing::versionLine(alert) : SecurityListing::closedLine(alert, context.now);
        const QRectF second(parts.text.left(), first.bottom() + lineGap, parts.text.width(), detailMetrics.height());
        painter.setFont(detailFont);
        painter.setPen(Palette::faint);
        // Cut in the middle, so both the start and the end of the line stay readable.
        painter.drawText(second, Qt::AlignLeft | Qt::AlignVCenter,
            detailMetrics.elidedText(detail, Qt::ElideMiddle, second.width()));

        paintControl(painter, row, parts.control, context);
        if (const Conversation* pull = fix(row)) {
            const bool lit = context.hovered && context.hoveredPart == fixPart;
            const ButtonLook look = MiniButtonStyle{MiniButtonStyle::Tone::go}.look({.hovered = lit});
            Surfaces::fill(painter, parts.fix, look.radius, look.fill);
            painter.setFont(monoFont(look.fontSize, look.weight));
            painter.setPen(look.label);
            painter.drawText(parts.fix, Qt::AlignCenter, fixWord(*pull));
        }
        const bool openLit = context.hovered && context.hoveredPart == openPart;
        if (openLit)
            Surfaces::fill(painter, parts.open, 6, Palette::white(0.06));
        Icons::paint(painter, parts.open, QStringLiteral("arrow.up.right"), 11, openLit ? Palette::text : Palette::dim);
    }

private:
    // Looked up in the store on each call, so there is no copy here to keep in step. The store's
    // working change then brings the repaint through refresh().
    bool working(qsizetype row) const { return m_tab.m_store->working().contains(alerts[row].number); }

    // The fixing pull request of an open alert not being changed.
    const Conversation* fix(qsizetype row) const
    {
        const GHDependabotAlert& alert = alerts[row];
        if (alert.state != QStringLiteral("open") || working(row))
            return nullptr;
        // The result points into the hash, so it holds only until the next refresh() clears it.
        const auto found = fixes.constFind(alert.dependency.packageName());
        return found == fixes.cend() ? nullptr : &*found;
    }

    // The rows together make one rounded box, a hairline between them.
    void paintBox(QPainter& painter, qsizetype row, const QRectF& rect) const
    {
        const bool first = row == 0;
        const bool last = row == alerts.size() - 1;
        QPainterPath path;
        path.addRoundedRect(rect, boxRadius, boxRadius);
        // Squares off the upper corners of every row but the first, as the next step does the
        // lower ones of every row but the last. Of three rows the first keeps its top corners, the
        // second none and the third its bottom ones; a single row keeps all four.
        if (!first)
            path.addRect(rect.adjusted(0, 0, 0, -rect.height() / 2));
        if (!last)
            path.addRect(rect.adjusted(0, rect.height() / 2, 0, 0));
        // The added halves overlap the rounded rectangle. Under a path's default odd-even rule the
        // overlap would count as a hole; winding joins them into one shape.
        path.setFillRule(Qt::WindingFill);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(path.simplified(), Palette::faded(Palette::sheet, 0.7));
        painter.restore();
        if (!last)
            painter.fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), Palette::rule);
    }

    void paintControl(QPainter& painter, qsizetype row, const QRectF& frame, const RowPaintContext& context) const
    {
        // A row shows at most one of dismiss and reopen, so one test serves both.
        const bool lit = context.hovered && (context.hoveredPart == dismissPart || context.hoveredPart == reopenPart);
        switch (control(row)) {
        case Control::spinner:
            painter.setFont(TypeScale::detail.font());
            painter.setPen(Palette::dim);
            painter.drawText(frame, Qt::AlignCenter, Spinner::frame(context.now));
            break;
        case Control::dismiss:
            Surfaces::fill(painter, frame, 6, Palette::white(lit ? 0.09 : 0.05));
            painter.setFont(TypeScale::detail.font());
            painter.setPen(lit ? Palette::soft : Palette::dim);
            painter.drawText(frame, Qt::AlignCenter, dismissWord);
            break;
        case Control::reopen: {
            const ButtonLook look = MiniButtonStyle{}.look({.hovered = lit});
            Surfaces::fill(painter, frame, look.radius, look.fill);
            painter.setFont(monoFont(look.fontSize, look.weight));
            painter.setPen(look.label);
            painter.drawText(frame, Qt::AlignCenter, reopenWord);
            break;
        }
        case Control::none:
            break;
        }
    }

    SecurityTab& m_tab;
};

SecurityTab::SecurityTab(RepoDetail& page, SecurityStore* store, QWidget* parent)
    : QWidget(parent)
    , m_page(page)
    , m_store(store)
    , m_rows(std::make_unique<Rows>(*this))
{
    setObjectName(QStringLiteral("securityTab"));
    // The tab owns the store from here on, so the store goes when the tab does.
    store->setParent(this);
    m_rows->mayChange = SecurityListing::canChange(page.repo());
    auto* top = new QWidget;
    auto* topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(0, Spacing::tight, 0, 0);
    m_topColumn = topColumn;
    topColumn->setSpacing(0);
    auto* trailing = new QWidget;
    auto* trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(Spacing::tight);
    m_openButton = new StyledButton(QStringLiteral("open"), SegmentStyle{true});
    m_openButton->setObjectName(QStringLiteral("showOpen"));
    m_closedButton = new StyledButton(QStringLiteral("closed"), SegmentStyle{false});
    m_closedButton->setObjectName(QStringLiteral("showClosed"));
    connect(m_openButton, &QAbstractButton::clicked, this, [this] { setShowClosed(false); });
    connect(m_closedButton, &QAbstractButton::clicked, this, [this] { setShowClosed(true); });
    trailingRow->addWidget(m_openButton);
    trailingRow->addWidget(m_closedButton);
    trailingRow->addSpacing(Spacing::base);
    const QString listPage = page.repo().htmlUrl + QStringLiteral("/security/dependabot");
    QAbstractButton* onGitHub =
        headerLink(QStringLiteral("on github"), QStringLiteral("↗"), [listPage] { openExternal(listPage); });
    onGitHub->setObjectName(QStringLiteral("securityOnGitHub"));
    trailingRow->addWidget(onGitHub);
    m_header = new TabHeader(QStringLiteral("Security"), std::nullopt, trailing);
    topColumn->addWidget(m_header);

    m_packageLine = new QWidget;
    m_packageLine->setObjectName(QStringLiteral("packageLine"));
    auto* packageRow = new QHBoxLayout(m_packageLine);
    packageRow->setContentsMargins(0, 0, 0, Spacing::loose);
    packageRow->setSpacing(Spacing::base);
    packageRow->addWidget(
        new KitLabel(QStringLiteral("package"), {TypeScale::detail.size, QFont::Normal, Palette::faint, false}));
    auto* chip = new PlainButton(6, 9, 24);
    chip->setObjectName(QStringLiteral("packageChip"));
    chip->setBackground([](QPainter& painter, const QRectF& frame, bool hover) {
        Surfaces::fill(painter, frame, 5, Palette::white(hover ? 0.08 : 0.05));
    });
    auto* packageName = new KitLabel(QString(), {TypeScale::detail.size, QFont::Normal, Palette::text, false});
    packageName->setObjectName(QStringLiteral("packageName"));
    chip->add(packageName);
    // The cross has an empty action of its own; clearing the package is the work of the chip's
    // clicked handler below.
    auto* cross = new PlainButton([] { return QSize(10, 10); },
        [](QPainter& painter, const QRectF& frame) {
            Icons::paint(painter, frame, QStringLiteral("xmark"), 8, Palette::faint);
        },
        [] {});
    chip->add(cross);
    attachTip(chip, QStringLiteral("Show every package"));
    // The filter belongs to the page, not the tab. The page reports the change, and the watch on
    // securityPackage below then refreshes the list.
    connect(chip, &QAbstractButton::clicked, this, [this] { m_page.setSecurityPackage(std::nullopt); });
    m_packageChip = chip;
    packageRow->addWidget(chip);
    packageRow->addStretch(1);
    topColumn->addWidget(m_packageLine);

    m_state = new QWidget;
    m_state->setObjectName(QStringLiteral("securityState"));
    m_stateColumn = new QVBoxLayout(m_state);
    m_stateColumn->setContentsMargins(0, 0, 0, Spacing::section);
    // The list sizes the state at its layout's request, once its new content has measured itself.
    m_state->installEventFilter(this);

    m_list = new PaintedList;
    m_list->setObjectName(QStringLiteral("securityRows"));
    m_list->setAccessibleName(QStringLiteral("Alerts"));
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setKeyboardSelection(false);
    m_list->setHeader(top);
    m_list->setFooter(m_state);
    m_list->setRows(m_rows.get());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_list);
    // Has to follow the building of the list and both columns, since it sets the margins of all
    // three.
    applySides();

    using Change = SecurityStore::Change;
    bind(this, store->changes(),
        Change::open | Change::closed | Change::loaded | Change::closedLoaded | Change::problem | Change::working,
        [this] { refresh(); });
    // The count rests on the open alerts alone, so changes to the closed ones or to the work in
    // progress are left out.
    watch(this, store->changes(), Change::open | Change::loaded | Change::problem, [this] { reportOpenCount(); });
    watch(this, page.changes(), RepoDetail::Change::securityPackage, [this] { refresh(); });
    // The fixing pull requests are looked for among the inbox's and the repositories'
    // conversations. A change in either can bring or remove a fix button though no alert has
    // changed.
    watch(this, page.services().inbox.changes(), Inbox::Change::allWaiting, [this] { refresh(); });
    watch(this, page.services().repositories.changes(), Repositories::Change::conversations, [this] { refresh(); });
    // Only the open alerts are asked for at the start; the closed ones wait until setShowClosed()
    // switches to them.
    spawn(store->loadOpen(), this, QStringLiteral("loading the open Dependabot alerts"));
}

SecurityTab::~SecurityTab()
{
    // The list paints from the rows until it goes.
    delete m_list;
}

// The insets depend on where the tab sits, so they are worked out again when its surroundings
// change, when it gets another parent and when it is shown.
bool SecurityTab::event(QEvent* event)
{
    const int type = event->type();
    if (type == CardEnvironment::changedEvent() || type == QEvent::ParentChange || type == QEvent::Show)
        applySides();
    return QWidget::event(event);
}

void SecurityTab::applySides()
{
    if (!m_topColumn)
        return;
    // The repository page's header sets the sides the tab lines up with.
    const QPair<int, int> sides = PanelHeader::insets(CardEnvironment::tight(this), CardEnvironment::rightmost(this));
    // Unchanged sides end it here, so being shown again doesn't disturb the layouts.
    if (sides == m_sides)
        return;
    m_sides = sides;
    // Only left and right are replaced; the top and bottom margins stay as the constructor set
    // them.
    for (QLayout* layout : {static_cast<QLayout*>(m_topColumn), static_cast<QLayout*>(m_stateColumn)}) {
        const QMargins margins = layout->contentsMargins();
        layout->setContentsMargins(sides.first, margins.top(), sides.second, margins.bottom());
    }
    // The rows get the same sides as the header and the state, which keeps the three in line.
    m_list->setMargins(
        {.top = 0, .left = double(sides.first), .right = double(sides.second), .spacing = 0, .bottom = 0});
}

bool SecurityTab::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed. The base class's answer is returned, so the state still handles
    // its own layout.
    if (watched == m_state && event->type() == QEvent::LayoutRequest)
        m_list->reload();
    return QWidget::eventFilter(watched, event);
}

void SecurityTab::setShowClosed(bool value)
{
    if (value == m_showClosed)
        return;
    m_showClosed = value;
    m_openButton->setStyle(SegmentStyle{!value});
    m_closedButton->setStyle(SegmentStyle{value});
    // Comes before the load, so the switch shows at once: the closed alerts if the store has them
    // already, the loading line if not.
    refresh();
    if (value)
        spawn(m_store->loadClosed(), this, QStringLiteral("loading the closed Dependabot alerts"));
}

// Rebuilds all that is shown from the store and the page. The order matters: rows and fixes first,
// then a reload, then the state, which looks at the new rows to choose its message.
void SecurityTab::refresh()
{
    const SecurityStore& store = *m_store;
    const std::optional<QString>& package = m_page.securityPackage();
    m_header->setDetail(SecurityListing::headerDetail(
        store.open(), store.closed(), m_showClosed, store.loaded(), store.closedLoaded(), store.problem().has_value()));
    const bool packageShown = package.has_value();
    // Finds the label by the object name given in the constructor and uses it unchecked, so the
    // two names have to stay the same.
    if (packageShown)
        m_packageChip->findChild<KitLabel*>(QStringLiteral("packageName"))->setText(*package);
    if (packageShown != m_packageLine->isVisible()) {
        m_packageLine->setVisible(packageShown);
        // The list holds the header as one widget, so the header takes its new height here, before
        // the reload further down.
        m_packageLine->parentWidget()->adjustSize();
    }
    const bool shownLoaded = m_showClosed ? store.closedLoaded() : store.loaded();
    // A problem empties the rows even when alerts were loaded earlier, which leaves its message
    // standing alone.
    m_rows->alerts = store.problem() || !shownLoaded
        ? QList<GHDependabotAlert>{}
        : SecurityListing::visibleAlerts(store.open(), store.closed(), m_showClosed, package);
    m_rows->fixes.clear();
    const CodeServices& services = m_page.services();
    const QList<Conversation> pool = fixingPool(m_page.repo().fullName, services.inbox.allWaiting(),
        services.repositories.conversations(), Qt::CaseInsensitive);
    for (const GHDependabotAlert& alert : std::as_const(m_rows->alerts)) {
        const QString name = alert.dependency.packageName();
        // Alerts for the same package share one entry. If three open alerts name one package and
        // the first finds a pull request, the other two skip the search and still show its button.
        if (alert.state != QStringLiteral("open") || name.isEmpty() || m_rows->fixes.contains(name))
            continue;
        if (std::optional<Conversation> pull = fixingPull(name, pool))
            m_rows->fixes.insert(name, *pull);
    }
    // The list lays out the new rows before anything below can paint it.
    m_list->reload();
    // A new message can have another height, so the list is laid out once more. If the message
    // stayed the same, the first reload is enough.
    if (showState())
        m_list->reload();
    m_list->setNow(m_page.services().clock.now());
    // The ticks turn the spinners, so they are asked for only while the store is changing an
    // alert.
    m_list->tickEvery(store.working().isEmpty() ? 0 : 80);
    // A row can look different at the same size, for instance when a fix button appears, so the
    // rows are repainted in any case.
    m_list->viewport()->update();
}

// Picks the message below the rows and builds it only when it differs from the one shown. The
// result is true when it was replaced, which tells refresh() to lay out the list again.
bool SecurityTab::showState()
{
    const SecurityStore& store = *m_store;
    const bool shownLoaded = m_showClosed ? store.closedLoaded() : store.loaded();
    // Names the message to show and stays empty when the rows need none. A problem comes before
    // loading, so a failed load isn't hidden behind a spinner, and its text is part of the key, so
    // a different problem replaces the old one.
    QString key;
    if (store.problem())
        key = QStringLiteral("problem:") + *store.problem();
    else if (!shownLoaded)
        key = QStringLiteral("loading");
    else if (m_rows->alerts.isEmpty())
        key = m_showClosed ? QStringLiteral("no closed") : QStringLiteral("no open");
    else if (m_showClosed && store.closed().size() >= closedCap)
        key = QStringLiteral("latest");
    // Keeps the widgets across refreshes, so a spinner isn't built anew each time something else
    // changes.
    if (key == m_stateKey)
        return false;
    m_stateKey = key;
    // takeAt() hands over the item, and deleting a layout item doesn't delete its widget, so both
    // are deleted here, the widget first while the item can still name it.
    while (QLayoutItem* item = m_stateColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget* shown = nullptr;
    if (store.problem()) {
        shown = new GhostEmpty(QStringLiteral("Can't show the alerts."), *store.problem(), 3);
    } else if (!shownLoaded) {
        shown = new QWidget;
        auto* row = new QHBoxLayout(shown);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(Spacing::base);
        row->addWidget(tintedSpinner(TypeScale::body.size, Palette::dim));
        row->addWidget(new KitLabel(QStringLiteral("loading alerts…"),
                           {TypeScale::body.size, QFont::Normal, Palette::faint, false}),
            1);
    } else if (key == QStringLiteral("no closed")) {
        shown = new GhostEmpty(
            QStringLiteral("Nothing closed yet."), QStringLiteral("Fixed and dismissed alerts show up here."), 3);
    } else if (key == QStringLiteral("no open")) {
        shown = new GhostEmpty(QStringLiteral("No open alerts."),
            QStringLiteral("Dependabot hasn't found a vulnerable dependency in ") + m_page.repo().name
                + QStringLiteral("."),
            3);
    } else if (key == QStringLiteral("latest")) {
        shown = new KitLabel(QStringLiteral("The latest 100. The rest are on GitHub."),
            {TypeScale::secondary.size, QFont::Normal, Palette::faint});
        shown->setContentsMargins(0, Spacing::roomy, 0, 0);
    }
    if (shown) {
        shown->setObjectName(QStringLiteral("securityStateView"));
        m_stateColumn->addWidget(shown);
    }
    // With an empty key nothing was added, and the footer shrinks to its margins.
    m_state->adjustSize();
    return true;
}

// No value means the count isn't known, which differs from 0 for a repository that loaded without
// open alerts. The package filter plays no part: with 12 open alerts, 2 of them for the chosen
// package, the page gets 12.
void SecurityTab::reportOpenCount()
{
    const SecurityStore& store = *m_store;
    if (store.problem() || !store.loaded())
        m_page.setSecurityCount(std::nullopt);
    else
        m_page.setSecurityCount(store.open().size());
}

void SecurityTab::openDismissMenu(qsizetype row)
{
    // The menu lives in the overlay layer, so without one there is nowhere to show it.
    OverlayLayer* layer = OverlayLayer::of(this);
    if (!layer)
        return;
    // Copied into every action below, because by the time a reason is picked the row may hold
    // another alert or be gone.
    const GHDependabotAlert alert = m_rows->alerts[row];
    // Made of the repository and the alert's number, as in "dismiss:owner/name:12", so the same
    // button can be told from that of any other alert.
    const QString id = QStringLiteral("dismiss:") + m_page.repo().fullName + u':' + QString::number(alert.number);
    Overlays& overlays = layer->state();
    // Pressing dismiss while its own menu is open closes it; the menu of another alert is replaced
    // instead.
    if (const auto& open = overlays.dropdown(); open && open->id == id) {
        overlays.setDropdown(nullptr);
        return;
    }
    QList<DropItem> items;
    for (DismissReason reason : dismissReasons()) {
        DropItem item;
        item.title = dismissLabel(reason);
        // The menu belongs to the layer and may outlast the tab, which owns the store. The guarded
        // pointer turns a late choice into nothing.
        item.action = [store = QPointer(m_store), alert, reason] {
            if (store)
                store->dismiss(alert, reason);
        };
        items.append(item);
    }
    const QRectF frame = m_rows->frames(row, m_list->rowRect(row)).control;
    const QRectF viewport = layer->frameOf(m_list->viewport());
    DropState state;
    state.id = id;
    state.items = items;
    // Moves the label's frame from the list's viewport into the layer. A label at 510, 16 in a
    // viewport that starts at 200, 120 anchors the menu at 710, 136.
    state.anchor = frame.translated(viewport.topLeft());
    state.align = DropAlign::trailing;
    state.width = 230;
    state.gap = 8;
    state.bounds = layer->dropBoundsOf(this);
    overlays.setDropdown(std::make_shared<const DropState>(std::move(state)));
}
