/*
 * Builds several forms of the same row of statistics, from roomy to bare, and shows the first that
 * fits the width. refresh() discards them and makes new ones from the build callback, while
 * choose() just picks and places among those that exist, so it can run on each resize and whenever
 * a form's layout changes. The forms exist side by side, with the others hidden, because a width
 * is measured from real child widgets. Their order in the list decides the choice, and the last
 * one is the fallback.
 */
#include "ui/kit/status_strip.h"

#include "ui/kit/header_stat.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/tip_hover.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int plateHeight = 30;
constexpr int platePadding = Spacing::wide;

// One form of the strip: the statistics on a rounded plate.
class StripForm : public QWidget {
public:
    StripForm(const QList<StatusStrip::Item>& items, int spacing, bool bare, QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(plateHeight);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(platePadding, 0, platePadding, 0);
        row->setSpacing(spacing);
        for (const StatusStrip::Item& item : items) {
            auto* stat = new HeaderStat(item.stat.content);
            stat->setBare(bare);
            m_stats << stat;
            QWidget* shown = stat;
            if (item.click) {
                auto* button = new PlainButton(0);
                button->add(stat);
                // The button is also the context object, so the connection ends with it when the
                // form is discarded.
                connect(button, &QAbstractButton::clicked, button, item.click);
                shown = button;
            }
            if (item.stat.tip)
                attachTip(shown, *item.stat.tip, item.stat.tipKey);
            row->addWidget(shown, 0, Qt::AlignVCenter);
        }
        row->addStretch(1);
    }

    int idealWidth() const
    {
        // Adds up the widgets' own hints; the trailing stretch is no widget and does not count.
        // Three statistics 50, 60 and 40 wide at spacing 14 give 28 + 150 + 28 = 206.
        int width = 2 * platePadding;
        const auto* row = static_cast<QHBoxLayout*>(layout());
        int shown = 0;
        for (int i = 0; i < row->count(); ++i)
            if (QWidget* w = row->itemAt(i)->widget()) {
                width += w->sizeHint().width();
                ++shown;
            }
        return width + std::max(0, shown - 1) * row->spacing();
    }

    QStringList values() const
    {
        QStringList shown;
        for (const HeaderStat* stat : m_stats)
            shown << stat->shownValue();
        return shown;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The form is as wide as the whole strip, but the plate ends where the statistics do. The
        // minimum keeps it inside when even the last form does not fit.
        Surfaces::fill(painter, QRectF(0, 0, std::min(idealWidth(), width()), height()), 8, Palette::white(0.03));
    }

private:
    QList<HeaderStat*> m_stats;
};

}

StatusStrip::StatusStrip(Build build, QWidget* parent)
    : QWidget(parent)
    , m_build(std::move(build))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* timer = new QTimer(this);
    timer->setInterval(30'000);
    connect(timer, &QTimer::timeout, this, &StatusStrip::refresh);
    timer->start();
    // Queued: the stats take the new text size first, so the forms are measured anew.
    connect(&TextSize::shared(), &TextSize::indexChanged, this, &StatusStrip::refresh, Qt::QueuedConnection);
    // Fills m_forms before anyone can ask: shownValues() and sizeHint() read from the list without
    // checking that it has entries.
    refresh();
}

void StatusStrip::refresh()
{
    // A click on a statistic may be what refreshes the strip: the old forms
    // go once that click is over.
    for (QWidget* form : std::as_const(m_forms)) {
        // Events still to come for an old form no longer pass through the strip.
        form->removeEventFilter(this);
        form->hide();
        form->deleteLater();
    }
    m_forms.clear();
    // Goes from widest to narrowest, as choose() takes the first that fits.
    const struct {
        int spacing;
        bool compact;
        bool bare;
    } forms[] = {{22, false, false}, {14, false, false}, {14, true, false}, {14, true, true}};
    for (const auto& form : forms) {
        auto* shown = new StripForm(m_build(form.compact), form.spacing, form.bare, this);
        // Stays hidden until choose() has measured the whole set and shows one.
        shown->hide();
        shown->installEventFilter(this);
        m_forms << shown;
    }
    choose();
    updateGeometry();
}

void StatusStrip::choose()
{
    // Stands when no form fits: the narrowest is shown and may be cut off.
    m_shown = int(m_forms.size()) - 1;
    for (int i = 0; i < m_forms.size(); ++i)
        if (static_cast<StripForm*>(m_forms[i])->idealWidth() <= width()) {
            m_shown = i;
            break;
        }
    for (int i = 0; i < m_forms.size(); ++i) {
        // Hidden forms are placed too, so the strip's width is theirs already when they are shown.
        // A strip 40 high puts the plate at 5.
        m_forms[i]->setGeometry(0, (height() - plateHeight) / 2, width(), plateHeight);
        m_forms[i]->setVisible(i == m_shown);
    }
}

QStringList StatusStrip::shownValues() const { return static_cast<StripForm*>(m_forms[m_shown])->values(); }

// Asks for the roomiest form's width, whichever form shows, so the strip can grow back after it
// was narrow.
QSize StatusStrip::sizeHint() const { return {static_cast<StripForm*>(m_forms.first())->idealWidth(), plateHeight}; }

// No least width: layouts may squeeze the strip, which is what brings the narrower forms into use.
QSize StatusStrip::minimumSizeHint() const { return {0, plateHeight}; }

void StatusStrip::resizeEvent(QResizeEvent*) { choose(); }

bool StatusStrip::eventFilter(QObject* watched, QEvent* event)
{
    // A statistic that grew after the choice (a label measured again once
    // shown) may no longer fit the chosen form.
    if (event->type() == QEvent::LayoutRequest && m_forms.contains(static_cast<QWidget*>(watched))) {
        choose();
        updateGeometry();
    }
    return QWidget::eventFilter(watched, event);
}
