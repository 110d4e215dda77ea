/*
 * Shows one tour step at a time and passes button presses straight to the Tour. The constructor
 * builds the whole card once, with the counter, title, body and next button still blank; showStep
 * then fills them and decides which optional parts are visible. The card keeps no step number: a
 * press changes the tour, and the card changes when showStep is called again. A text-size change
 * restyles the text blocks and is then announced, because the card may need another height.
 */
#include "ui/onboarding/tour_card.h"

#include "onboarding/tour.h"
#include "ui/kit/fonts.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_block.h"
#include "ui/kit/text_size.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int padding = Spacing::ample;
constexpr int cardSpacing = 10;
constexpr double titleSize = TypeScale::prompt.size;
constexpr double bodySize = TypeScale::detail.size;
constexpr double smallSize = TypeScale::caption.size;
constexpr double escSize = TypeScale::badge.size;
const QColor background = Palette::sheet;
const QColor outlineColour = Palette::selectedOutline;

// The font is made at the moment of the call, so a style built earlier doesn't follow a new text
// size; applyFonts therefore calls this again.
TextStyle textStyle(double size, QFont::Weight weight, const QColor& colour)
{
    return TextStyle{.font = monoFont(size, weight), .colour = colour};
}

}

TourCard::TourCard(Tour& tour, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tourCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(cardSpacing);

    auto* header = new QHBoxLayout;
    header->setSpacing(Spacing::base);
    header->addWidget(new KitLabel(QStringLiteral("Tour"),
        {.size = smallSize, .weight = QFont::Medium, .colour = Palette::faint, .tracking = 1.6, .upper = true}));
    m_counter = new KitLabel(QString(), {.size = smallSize, .weight = QFont::Medium, .colour = Palette::dim});
    header->addWidget(m_counter);
    header->addStretch();
    m_close = new PlainButton(0);
    m_close->setObjectName(QStringLiteral("tourClose"));
    m_close->add(new KitLabel(QStringLiteral("esc"), {.size = escSize, .colour = Palette::faint}));
    m_close->row()->setContentsMargins(5, 1, 5, 1);
    m_close->setBackground(
        [](QPainter& painter, const QRectF& rect, bool) { Surfaces::outline(painter, rect, 4, Palette::border); });
    attachTip(m_close, QStringLiteral("End the tour"));
    connect(m_close, &QAbstractButton::clicked, &tour, &Tour::endTour);
    header->addWidget(m_close);
    column->addLayout(header);

    m_title = new TextBlock(QString(), textStyle(titleSize, QFont::Medium, Palette::text));
    m_body = new TextBlock(QString(), textStyle(bodySize, QFont::Normal, Palette::soft));
    m_replay = new TextBlock(QStringLiteral("Replay it any time from Help › Quillmore Tour."),
        textStyle(smallSize, QFont::Normal, Palette::faint));
    column->addWidget(m_title);
    column->addWidget(m_body);
    column->addWidget(m_replay);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(Spacing::snug);
    buttons->setContentsMargins(0, Spacing::hair, 0, 0);
    m_back = new StyledButton(QStringLiteral("back"), MiniButtonStyle{MiniButtonStyle::Tone::plain});
    m_back->setObjectName(QStringLiteral("tourBack"));
    connect(m_back, &QAbstractButton::clicked, &tour, &Tour::stepTourBack);
    m_next = new StyledButton(QString(), MiniButtonStyle{MiniButtonStyle::Tone::go});
    m_next->setObjectName(QStringLiteral("tourNext"));
    connect(m_next, &QAbstractButton::clicked, &tour, &Tour::advanceTour);
    buttons->addWidget(m_back);
    // Keeps the next button at the right edge even while the back button is hidden.
    buttons->addStretch();
    buttons->addWidget(m_next);
    column->addLayout(buttons);

    // Restyling comes before the signal, so a listener that measures the card gets its height with
    // the new fonts.
    connect(&TextSize::shared(), &TextSize::indexChanged, this, [this] {
        applyFonts();
        Q_EMIT heightMayHaveChanged();
    });
}

// Expects n from 0 to count - 1. With a count of 4, n = 0 gives "1 / 4", no back button and "next
// →"; n = 3 gives "4 / 4", the back button, "done" and the replay sentence.
void TourCard::showStep(const TourStep& step, int n, int count)
{
    const bool last = n == count - 1;
    m_counter->setText(QStringLiteral("%1 / %2").arg(n + 1).arg(count));
    m_title->setText(step.title);
    m_body->setText(step.body);
    // A hidden block takes no room in the column, so the last step needs a taller card and the
    // height has to be measured after this call.
    m_replay->setVisible(last);
    m_back->setVisible(n >= 1);
    m_next->setText(last ? QStringLiteral("done") : QStringLiteral("next →"));
    // The two titles differ in width; this has the layout ask the button for its size again.
    m_next->updateGeometry();
}

QAbstractButton* TourCard::closeButton() const { return m_close; }
QString TourCard::counterText() const { return m_counter->givenText(); }
QString TourCard::titleText() const { return m_title->text(); }
QString TourCard::bodyText() const { return m_body->text(); }
// Asks whether the block would show if the card did, so the answer also holds while the card
// itself is hidden.
bool TourCard::showsReplay() const { return m_replay->isVisibleTo(this); }

// Repeats the sizes, weights and colours given in the constructor. A change to them has to be made
// in both places, or the card would alter its look at the first text-size change.
void TourCard::applyFonts()
{
    m_title->setStyle(textStyle(titleSize, QFont::Medium, Palette::text));
    m_body->setStyle(textStyle(bodySize, QFont::Normal, Palette::soft));
    m_replay->setStyle(textStyle(smallSize, QFont::Normal, Palette::faint));
}

// Fill and outline share one radius, which the layer beneath also uses for the shadow, so the
// three follow the same curve.
void TourCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect());
    Surfaces::fill(painter, frame, radius, background);
    Surfaces::outline(painter, frame, radius, outlineColour);
}
