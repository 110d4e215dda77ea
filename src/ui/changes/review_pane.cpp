/*
 * Shows a self-review as a column of progress, failure, or findings with a verdict and a
 * checklist, under a header with statistics and one icon button. Signals from the review, the
 * screen state and the wording setting lead to showStats, showIcon and showContent, which read the
 * state afresh. showContent builds a whole new column and swaps it in, but skips that while
 * contentKey gives the same string. Before the swap, leavingCard compares the findings last shown
 * with those now, so that foldAway can let a single ignored card shrink away in the new column.
 */
#include "ui/changes/review_pane.h"

#include "agenthelp/review_drafts.h"
#include "changes/changes_screen_state.h"
#include "changes/changes_wording.h"
#include "changes/review/changes_ask.h"
#include "changes/review_pane_texts.h"
#include "core/spawn.h"
#include "model/model_clock.h"
#include "model/overlays.h"
#include "ui/changes/finding_buttons.h"
#include "ui/changes/header_icon_plate.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/fade_edges.h"
#include "ui/kit/fading_picture.h"
#include "ui/kit/fonts.h"
#include "ui/kit/header_stat.h"
#include "ui/kit/icon_action.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/list_heading.h"
#include "ui/kit/palette.h"
#include "ui/kit/panel_header.h"
#include "ui/kit/plain_button.h"
#include "platform/reduce_motion.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/spring.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/ticker.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/kit/widget_picture.h"
#include "workingcopy/git.h"
#include "workingcopy/working_copy.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cmath>

using Change = ChangesScreenState::Change;

namespace {

using Kind = SelfReview::State::Kind;
using ReviewPaneTexts::CheckRow;

constexpr int reviewPaneSideInset = 22;
constexpr int belowHeader = 14;
constexpr int aboveBottom = 12;
constexpr int contentGap = 14;
// The most the content grows to; a wider pane leaves the rest empty on the right.
constexpr int contentWidth = 820;
constexpr int reviewPaneContentTop = 18;
constexpr int reviewPaneContentBottom = 24;
constexpr double bodySize = TypeScale::body.size;

const QColor reviewPaneCardFill = Palette::rgb(17, 17, 17);

KitLabel* reviewPaneLabel(const QString& text, double size, const QColor& colour, QWidget* parent = nullptr)
{
    return new KitLabel(text, {.size = size, .colour = colour}, parent);
}

// A wrapping label that asks for the height of its lines at the width it
// has, so the column gives it no more and no less.
template <class Label>
class Wrapping final : public Label {
public:
    using Label::Label;

    QSize sizeHint() const override
    {
        QSize hint = Label::sizeHint();
        // Before the label has a width there is nothing to wrap to, so the label's own hint stands
        // until the first resize.
        if (this->width() > 0)
            hint.setHeight(this->heightForWidth(this->width()));
        return hint;
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        Label::resizeEvent(event);
        // Just a new width changes the wrapping. Asking for a layout on a change of height too
        // would answer the layout's own resize with another request.
        if (event->size().width() != event->oldSize().width())
            this->updateGeometry();
    }
};

// A wrapping text the person can select and copy.
KitLabel* prose(const QString& text, const QColor& colour, QWidget* parent = nullptr)
{
    auto* made = new Wrapping<KitLabel>(text, KitLabel::Style{.size = bodySize, .colour = colour}, parent);
    made->setWordWrap(true);
    made->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    made->setTextInteractionFlags(Qt::TextSelectableByMouse);
    made->setCursor(Qt::IBeamCursor);
    made->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return made;
}

// The small upper-case headings of the column.
KitLabel* heading(const QString& text) { return new KitLabel(text, ListHeading::style(Palette::faint)); }

// Has no parent yet: the caller gives it to a widget with setLayout or to a layout with addLayout,
// which then owns it.
QHBoxLayout* reviewPaneRow(int spacing)
{
    auto* made = bareRow(nullptr, spacing);
    return made;
}

PlainButton* reviewPaneTextButton(const QString& text, const QColor& colour, QWidget* parent = nullptr)
{
    auto* button = new PlainButton(0, 0, 0, parent);
    button->add(reviewPaneLabel(text, bodySize, colour));
    // The label inside is what shows the words. The button gets them as well, so that code asking
    // the button for its text, such as Qt's accessibility, finds them.
    button->setText(text);
    return button;
}

// Sentence pieces as styled text, the strong ones in the primary colour.
QString richRuns(const QList<ReviewPaneTexts::Run>& runs)
{
    QString html;
    for (const ReviewPaneTexts::Run& run : runs) {
        // Escaped before any markup is added, so a "<" or "&" in a name shows as itself instead of
        // being read as a tag.
        const QString text = run.text.toHtmlEscaped();
        // The two-argument arg replaces both places in one pass, so a "%1" inside the text itself
        // is left alone.
        html +=
            run.strong ? QStringLiteral("<span style=\"color:%1\">%2</span>").arg(Palette::text.name(), text) : text;
    }
    return html;
}

// A finding's amber dot, its bottom a point below the title's baseline.
class FindingDot final : public QWidget {
public:
    explicit FindingDot(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        const QFontMetricsF metrics(monoFont(bodySize));
        // With an ascent of 12.3 the widget is 13 + 1 = 14 high, and the dot is painted from 8 to
        // 14. Laid out at the top of its row, it then ends one point under the baseline of the
        // first line.
        setFixedSize(6, int(std::ceil(metrics.ascent())) + 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::warn);
        painter.drawEllipse(QRectF(0, height() - 6, 6, 6));
    }
};

// The card behind one finding.
class FindingCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Surfaces::fill(painter, rect(), 10, reviewPaneCardFill);
        Surfaces::outline(painter, rect(), 10, Palette::white(0.06));
    }
};

