/*
 * Builds the card once, in the constructor, from a release it keeps for itself: a header, a thin
 * line, the numbered rows and a footer in one column. The builders read m_release and store the
 * buttons as they make them, so they must run after the member initialisers. Clicks and keys are
 * only passed on to the WhatsNew object; nothing here hides or deletes the card. Keyboard focus
 * belongs to the card and not to its buttons, so that one key handler serves it wherever the user
 * last clicked.
 */
#include "ui/maker/whats_new_card.h"

#include "settings/whats_new.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/grain.h"
#include "ui/kit/hairline.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/list_heading.h"
#include "ui/kit/mini_button_style.h"
#include "ui/kit/palette.h"
#include "ui/kit/ruled_box.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_block.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>

namespace {

// The row number on its 22-point badge.
class NumberBadge final : public QWidget {
public:
    explicit NumberBadge(int number)
        : m_text(QString::number(number))
    {
        setFixedSize(22, 22);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Surfaces::fill(painter, rect(), 5, Palette::white(0.08));
        painter.setFont(TypeScale::detail.font(QFont::Medium));
        painter.setPen(Palette::text);
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

}

WhatsNewCard::WhatsNewCard(WhatsNew& whatsNew, Release release, QWidget* parent)
    : QWidget(parent)
    , m_whatsNew(whatsNew)
    , m_release(std::move(release))
{
    setObjectName(QStringLiteral("whatsNewCard"));
    setFixedWidth(cardWidth);
    // Without a focus policy the card could not take focus by click or Tab, and keyPressEvent
    // depends on that focus.
    setFocusPolicy(Qt::StrongFocus);
    auto* column = bareColumn(this, 0);
    column->addWidget(header());
    column->addWidget(new Hairline(Palette::white(0.06)));

    auto* highlights = new QWidget;
    auto* rows = new QVBoxLayout(highlights);
    rows->setContentsMargins(Spacing::section, Spacing::snug, Spacing::section, Spacing::snug);
    rows->setSpacing(0);
    // Six highlights give four rows and two give two; none leaves the block with its margins
    // alone.
    const qsizetype shown = std::min<qsizetype>(m_release.highlights.size(), shownHighlights);
    // Indexes start at 0 but badges at 1. The last flag is false for the final row, so with three
    // rows only the first two are ruled.
    for (qsizetype i = 0; i < shown; ++i)
        rows->addWidget(highlightRow(int(i) + 1, m_release.highlights.at(i), i + 1 < shown));
    column->addWidget(highlights);
    column->addWidget(footer());
    Grain::follow(this);
}

QString WhatsNewCard::countLine(qsizetype notes)
{
    if (notes == 0)
        return {};
    // One note gives "and 1 more change", two give "and 2 more changes".
    return QStringLiteral("and ") + QString::number(notes) + QStringLiteral(" more change")
        + (notes == 1 ? QString() : QStringLiteral("s"));
}

QWidget* WhatsNewCard::header()
{
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(Spacing::section, 22, Spacing::section, Spacing::broad);
    column->setSpacing(Spacing::base);
    auto* line = new QHBoxLayout;
    line->setSpacing(Spacing::base);
    line->addWidget(new KitLabel(QStringLiteral("What's new"), ListHeading::style(Palette::faint)));
    auto* version = new KitLabel(QStringLiteral("v") + m_release.version,
        {.size = TypeScale::caption.size, .weight = QFont::Medium, .colour = Palette::text});
    version->setObjectName(QStringLiteral("whatsNewVersion"));
    line->addWidget(version);
    line->addStretch(1);
    column->addLayout(line);
    auto* title = new KitLabel(m_release.title,
        {.size = TypeScale::title.size, .weight = QFont::Medium, .colour = Palette::text, .mono = false});
    title->setObjectName(QStringLiteral("whatsNewTitle"));
    column->addWidget(title);
    return holder;
}

QWidget* WhatsNewCard::highlightRow(int number, const Highlight& highlight, bool ruled)
{
    auto* row = new RuledBox(ruled);
    row->setObjectName(QStringLiteral("whatsNewHighlight"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, Spacing::wide, 0, Spacing::wide);
    line->setSpacing(0);
    // Aligned to the top, the badge stays beside the title when the detail wraps over several
    // lines.
    line->addWidget(new NumberBadge(number), 0, Qt::AlignTop);
    line->addSpacing(Spacing::ample);

    auto* words = new QVBoxLayout;
    words->setSpacing(5);
    words->addWidget(new KitLabel(
        highlight.title, {.size = TypeScale::prompt.size, .weight = QFont::Medium, .colour = Palette::text}));
    words->addWidget(
        new TextBlock(highlight.detail, {.font = TypeScale::detail.font(), .colour = Palette::dim, .lineSpacing = 3}));
    // The stretch gives the words all the spare width, which pushes a button, where there is one,
    // to the right edge.
    line->addLayout(words, 1);
    line->addSpacing(Spacing::base);
    if (highlight.place) {
        auto* showMe = new StyledButton(QStringLiteral("show me"), MiniButtonStyle{MiniButtonStyle::Tone::plain});
        // A click must not take the focus from the card, or Return and Escape would stop reaching
        // its key handler.
        showMe->setFocusPolicy(Qt::NoFocus);
        // The handler holds its own copy of the place, so it does not depend on the highlight
        // reference, which is only a parameter of this call.
        const HighlightPlace place = *highlight.place;
        connect(showMe, &QAbstractButton::clicked, this, [this, place] { m_whatsNew.openPlace(place); });
        line->addWidget(showMe, 0, Qt::AlignTop);
        // Indexes here count buttons, not rows: if only rows 1 and 3 have a place, entry 1 belongs
        // to row 3.
        m_showMe.append(showMe);
    }
    return row;
}

QWidget* WhatsNewCard::footer()
{
    auto* holder = new QWidget;
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(Spacing::section, Spacing::base, Spacing::section, Spacing::broad);
    line->setSpacing(0);
    // The number is the size of the notes list alone; highlights do not enter into it. Without
    // notes the label stays in the row with an empty text.
    auto* count =
        new KitLabel(countLine(m_release.notes.size()), {.size = TypeScale::detail.size, .colour = Palette::faint});
    count->setObjectName(QStringLiteral("whatsNewCount"));
    line->addWidget(count);
    // The fixed gap keeps the count apart from the buttons even when the stretch after it shrinks
    // to nothing.
    line->addSpacing(Spacing::loose);
    line->addStretch(1);
    m_seeEverything = new StyledButton(QStringLiteral("see everything"), MiniButtonStyle{MiniButtonStyle::Tone::plain});
    m_gotIt = new StyledButton(QStringLiteral("got it"), MiniButtonStyle{MiniButtonStyle::Tone::go});
    m_seeEverything->setFocusPolicy(Qt::NoFocus);
    m_gotIt->setFocusPolicy(Qt::NoFocus);
    line->addWidget(m_seeEverything);
    line->addSpacing(Spacing::base);
    line->addWidget(m_gotIt);
    connect(m_seeEverything, &QAbstractButton::clicked, this, [this] { m_whatsNew.seeEverything(); });
    connect(m_gotIt, &QAbstractButton::clicked, this, [this] { m_whatsNew.dismiss(); });
    return holder;
}

void WhatsNewCard::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Enter on the number pad arrives with the keypad modifier, so that one is masked out; Shift,
    // Ctrl, Alt or Meta still make the key not plain.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Other keys go to the base class, which by default leaves them unaccepted so that a parent
    // can handle them.
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape))
        m_whatsNew.dismiss();
    else
        QWidget::keyPressEvent(event);
}

QSize WhatsNewCard::sizeHint() const
{
    // Wrapped text makes the height depend on the width, so the layout is asked at the fixed card
    // width; the plain hint serves only when no item in it wraps.
    return {cardWidth,
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(cardWidth) : QWidget::sizeHint().height()};
}

void WhatsNewCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Grain::paintPanel(painter, rect());
}
