/*
 * Places two cards by hand, with no layout of its own: relayout computes both from the width, the
 * tight setting and m_shown, the list's share of its slide. Resizes, environment changes, a new
 * parent and each animation step all end in relayout. A change of the list-panel setting first
 * tells the status bar whether to carry the sync warning, then starts the slide from where the
 * panel stands.
 */
#include "ui/shell/split_screen.h"

#include "model/navigation.h"
#include "model/repositories.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/card_environment.h"
#include "ui/kit/container_bounds.h"
#include "ui/kit/palette.h"
#include "ui/kit/panel_card.h"
#include "ui/kit/spacing.h"
#include "ui/kit/tour_anchor.h"
#include "ui/shell/shell_text.h"
#include "ui/shell/status_bar.h"
#include "ui/shell/sync_warning.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr int gap = 8;

// The faint red strip under the list that carries the sync warning.
class WarningStrip : public QWidget {
public:
    WarningStrip(Repositories& repositories)
    {
        setObjectName(QStringLiteral("syncStrip"));
        setFixedHeight(28);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Spacing::broad, 0, Spacing::broad, 0);
        row->addWidget(new SyncWarning(repositories, true), 1);
        // Goes through setShown because the strip is made without a parent and must not open as a
        // window.
        bind(this, repositories.changes(), Repositories::Change::syncFailure,
            [this, &repositories] { ShellText::setShown(this, repositories.syncFailure().has_value()); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Palette::faded(Palette::danger, 0.06));
    }
};

}

SplitScreen::SplitScreen(Repositories& repositories, Navigation& navigation, MissionList& missions, bool slim,
    QWidget* list, QWidget* detail, QWidget* parent)
    : QWidget(parent)
    , m_navigation(navigation)
    , m_slim(slim)
    , m_slide(new QVariantAnimation(this))
{
    CardEnvironment::markOwnsCards(this);

    // The side inset goes on this holder and not on the column, so the warning strip below still
    // spans the whole card.
    m_listHolder = new QWidget;
    (new QVBoxLayout(m_listHolder))->addWidget(list);
    auto* listColumn = new QWidget;
    auto* listLayout = bareColumn(listColumn, 0);
    listLayout->addWidget(m_listHolder, 1);
    listLayout->addWidget(new WarningStrip(repositories));
    m_listCard = new PanelCard(listColumn, true, this);
    m_listCard->setObjectName(QStringLiteral("tour.list"));
    tourAnchor(m_listCard, QStringLiteral("tour.list"));
    ContainerBounds::keepDropdownsInside(m_listCard);

    auto* detailColumn = new QWidget;
    auto* detailLayout = bareColumn(detailColumn, 0);
    detailLayout->addWidget(detail, 1);
    // Takes the opposite of the list's state, since the strip in the list card shows the warning
    // while that card is visible.
    m_status = new StatusBar(repositories, navigation, missions, !navigation.showListPanel());
    detailLayout->addWidget(m_status);
    m_detailCard = new PanelCard(detailColumn, true, this);
    m_detailCard->setObjectName(QStringLiteral("tour.detail"));
    tourAnchor(m_detailCard, QStringLiteral("tour.detail"));
    ContainerBounds::keepDropdownsInside(m_detailCard);

    m_slide->setDuration(180);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shown = value.toDouble();
        relayout();
    });
    // Set directly, so the screen opens in its final place without a slide. relayout needs the
    // holder and both cards, so it comes after them.
    m_shown = navigation.showListPanel() ? 1 : 0;
    relayout();
    watch(this, navigation.changes(), Navigation::Change::showListPanel, [this] { listShownChanged(); });
}

// Slim wins over tight and takes 26 % of the width within 312 to 400: 1400 gives 364, 1000 gives
// 312. Tight is a flat 300. Otherwise it is 30 % within 340 to 440: 1200 gives 360.
double SplitScreen::listWidth(double width, bool slim, bool tight)
{
    if (slim)
        return std::min(400.0, std::max(312.0, 0.26 * width));
    if (tight)
        return 300;
    return std::min(std::max(340.0, 0.3 * width), 440.0);
}

int SplitScreen::listInset(bool slim, bool tight)
{
    if (slim)
        return 10;
    return tight ? 18 : 30;
}

void SplitScreen::resizeEvent(QResizeEvent* event)
{
    relayout();
    QWidget::resizeEvent(event);
}

bool SplitScreen::event(QEvent* event)
{
    // The tight setting is asked for this widget, so it is read again when the environment or the
    // parent changes.
    if (event->type() == CardEnvironment::changedEvent() || event->type() == QEvent::ParentChange)
        relayout();
    return QWidget::event(event);
}

void SplitScreen::listShownChanged()
{
    const bool shown = m_navigation.showListPanel();
    m_status->setShowsSync(!shown);
    m_slide->stop();
    // Starts from the present share and not from 0 or 1, so a toggle in mid-slide turns round
    // without a jump.
    m_slide->setStartValue(m_shown);
    m_slide->setEndValue(shown ? 1.0 : 0.0);
    m_slide->start();
}

void SplitScreen::relayout()
{
    const bool tight = CardEnvironment::tight(this);
    const int inset = listInset(m_slim, tight);
    m_listHolder->layout()->setContentsMargins(inset, 0, inset, 0);

    const int list = int(std::round(listWidth(width(), m_slim, tight)));
    // 0 when fully shown; at m_shown 0 the card and its gap lie just left of the edge. With a list
    // of 360, half way gives -184, and the detail starts at 184.
    const int listX = int(std::round((m_shown - 1) * (list + gap)));
    m_listCard->setGeometry(listX, 0, list, height());
    // Hidden outright at 0, so nothing in it can take the keyboard focus.
    m_listCard->setVisible(m_shown > 0);
    const int detailX = listX + list + gap;
    const int detailLeft = std::max(detailX, 0);
    m_detailCard->setGeometry(detailLeft, 0, width() - detailLeft, height());
}
