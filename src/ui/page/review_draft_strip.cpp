/*
 * Builds the row once; after that only texts, colours, stretch and visibility change. refresh()
 * reads the job's state, fills the labels and ends in fit(), which measures them and decides what
 * has room. A resize runs fit() alone, so fit() works from the texts refresh() left in the labels
 * and from the job itself. Between refreshes a one-second ticker rewrites the running time.
 */
#include "ui/page/review_draft_strip.h"

#include "agenthelp/review_strip_texts.h"
#include "ui/kit/fonts.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/ticker.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>
#include <QPainter>
#include <QTextLayout>

namespace {

constexpr double reviewDraftStripTextSize = TypeScale::body.size;
constexpr int sidePadding = Spacing::wide;
constexpr int gap = 10;
// Free pixels kept before the buttons; fit() counts them as used, so a hint or cost never eats
// into them.
constexpr int leastSpace = 12;
constexpr int leastHeight = 42;
constexpr double radius = 9;

// `text` on at most two lines of `width`, the second cut with "…".
QString twoLines(const QString& text, const QFont& font, int width)
{
    // Only the first line is laid out, to learn where the text breaks; the rest is cut by the font
    // metrics.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (!first.isValid()) {
        layout.endLayout();
        return text;
    }
    first.setLineWidth(width);
    layout.endLayout();
    // The break as an index into the text: if 40 of 100 characters fit on the first line, the cut
    // is 40 and the other 60 are elided to one more line.
    const int cut = first.textStart() + first.textLength();
    if (cut >= text.size())
        return text;
    const QString rest = QFontMetrics(font).elidedText(text.mid(cut), Qt::ElideRight, width);
    // Trimming drops the space the line broke at; the explicit line break makes the label break at
    // the measured place.
    return text.left(cut).trimmed() + u'\n' + rest;
}

// Rounded up, so that a text 80.2 pixels wide is given 81 and not cut for a fraction of a pixel.
int textWidth(const KitLabel* label, const QString& text)
{
    return int(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(text)));
}

} // namespace

ReviewDraftStrip::ReviewDraftStrip(const ReviewDraftJob& job, qint64 number, QWidget* parent)
    : QWidget(parent)
    , m_job(job)
    , m_number(number)
    , m_spinner(new Spinner)
    , m_mark(new KitLabel(QString(), {.size = reviewDraftStripTextSize}))
    , m_lead(new KitLabel(QString(), {.size = reviewDraftStripTextSize, .colour = Palette::text}))
    , m_time(new KitLabel(QString(), {.size = reviewDraftStripTextSize, .colour = Palette::faint}))
    , m_hint(new KitLabel(QString(), {.size = reviewDraftStripTextSize, .colour = Palette::faint}))
    , m_cost(new KitLabel(QString(), {.size = reviewDraftStripTextSize, .colour = Palette::faint}))
    , m_show(new StyledButton(QStringLiteral("show in diff"), MiniButtonStyle{}))
    , m_dismiss(new StyledButton(QStringLiteral("dismiss"), MiniButtonStyle{}))
{
    setObjectName(QStringLiteral("review-draft-strip"));
    setMinimumHeight(leastHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sidePadding, 0, sidePadding, 0);
    row->setSpacing(gap);
    m_spinner->setFont(monoFont(reviewDraftStripTextSize));
    QPalette colours = m_spinner->palette();
    colours.setColor(QPalette::WindowText, Palette::dim);
    m_spinner->setPalette(colours);
    for (QWidget* fixed : std::initializer_list<QWidget*>{m_spinner, m_mark, m_lead, m_time})
        row->addWidget(fixed, 0, Qt::AlignVCenter);
    // What may drop never holds the row wider (an explicit minimum wins over
    // the text's): fit() shows it only where it fits whole.
    for (KitLabel* optional : {m_hint, m_cost})
        optional->setMinimumWidth(1);
    row->addWidget(m_hint, 0, Qt::AlignVCenter);
    row->addWidget(m_cost, 0, Qt::AlignVCenter);
    // Tops the row's gap up to the least space: 12 - 10 = 2 more pixels.
    row->addSpacing(leastSpace - gap);
    row->addStretch(1);
    // fit() addresses the stretch by this index, so an item inserted before it later would make
    // the index wrong.
    m_spring = row->count() - 1;
    row->addWidget(m_show, 0, Qt::AlignVCenter);
    row->addWidget(m_dismiss, 0, Qt::AlignVCenter);
    connect(m_show, &QAbstractButton::clicked, this, &ReviewDraftStrip::showRequested);
    connect(m_dismiss, &QAbstractButton::clicked, this, &ReviewDraftStrip::dismissRequested);
    new Ticker(this, 1000, [this](const QDateTime& now) { showTime(now); });
    refresh();
}

void ReviewDraftStrip::setJob(const ReviewDraftJob& job)
{
    // Besides saving work, this keeps a running strip from falling back to a time of zero until
    // the next tick.
    if (job == m_job)
        return;
    m_job = job;
    refresh();
}

void ReviewDraftStrip::showTime(const QDateTime& now)
{
    // The ticker goes on after the job has ended; this check keeps it from writing a time then.
    // While running, 65500 ms become 65.5 seconds.
    if (m_job.isRunning())
        m_time->setText(elapsedText(double(m_job.started.msecsTo(now)) / 1000));
}

