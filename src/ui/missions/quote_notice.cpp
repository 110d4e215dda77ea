/*
 * Shows the composer state's notice about quoted text and hides itself when there are no quotes.
 * Each change of the state runs follow, which copies the notice into the label, the tip and two
 * members; paintEvent then draws the symbol from those members beside the label.
 */
#include "ui/missions/quote_notice.h"

#include "missioncomposer/composer_state.h"
#include "ui/kit/icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

constexpr int quoteNoticeSides = 22;
constexpr int symbolBox = 12;
constexpr int quoteNoticeGap = 6;

}

QuoteNotice::QuoteNotice(ComposerState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    auto* row = new QHBoxLayout(this);
    // The left margin is 22 + 12 + 6 = 40 points, which keeps the text clear of the symbol that
    // paintEvent draws there.
    row->setContentsMargins(quoteNoticeSides + symbolBox + quoteNoticeGap, 0, quoteNoticeSides, 8);
    row->setSpacing(0);
    m_text = new KitLabel(QString(), {.size = TypeScale::secondary.size, .colour = Palette::warn});
    m_text->setWordWrap(true);
    // Room for two wrapped lines at most: a line spacing of 16 gives 34.
    m_text->setMaximumHeight(m_text->fontMetrics().lineSpacing() * 2 + 2);
    row->addWidget(m_text, 1);
    m_tip = attachTip(this, QString());
    connect(&state, &ComposerState::changed, this, &QuoteNotice::follow);
    // Label and tip must exist by now, as follow writes to both.
    follow();
}

QString QuoteNotice::text() const { return m_text->givenText(); }

void QuoteNotice::follow()
{
    const std::optional<QString> quotes = m_state.shownQuotes();
    setVisible(quotes.has_value());
    // The last notice's text and danger flag stay in place while hidden.
    if (!quotes)
        return;
    const ComposerState::Notice notice = m_state.quoteNotice(*quotes);
    m_symbol = notice.symbol;
    m_danger = notice.danger;
    m_text->setText(notice.text);
    m_text->setColour(notice.danger ? Palette::danger : Palette::warn);
    m_tip->setText(notice.tip);
    // Symbol and colour are painted by this widget, not by the label, so it needs its own repaint.
    update();
}

void QuoteNotice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double line = m_text->fontMetrics().height();
    Icons::paint(painter, QRectF(quoteNoticeSides, 0, symbolBox, line), m_symbol, 10,
        m_danger ? Palette::danger : Palette::warn);
}
