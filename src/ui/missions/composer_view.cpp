/*
 * Puts a composer into its box. The constructor creates the ComposerState, picks the rows that
 * suit the place and lets them fill the layout, while paintEvent() draws fill, grain and outline
 * behind them. Every ComposerState::changed repaints the view, since focus and the lit state alter
 * its colours.
 */
#include "ui/missions/composer_view.h"

#include "ui/kit/grain.h"
#include "ui/kit/keeps_focus_through_menus.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/typing_box_area.h"
#include "ui/missions/composer_field.h"
#include "ui/missions/composer_mission_rows.h"
#include "ui/missions/composer_panel_rows.h"
#include "ui/missions/composer_sheet_rows.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

using Place = ComposerState::Place;

}

ComposerView::ComposerView(ComposerServices services, Place place, GHRepo repo, MissionFace* mission, QWidget* parent)
    : QWidget(parent)
    , m_state(new ComposerState(services, place, std::move(repo), mission, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    // m_rows and m_field have no default value and are used right after the switch, so every place
    // needs a case that sets both.
    switch (place) {
    case Place::sheet: {
        layout->setContentsMargins(0, 0, 0, 0);
        auto* rows = new ComposerSheetRows(*m_state);
        m_rows = rows;
        m_field = rows->field();
        break;
    }
    case Place::panel: {
        layout->setContentsMargins(0, 0, 0, 0);
        auto* rows = new ComposerPanelRows(*m_state);
        m_rows = rows;
        m_field = rows->field();
        break;
    }
    case Place::mission: {
        layout->setContentsMargins(36, 0, 36, Spacing::ample);
        auto* rows = new ComposerMissionRows(*m_state);
        m_rows = rows;
        m_field = rows->field();
        break;
    }
    }
    layout->addWidget(m_rows);
    TypingBoxArea::mark(this);
    // The ids are those ComposerPickers gives its dropdowns and must change with them; for
    // "mission-repo" the answer is false.
    keepFocusThroughMenus(
        m_field, [](const QString& id) { return id == QLatin1String("agent") || id == QLatin1String("agent-model"); });
    Grain::follow(this);
    connect(m_state, &ComposerState::changed, this, qOverload<>(&QWidget::update));
}

// Half a point in on each side, so that a line one point wide lies on whole pixels: rows from 36
// to 436 give a box from 36.5 to 435.5.
QRectF ComposerView::box() const { return QRectF(m_rows->geometry()).adjusted(0.5, 0.5, -0.5, -0.5); }

void ComposerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Showing the view again after it was hidden does not report to the state a second time.
    if (m_shown)
        return;
    m_shown = true;
    m_state->cameOnScreen();
}

void ComposerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = box();
    const ComposerState& s = *m_state;
    double radius = 0;
    QColor fill = Palette::panelFill;
    QColor border;
    switch (s.place()) {
    case Place::panel:
        border = Palette::white(s.focused() ? 0.2 : 0.06);
        break;
    case Place::sheet:
        radius = 10;
        border = Palette::white(0.09);
        break;
    case Place::mission:
        radius = 14;
        fill = s.lit() ? Palette::activeRow : QColor(Qt::transparent);
        border = Palette::white(s.focused() ? 0.2 : (s.lit() ? 0.06 : 0.05));
        break;
    }
    // An unlit mission composer has a transparent fill and skips this block, so it gets its
    // outline but no grain.
    if (fill.alpha() > 0) {
        Surfaces::fill(painter, frame, radius, fill);
        painter.save();
        // Keeps the grain inside the rounded corners; restore() lifts the clip again before the
        // outline is drawn.
        painter.setClipPath(Surfaces::rounded(frame, radius));
        Grain::paint(painter, frame, 0.08);
        painter.restore();
    }
    Surfaces::outline(painter, frame, radius, border);
}