void ReviewDraftStrip::refresh()
{
    const bool running = m_job.isRunning();
    const auto* done = std::get_if<ReviewDraftJob::Done>(&m_job.state);
    const auto* failed = std::get_if<ReviewDraftJob::Failed>(&m_job.state);
    m_spinner->setVisible(running);
    m_time->setVisible(running);
    m_mark->setVisible(!running);
    m_mark->setText(done ? QStringLiteral("✓") : QStringLiteral("✕"));
    m_mark->setColour(done ? Palette::success : Palette::danger);
    // The test of `done` comes first because it is null in the other states. A draft that ended
    // with no comments has nothing to show in the diff.
    m_show->setVisible(done && done->comments >= 1);
    m_dismiss->setVisible(!running);
    // fit() returns before it reaches the cost for a running or failed job, so a cost left from an
    // earlier state has to be hidden here.
    m_cost->setVisible(false);
    m_hint->setColour(done ? Palette::dim : Palette::faint);
    if (running) {
        m_lead->setText(ReviewStripTexts::running(m_job, m_number));
        // Gives fit() a time to measure; the ticker then writes the real one.
        m_time->setText(elapsedText(0));
    } else if (done) {
        m_lead->setText(ReviewStripTexts::outcome(m_job, done->comments));
        m_hint->setText(ReviewStripTexts::hint(done->comments));
        m_cost->setText(ReviewStripTexts::cost(done->cost).value_or(QString()));
    } else if (failed) {
        m_lead->setText(failed->message);
    }
    fit();
}

void ReviewDraftStrip::fit()
{
    const auto* done = std::get_if<ReviewDraftJob::Done>(&m_job.state);
    const auto* failed = std::get_if<ReviewDraftJob::Failed>(&m_job.state);
    // Sums up what cannot give way: padding, least space and each fixed widget with its gap.
    // isHidden() tells what refresh() hid even while the strip itself is not on screen, when
    // isVisible() would be false for them all.
    int used = 2 * sidePadding + leastSpace;
    for (QWidget* fixed : std::initializer_list<QWidget*>{m_spinner, m_mark, m_time, m_show, m_dismiss})
        if (!fixed->isHidden())
            used += fixed->sizeHint().width() + gap;
    // A failure's message takes the row's free width, on two lines at most;
    // the other rows' texts keep their full size.
    auto* row = static_cast<QHBoxLayout*>(layout());
    // Either the message or the spring gets the free width, never both, so the buttons stay at the
    // right end in each state.
    row->setStretchFactor(m_lead, failed ? 1 : 0);
    row->setStretch(m_spring, failed ? 0 : 1);
    if (failed) {
        m_hint->hide();
        // The floor of 40 pixels keeps the line break workable while the strip is very narrow or
        // has no real size yet.
        const int width = std::max(40, this->width() - used);
        m_lead->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        m_lead->setMinimumWidth(1);
        // Cut from the job's message and not from the label's text, which may already be
        // shortened; so a wider strip gets its words back.
        m_lead->setText(twoLines(failed->message, m_lead->font(), width));
        // A text 34 pixels high makes the strip 50 high; one of 20 would need 36 and leaves it at
        // 42.
        setMinimumHeight(std::max(leastHeight, m_lead->sizeHint().height() + 16));
        return;
    }
    // Takes back what the failure branch set, since a new job may follow a failed one in the same
    // strip. A minimum of 0 counts as none, so the text's own width holds again.
    m_lead->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_lead->setMinimumWidth(0);
    setMinimumHeight(leastHeight);
    used += textWidth(m_lead, m_lead->givenText());
    const int room = width() - used;
    if (m_job.isRunning()) {
        const QStringList hints = ReviewStripTexts::runningHints();
        QString chosen = hints.last();
        // The first hint in the list's order that fits wins: with a room of 150, one of 140 pixels
        // still fits beside its gap of 10. If none does, the last one is shown all the same, and
        // its minimum width of 1 lets the layout squeeze it.
        for (const QString& hint : hints) {
            if (textWidth(m_hint, hint) <= room - gap) {
                chosen = hint;
                break;
            }
        }
        m_hint->setText(chosen);
        m_hint->show();
        return;
    }
    if (!done)
        return;
    const QString hint = m_hint->givenText();
    const QString cost = m_cost->givenText();
    const int hintWidth = textWidth(m_hint, hint) + gap;
    const int costWidth = cost.isEmpty() ? 0 : textWidth(m_cost, cost) + gap;
    // The hint gives way before the cost. With a room of 200, a hint of 150 and a cost of 60 need
    // 210, so the hint goes and the cost stays. An empty cost counts as 0, and the hint then needs
    // room only for itself.
    const bool both = hintWidth + costWidth <= room;
    m_hint->setVisible(both);
    m_cost->setVisible(!cost.isEmpty() && (both || costWidth <= room));
}

QStringList ReviewDraftStrip::shownTexts() const
{
    QStringList texts;
    // The cast below relies on this list holding nothing but KitLabels.
    for (const QWidget* label : std::initializer_list<const QWidget*>{m_mark, m_lead, m_time, m_hint, m_cost})
        if (!label->isHidden())
            texts << static_cast<const KitLabel*>(label)->givenText();
    for (const StyledButton* button : {m_show, m_dismiss})
        if (!button->isHidden())
            texts << button->text();
    return texts;
}

void ReviewDraftStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // fit() may change the minimum height and so cause another resize, but it depends on the width
    // alone and then comes to the same result.
    fit();
}

void ReviewDraftStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in from each edge, the outline runs through pixel centres instead of along the
    // border, where part of its stroke would fall outside the widget.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    Surfaces::fill(painter, area, radius, Palette::white(0.04));
    Surfaces::outline(painter, area, radius, Palette::white(0.07));
}