// The arguments are taken by value because the coroutine can go on after its caller has returned;
// references to the caller's list would dangle at the first suspension.
QCoro::Task<> staging(QPointer<WorkingCopy> copy, QList<GitChange> rest, Overlays* overlays)
{
    try {
        auto stage = copy->stage(rest);
        co_await std::move(stage);
    } catch (const Git::Failure& failure) {
        // A failed git command ends here as a toast with its message; other exceptions go on to
        // whoever runs the task.
        overlays->showToast(failure.message());
    }
}

}

// The header's statistics: all of them 22 points apart, else 14 apart, else
// without the wide one, whichever fits first.
class ReviewPaneStats final : public QWidget {
public:
    explicit ReviewPaneStats(QWidget* parent = nullptr)
        : QWidget(parent)
        , m_row(new QHBoxLayout(this))
    {
        m_row->setContentsMargins(0, 0, 0, 0);
        m_row->addStretch(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    void show(const QList<ReviewPaneTexts::Stat>& stats)
    {
        // Existing views are reused, and surplus ones are deleted, which also takes them out of
        // the row. From here on m_views and m_stats are matched by index, so both must end up the
        // same length.
        while (m_views.size() > stats.size())
            delete m_views.takeLast();
        while (m_views.size() < stats.size()) {
            auto* view = new HeaderStat({}, this);
            // The stretch is the row's last item, and inserting at the number of views puts each
            // new one just before it, so the statistics stay on the left in order.
            m_row->insertWidget(int(m_views.size()), view);
            m_views.append(view);
        }
        // Set before fit runs, which reads each statistic's `wide` by the index of its view.
        m_stats = stats;
        for (qsizetype i = 0; i < stats.size(); ++i)
            m_views[i]->setContent({stats[i].label, stats[i].value, Palette::text});
        fit();
    }

    QStringList shown() const
    {
        QStringList out;
        // Asks isHidden rather than isVisible, so the answer is right even while the pane itself
        // isn't on screen.
        for (qsizetype i = 0; i < m_views.size(); ++i)
            if (!m_views[i]->isHidden())
                out.append(m_stats[i].label + u' ' + m_stats[i].value);
        return out;
    }

    // Asks for room for everything at the larger gap. The minimum below is 0 wide, so the header
    // may squeeze the row and fit then decides what to drop.
    QSize sizeHint() const override { return {naturalWidth(22, true), QWidget::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QWidget::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        fit();
    }

private:
    // Measures from the size hints and the `wide` flags, not from what is visible at the moment,
    // so the result doesn't depend on what fit hid last time. No views give 0.
    int naturalWidth(int gap, bool wide) const
    {
        int width = 0;
        int count = 0;
        for (qsizetype i = 0; i < m_views.size(); ++i) {
            if (!wide && m_stats[i].wide)
                continue;
            width += m_views[i]->sizeHint().width();
            ++count;
        }
        return width + gap * std::max(0, count - 1);
    }

    // Take views of 50, 60 and 40, the 60 being the wide one: they need 194 at gap 22 and 178 at
    // gap 14. At 200 all show 22 apart, at 180 all show 14 apart, and at 170 the wide one goes.
    // The gap stays 14 then, even if the remaining two would fit at 22.
    void fit()
    {
        const bool wide = naturalWidth(14, true) <= width();
        m_row->setSpacing(naturalWidth(22, true) <= width() ? 22 : 14);
        for (qsizetype i = 0; i < m_views.size(); ++i)
            m_views[i]->setVisible(wide || !m_stats[i].wide);
    }

    QHBoxLayout* m_row;
    QList<HeaderStat*> m_views;
    QList<ReviewPaneTexts::Stat> m_stats;
};

ReviewPane::ReviewPane(ChangesScreenState& screen, SelfReview& review, const ChangesServices& services, QWidget* bar,
    QWidget* footer, QWidget* parent)
    : QWidget(parent)
    , m_screen(screen)
    , m_copy(screen.copy())
    , m_review(&review)
    , m_services(services)
    , m_stats(new ReviewPaneStats(this))
    , m_iconBox(headerIconPlate(this))
    , m_scroll(new QScrollArea(this))
{
    setObjectName(QStringLiteral("reviewPane"));
    auto* outer = bareColumn(this, 0);
    outer->addWidget(new PanelHeader(false, m_stats, m_iconBox, this));

    auto* body = new QVBoxLayout;
    body->setContentsMargins(reviewPaneSideInset, belowHeader, reviewPaneSideInset, aboveBottom);
    body->setSpacing(0);
    // Both the bar and the footer may be null. Adding them to the layout makes them children of
    // the pane.
    if (bar)
        body->addWidget(bar);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so texts wrap and nothing needs to scroll
    // sideways.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hidden, but the scroll bar still holds the position, which showContent saves and restores.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    fadeEdges(m_scroll, 18, 24);
    body->addWidget(m_scroll, 1);
    if (footer)
        body->addWidget(footer);
    outer->addLayout(body, 1);

    const auto redraw = [this] {
        showStats();
        showIcon();
        showContent();
    };
    connect(&review.changes(), &ChangeCoalescer::changed, this, redraw);
    // These fire often, and for changes the column doesn't show too; the comparison in showContent
    // keeps such calls from rebuilding it.
    watch(this, screen.changes(), Change::status | Change::pull | Change::busy | Change::commitBox,
        [this] { showContent(); });
    // The "review again" button is disabled while the copy is busy, so the icon has to follow this
    // change as well.
    watch(this, screen.changes(), Change::busy, [this] { showIcon(); });
    followWording(this, [this] { showContent(); });
    // The "updated" age moves on by itself.
    new Ticker(m_stats, 30'000, [this](const QDateTime&) { showStats(); });
    redraw();
}

ReviewPane::~ReviewPane() = default;

bool ReviewPane::showCommands() const { return !plainWording(); }

QStringList ReviewPane::statsShown() const { return m_stats->shown(); }

void ReviewPane::stop() { m_screen.stopReview(); }

void ReviewPane::reviewAgain()
{
    // Without an agent for reviews the click does nothing. A text returned by startReview is the
    // reason it refused, and goes into a toast.
    if (const std::optional<Agent> agent = m_services.reviewDrafts.reviewAgent()) {
        if (const std::optional<QString> refused = m_screen.startReview(*agent))
            m_services.overlays.showToast(*refused);
    }
}

void ReviewPane::showStats()
{
    if (m_review)
        m_stats->show(ReviewPaneTexts::stats(*m_review, m_copy.repo().defaultBranch, m_services.clock.now()));
}

void ReviewPane::showIcon()
{
    if (!m_review)
        return;
    // The old button is deleted before the new one is made, so the plate holds at most one. Direct
    // children are enough, as each takes its own children with it; a deeper search would list
    // widgets that are already deleted by their turn.
    for (QWidget* old : m_iconBox->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete old;
    const ReviewPaneTexts::Icon icon = ReviewPaneTexts::icon(m_review->state().kind);
    m_iconBox->setVisible(icon != ReviewPaneTexts::Icon::none);
    if (icon == ReviewPaneTexts::Icon::none)
        return;
    IconAction* button = icon == ReviewPaneTexts::Icon::stop
        ? new IconAction(QStringLiteral("stop"), QStringLiteral("Stop the review"), true, [this] { stop(); })
        : new IconAction(
            QStringLiteral("arrow.clockwise"), QStringLiteral("Review again"), false, [this] { reviewAgain(); });
    button->setObjectName(
        icon == ReviewPaneTexts::Icon::stop ? QStringLiteral("stopReview") : QStringLiteral("reviewAgain"));
    // Stopping has to work while the copy is busy; starting another review waits until it isn't.
    button->setEnabled(icon == ReviewPaneTexts::Icon::stop || !m_copy.busy());
    m_iconBox->layout()->addWidget(button);
}

// Joins values the column is drawn from into one string, which showContent compares with the last.
// Something new drawn in the column needs its value added here, or a change of it alone won't
// bring a rebuild. Needs m_review, which showContent has checked.
QString ReviewPane::contentKey() const
{
    const SelfReview& review = *m_review;
    const GitStatus& status = m_copy.status();
    // "\x01" stands for a value that isn't there, so that a missing message or busy text differs
    // from an empty one.
    QStringList key{QString::number(int(review.state().kind)), review.state().text, review.state().files.join(u'\n'),
        review.scope(), review.summary(), review.message() ? review.message()->summary : QStringLiteral("\x01"),
        showCommands() ? QStringLiteral("git") : QStringLiteral("plain"),
        m_copy.busy().value_or(QStringLiteral("\x01")),
        m_copy.pull() ? QString::number(m_copy.pull()->number) + m_copy.pull()->title : QString(),
        status.branch.value_or(QString()), status.upstream.value_or(QString())};
    // Findings count by id alone: one whose words change under the same id doesn't cause a
    // rebuild.
    for (const SelfReview::Finding& finding : review.shownFindings())
        key.append(QString::number(finding.id));
    for (const GitChange& change : status.staged + status.unstaged)
        key.append(QString::number(int(change.kind)) + change.id());
    // The separator keeps neighbouring values apart: "ab", "c" and "a", "bc" would otherwise give
    // the same key.
    return key.join(u'\x02');
}

void ReviewPane::showContent()
{
    if (!m_review)
        return;
    const QString key = contentKey();
    // The first call has no content yet and builds in any case.
    if (m_content && key == m_shownKey)
        return;
    m_shownKey = key;

    // Must come before the two members below are overwritten and before the old content is
    // deleted: it compares against the one and takes a picture of the other.
    std::optional<Leaving> leaving = leavingCard();
    m_shownKind = m_review->state().kind;
    m_shownFindings.clear();
    for (const SelfReview::Finding& finding : m_review->shownFindings())
        m_shownFindings.append(finding.id);

    // Read while the old content is still in place; the swap below would lose it.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* holderRow = new QHBoxLayout(holder);
    holderRow->setContentsMargins(0, reviewPaneContentTop, 0, reviewPaneContentBottom);
    holderRow->setSpacing(0);
    auto* content = new QWidget(holder);
    content->setObjectName(QStringLiteral("reviewContent"));
    content->setMaximumWidth(contentWidth);
    // The content takes the width up to its maximum and the stretch after it gets the rest: in a
    // viewport 1000 wide that is 820 and 180.
    holderRow->addWidget(content, 1);
    holderRow->addStretch(0);
    auto* column = bareColumn(content, contentGap);

    // A running review shows just its progress and a failed one just its error. While fixing, the
    // findings stay up as they were when done; once fixed, the line about the fix takes their
    // place.
    switch (m_review->state().kind) {
    case Kind::reading:
    case Kind::reviewing:
        addProgress(column);
        break;
    case Kind::failed:
        addFailure(column);
        break;
    case Kind::done:
    case Kind::fixing:
        addFindings(column);
        addVerdict(column);
        addChecklist(column);
        break;
    case Kind::fixed:
        addFixLine(column);
        addVerdict(column);
        addChecklist(column);
        break;
    }
    // Takes the spare height, so a short column stays at the top instead of spreading out.
    column->addStretch(1);
    // Follows the add calls because the index in Leaving counts items of the finished column from
    // the top.
    if (leaving)
        foldAway(column, std::move(*leaving));

    m_content = content;
    // takeWidget hands the old holder back to the caller, so it is deleted here with everything in
    // it; on the first call it is null, which delete accepts.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(holder);
    // QScrollArea::setWidget turns the background fill on, so it has to be turned off again after
    // it.
    holder->setAutoFillBackground(false);
    // The scroll bar keeps the value within its range, so shorter content simply ends up scrolled
    // less far.
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

// Works out whether the change since the last build is one ignored finding, and if so gives the
// picture of its card and the place it held. Nothing is returned, and so nothing is animated, for
// a first build, a hidden pane, reduced motion, a review that moved to another state or findings
// that changed in another way.
std::optional<ReviewPane::Leaving> ReviewPane::leavingCard() const
{
    const Kind kind = m_review->state().kind;
    if (!m_content || !isVisible() || ReduceMotion::shared().on() || m_shownKind != kind
        || (kind != Kind::done && kind != Kind::fixing))
        return std::nullopt;
    QList<int> now;
    for (const SelfReview::Finding& finding : m_review->shownFindings())
        now.append(finding.id);
    // Only one card ignored, with the rest as they were.
    if (now.size() + 1 != m_shownFindings.size())
        return std::nullopt;
    // Finds the first place where the lists differ. With 4, 7, 9 shown before and 4, 9 now, it
    // stops at 1, so 7 is gone, and the rest, 9, must match. The picture then goes to index 2,
    // after the heading and card 4. If the last card went, the loop runs to the end of `now`,
    // which is still a valid index into the older list, one longer.
    qsizetype at = 0;
    while (at < now.size() && now[at] == m_shownFindings[at])
        ++at;
    const int gone = m_shownFindings[at];
    // A finding that vanished for a reason other than being ignored isn't folded away.
    if (now.mid(at) != m_shownFindings.mid(at + 1) || !m_review->ignored().contains(gone))
        return std::nullopt;
    // The name findingCard gives each card; a change there has to be made here too.
    const auto* card = m_content->findChild<QWidget*>(QStringLiteral("finding%1").arg(gone));
    if (!card)
        return std::nullopt;
    QRect shown = card->geometry();
    if (now.isEmpty()) {
        // The heading goes with the last card.
        if (QLayoutItem* first = m_content->layout()->itemAt(0); first && first->widget())
            shown.setTop(first->widget()->geometry().top());
    }
    // The picture spans the content's whole width, as the fading widget will in the new column.
    // QRect counts its right edge as inside, hence the - 1.
    shown.setLeft(0);
    shown.setRight(m_content->width() - 1);
    // After the heading and the cards kept before it.
    return Leaving{widgetPicture(m_content, shown), now.isEmpty() ? 0 : int(at) + 1};
}

// Puts the picture of the removed card into the new column, which no longer has the card, and
// shrinks it to nothing. The items below then slide up instead of jumping.
void ReviewPane::foldAway(QVBoxLayout* column, Leaving leaving)
{
    // The picture takes its height and the gap before the next item; once
    // less than that gap is left, a spacer (which gets no gap of its own)
    // takes the rest, so the column closes up without a jump.
    const int full = leaving.picture.deviceIndependentSize().toSize().height() + contentGap;
    auto* picture = new FadingPicture(std::move(leaving.picture), column->parentWidget());
    picture->setObjectName(QStringLiteral("ignoredFinding"));
    auto* spacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->insertWidget(leaving.index, picture);
    column->insertSpacerItem(leaving.index + 1, spacer);
    const auto step = [column, picture, spacer, full](double at) {
        // For a picture 100 high, `full` is 114. Halfway 57 is left: 43 of picture and the gap of
        // 14. At 0.9 it is 11, so the picture is hidden, its gap goes with it, and the spacer
        // takes the 11. The limits at 0 here and on the opacity hold if the spring swings past 1.
        const int left = std::max(0, int(std::lround(full * (1 - at))));
        picture->setVisible(left > contentGap);
        picture->setFixedHeight(std::max(0, left - contentGap));
        picture->setOpacity(std::clamp(1 - at, 0.0, 1.0));
        spacer->changeSize(0, left > contentGap ? 0 : left, QSizePolicy::Minimum, QSizePolicy::Fixed);
        // A spacer's changeSize has no effect on a layout that has already been worked out until
        // it is invalidated.
        column->invalidate();
    };
    // Gives the column its old height before the first paint, so it starts from what was on
    // screen.
    step(0);
    QVariantAnimation* spring = Motion::spring(picture, Springs::quick, step, QStringLiteral("ignoreSpring"));
    // The column is the context, so if another rebuild deletes it in the middle of the fold, this
    // isn't called with dead pointers. removeItem gives the spacer back without deleting it, so
    // that is done by hand.
    connect(spring, &QAbstractAnimation::finished, column, [column, picture, spacer] {
        column->removeItem(spacer);
        delete spacer;
        picture->deleteLater();
    });
}

void ReviewPane::addProgress(QVBoxLayout* column)
{
    const SelfReview& review = *m_review;
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("reviewProgress"));
    QHBoxLayout* layout = reviewPaneRow(10);
    line->setLayout(layout);
    auto* spinner = new Spinner(line);
    spinner->setFont(TypeScale::primary.font());
    // The spinner gets its grey through the palette's text colour.
    QPalette colours = spinner->palette();
    colours.setColor(QPalette::WindowText, Palette::dim);
    spinner->setPalette(colours);
    layout->addWidget(spinner);
    // Where there is no label for this state the text is empty and the spinner stands alone with
    // the time.
    layout->addWidget(reviewPaneLabel(
        ReviewPaneTexts::progressLabel(review.state().kind, review.agent().id, review.scope()).value_or(QString()),
        TypeScale::primary.size, Palette::text, line));
    KitLabel* elapsed = reviewPaneLabel(QString(), TypeScale::primary.size, Palette::faint, line);
    elapsed->setObjectName(QStringLiteral("reviewElapsed"));
    layout->addWidget(elapsed);
    layout->addStretch(1);
    // The ticker is the label's child and goes with it when the column is rebuilt. The start time
    // is copied in, so it doesn't reach back into the review.
    new Ticker(elapsed, 1000, [elapsed, started = review.started(), clock = &m_services.clock](const QDateTime&) {
        elapsed->setText(ReviewPaneTexts::elapsedText(started, clock->now()));
    });
    column->addWidget(line);
    // Shown while reviewing but not while still reading.
    if (review.state().is(Kind::reviewing)) {
        auto* note = new Wrapping<KitLabel>(
            QStringLiteral("It reads only: nothing in your clone changes. This takes a minute or two."),
            KitLabel::Style{.size = TypeScale::detail.size, .colour = Palette::faint});
        note->setWordWrap(true);
        column->addWidget(note);
    }
}

void ReviewPane::addFailure(QVBoxLayout* column)
{
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("reviewFailure"));
    QHBoxLayout* layout = reviewPaneRow(8);
    line->setLayout(layout);
    layout->addWidget(reviewPaneLabel(QStringLiteral("✕"), bodySize, Palette::danger, line), 0, Qt::AlignTop);
    // An error may be long, so it wraps, and it can be selected to copy it.
    layout->addWidget(prose(m_review->state().text, Palette::soft, line), 1);
    // A fix that failed after the agent changed files can still be put back.
    if (m_review->canUndoFix())
        layout->addWidget(undoFixButton(line), 0, Qt::AlignTop);
    column->addWidget(line);
}

void ReviewPane::addFindings(QVBoxLayout* column)
{
    const QList<SelfReview::Finding> shown = m_review->shownFindings();
    // Without findings there is no heading either, and the verdict becomes the first item.
    if (shown.isEmpty())
        return;
    // leavingCard counts on this order: the heading at index 0 and the cards right after it, in
    // the order of shownFindings.
    column->addWidget(heading(QStringLiteral("look at this first")));
    for (const SelfReview::Finding& finding : shown)
        column->addWidget(findingCard(finding));
}

QWidget* ReviewPane::findingCard(const SelfReview::Finding& finding)
{
    const bool commands = showCommands();
    auto* card = new FindingCard;
    // leavingCard looks the card up by this name when the finding is ignored.
    card->setObjectName(QStringLiteral("finding%1").arg(finding.id));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(Spacing::ample, Spacing::ample, Spacing::ample, Spacing::ample);
    layout->setSpacing(Spacing::roomy);

    QHBoxLayout* title = reviewPaneRow(10);
    title->addWidget(new FindingDot(card), 0, Qt::AlignTop);
    KitLabel* headline = prose(finding.headline(), Palette::text, card);
    // prose makes its text selectable with a text cursor; a title shouldn't be, so both are taken
    // back.
    headline->setTextInteractionFlags(Qt::NoTextInteraction);
    headline->unsetCursor();
    title->addWidget(headline, 1, Qt::AlignTop);
    title->addSpacing(Spacing::loose);
    auto* location = new PlainButton(0, 0, 0, card);
    location->setObjectName(QStringLiteral("findingLocation"));
    const QString where = ReviewPaneTexts::locationText(finding, commands);
    // Cut on the left when room is short, so the end of the location stays readable.
    location->add(new KitLabel(where, {.size = bodySize, .colour = Palette::faint, .elide = Qt::ElideLeft}));
    location->setText(where);
    location->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    attachTip(location, QStringLiteral("Show it in the file"));
    // The finding is captured by value: the argument refers to an entry of a list in addFindings
    // that is gone by the time of the click.
    connect(location, &QAbstractButton::clicked, this, [this, finding] { Q_EMIT openRequested(finding); });
    title->addWidget(location, 0, Qt::AlignTop);
    layout->addLayout(title);

    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(Spacing::ample, 0, 0, 0);
    inner->setSpacing(Spacing::loose);
    KitLabel* words = prose(ReviewPaneTexts::explanation(finding, commands), Palette::soft, card);
    words->setObjectName(QStringLiteral("findingText"));
    inner->addWidget(words);
    auto* buttons = new ChangesFindingButtons(m_screen, *m_review, finding, true, m_services, card);
    connect(buttons, &ChangesFindingButtons::showRequested, this, [this, finding] { Q_EMIT openRequested(finding); });
    inner->addWidget(buttons);
    layout->addLayout(inner);
    return card;
}

void ReviewPane::addFixLine(QVBoxLayout* column)
{
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("reviewFixLine"));
    QHBoxLayout* layout = reviewPaneRow(10);
    line->setLayout(layout);
    layout->addWidget(reviewPaneLabel(QStringLiteral("✓"), bodySize, Palette::good, line));
    // A long list of files is cut in the middle, and the words after it keep their room.
    layout->addWidget(new KitLabel(ReviewPaneTexts::fixText(m_review->state().files, m_review->agent().id),
                          {.size = bodySize, .colour = Palette::text, .elide = Qt::ElideMiddle}, line),
        1);
    layout->addWidget(reviewPaneLabel(QStringLiteral("nothing committed"), bodySize, Palette::faint, line));
    if (m_review->canUndoFix())
        layout->addWidget(undoFixButton(line));
    layout->addStretch(0);
    column->addWidget(line);
}

// Shared by the fixed state and by a fix that failed halfway; both ask canUndoFix before they call
// this.
PlainButton* ReviewPane::undoFixButton(QWidget* parent)
{
    PlainButton* button = reviewPaneTextButton(QStringLiteral("undo the fix"), Palette::text, parent);
    button->setObjectName(QStringLiteral("reviewUndoFix"));
    // Set once here. The busy text is part of contentKey, so a change of it rebuilds the column
    // and this button with it.
    button->setEnabled(!m_copy.busy());
    attachTip(button,
        QStringLiteral("Put these files back as they were before the fix. The fixed versions go to the Trash."),
        std::nullopt);
    connect(button, &QAbstractButton::clicked, this, [this] {
        // Asked again at the click, as the review may have gone since the button was made.
        if (m_review)
            m_review->undoFix(m_copy, m_services.overlays);
    });
    return button;
}

void ReviewPane::addVerdict(QVBoxLayout* column)
{
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("reviewVerdict"));
    QHBoxLayout* layout = reviewPaneRow(10);
    layout->setContentsMargins(Spacing::tight, 0, Spacing::tight, 0);
    line->setLayout(layout);
    layout->addWidget(reviewPaneLabel(QStringLiteral("✓"), bodySize, Palette::good, line), 0, Qt::AlignTop);
    KitLabel* text =
        prose(ReviewPaneTexts::verdict(!m_review->shownFindings().isEmpty(), m_review->summary()), Palette::soft, line);
    text->setObjectName(QStringLiteral("verdictText"));
    layout->addWidget(text, 1);
    column->addWidget(line);
}

void ReviewPane::addChecklist(QVBoxLayout* column)
{
    column->addSpacing(Spacing::wide);
    column->addWidget(heading(QStringLiteral("before you commit")));
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("reviewChecklist"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(Spacing::tight, 0, Spacing::tight, 0);
    rows->setSpacing(Spacing::loose);
    const std::optional<SelfReview::Message>& message = m_review->message();
    // Tells the checklist where the review's message is: there is none, the commit box holds
    // exactly it, or the box holds something else and the message can be offered beside that.
    const ReviewPaneTexts::MessagePlace place = !message     ? ReviewPaneTexts::MessagePlace::none
        : m_screen.boxHolds(message->summary, message->body) ? ReviewPaneTexts::MessagePlace::inBox
                                                             : ReviewPaneTexts::MessagePlace::besideTyped;
    const QList<CheckRow> checks =
        ReviewPaneTexts::checklist(m_copy.status(), m_copy.pull(), m_copy.repo().defaultBranch, place);
    for (const CheckRow& check : checks) {
        QHBoxLayout* line = reviewPaneRow(10);
        QString marker;
        QColor markerColour;
        switch (check.marker) {
        case CheckRow::Marker::leftOut:
            marker = QStringLiteral("●");
            markerColour = Palette::warn;
            break;
        case CheckRow::Marker::written:
            marker = QStringLiteral("✓");
            markerColour = Palette::good;
            break;
        case CheckRow::Marker::open:
            marker = QStringLiteral("○");
            markerColour = Palette::faint;
            break;
        }
        // The filled dot is drawn at size 9, smaller than the other marks. The fixed width with
        // centring keeps the row texts aligned whichever mark stands before them.
        KitLabel* mark =
            reviewPaneLabel(marker, check.marker == CheckRow::Marker::leftOut ? 9 : bodySize, markerColour, list);
        mark->setFixedWidth(12);
        mark->setAlignment(Qt::AlignCenter);
        line->addWidget(mark, 0, Qt::AlignTop);
        auto* text = new Wrapping<QLabel>(richRuns(check.text), list);
        text->setTextFormat(Qt::RichText);
        text->setWordWrap(true);
        text->setFont(monoFont(bodySize));
        QPalette colours = text->palette();
        colours.setColor(QPalette::WindowText, Palette::soft);
        text->setPalette(colours);
        // The label's text is HTML, so a screen reader gets the plain words here.
        text->setAccessibleName(ReviewPaneTexts::plainText(check.text));
        line->addWidget(text, 1, Qt::AlignTop);
        if (!check.button.isEmpty()) {
            line->addSpacing(Spacing::loose);
            PlainButton* button =
                reviewPaneTextButton(check.button, check.strongButton ? Palette::text : Palette::dim, list);
            switch (check.action) {
            case CheckRow::Action::stageRest:
                button->setEnabled(!m_copy.busy());
                // The list is copied into the click handler, so the button stages the changes it
                // was offered for, even if the status moves on.
                connect(button, &QAbstractButton::clicked, this, [this, rest = check.rest] { stageRest(rest); });
                break;
            case CheckRow::Action::askShorter:
                // The summary is copied now, or left empty when there is no message, since
                // `message` refers into the review and can change before the click.
                connect(
                    button, &QAbstractButton::clicked, this, [this, summary = message ? message->summary : QString()] {
                        ask(ReviewPaneTexts::shorterQuestion(summary));
                    });
                break;
            case CheckRow::Action::askMessage:
                connect(button, &QAbstractButton::clicked, this, [this] { ask(ReviewPaneTexts::messageQuestion()); });
                break;
            // Dereferences `message` at once, so a row with this action needs the review to have
            // one; checklist is told so through `place`.
            case CheckRow::Action::useMessage:
                connect(button, &QAbstractButton::clicked, this,
                    [this, written = *message] { m_screen.setCommitDraft(written.summary, written.body); });
                break;
            case CheckRow::Action::none:
                break;
            }
            line->addWidget(button, 0, Qt::AlignTop);
        }
        rows->addLayout(line);
    }
    column->addWidget(list);
}

void ReviewPane::stageRest(const QList<GitChange>& rest)
{
    // An empty list starts no task, so git isn't run for nothing.
    if (!rest.isEmpty())
        spawn(staging(&m_copy, rest, &m_services.overlays), this, QStringLiteral("staging the rest"));
}

void ReviewPane::ask(const QString& question)
{
    // Both questions ask for a message: the answer may replace what the box holds.
    m_screen.ask(question, std::nullopt, m_services.reviewDrafts.reviewAgent(), m_services.overlays,
        ChangesScreenState::DraftFill::overTyped);
}
