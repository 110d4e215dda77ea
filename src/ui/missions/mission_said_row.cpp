/*
 * Shows an agent's reply on a card in one of two shapes, fixed at construction: a single elided
 * label, or one MarkdownView for each line with a fold strip over the top. The author and time are
 * painted by paintEvent into margins the constructor reserves. Both shapes answer a click with
 * foldToggled() and leave m_folded as it is, so the other shape needs a new row.
 */
#include "ui/missions/mission_said_row.h"

#include "pulls/diff/markdown_one_line.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/markdown/markdown_view.h"
#include "ui/missions/chat_line_row.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int saidFoldAfterBlocks = 400;

}

MissionSaidRow::MissionSaidRow(const MissionLog::Said& said, ChatRowLook look, bool folded, QWidget* parent)
    : QWidget(parent)
    , m_look(std::move(look))
    , m_folded(folded)
{
    auto* layout = new QVBoxLayout(this);
    const int inset = int(ChatLineRow::sideInset);
    const int top = ChatLineRow::cardGap + ChatLineRow::cardPad;
    // Room on the right for the painted time, so that the words don't run under it.
    const double when = ChatRowLook::whenGap + QFontMetricsF(chatWhenFont()).horizontalAdvance(m_look.when);
    layout->setContentsMargins(inset + int(m_look.contentLeft()), top, inset + int(when), top);
    layout->setSpacing(Spacing::base);
    if (m_folded) {
        QStringList texts;
        for (const MissionLine& line : said.lines)
            texts.append(line.text);
        // The lines are joined with a space before they are cut, so the limit holds for the reply
        // as a whole: "Done." and "Tests pass." become "Done. Tests pass."
        m_foldedText = markdownOneLine(texts.join(u' '), ChatLineRow::oneLineLimit);
        auto* words = new KitLabel(
            m_foldedText, {.size = TypeScale::primary.size, .colour = Palette::faint, .elide = Qt::ElideRight});
        words->setObjectName(QStringLiteral("foldedReply"));
        layout->addWidget(words);
        // The cursor, the button role and the tip go on the row itself, since mouseReleaseEvent
        // takes a click anywhere on it.
        setCursor(Qt::PointingHandCursor);
        tellAsButton(this);
        attachTip(this, QStringLiteral("Show the whole message"));
    } else {
        for (const MissionLine& line : said.lines)
            layout->addWidget(new MarkdownView(line.text, saidFoldAfterBlocks, std::nullopt, true));
        // Made after the Markdown views, so it lies above them where they overlap. It is in no
        // layout and gets its place in resizeEvent.
        auto* fold = new PlainButton(0, 0, ChatLineRow::foldStrip, this);
        fold->setObjectName(QStringLiteral("foldReply"));
        fold->setAccessibleName(QStringLiteral("Fold to one line"));
        fold->setCursor(Qt::PointingHandCursor);
        connect(fold, &QAbstractButton::clicked, this, &MissionSaidRow::foldToggled);
        m_fold = fold;
    }
}

void MissionSaidRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0, ChatLineRow::cardGap, 0, -ChatLineRow::cardGap);
    Surfaces::fill(painter, card, 8, Palette::white(0.04));
    const QRectF row =
        card.adjusted(ChatLineRow::sideInset, ChatLineRow::cardPad, -ChatLineRow::sideInset, -ChatLineRow::cardPad);
    const QFontMetricsF name(chatNameFont());
    m_look.paint(painter, row, row.top() + name.ascent());
}

void MissionSaidRow::resizeEvent(QResizeEvent*)
{
    // Null while folded, when there is no strip to place.
    if (m_fold)
        m_fold->setGeometry(0, ChatLineRow::cardGap, width(), ChatLineRow::foldStrip);
}

void MissionSaidRow::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the row and released outside does nothing. While unfolded, only
    // the strip folds the card, so clicks on the text are left alone.
    if (m_folded && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT foldToggled();
}
