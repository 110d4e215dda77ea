/*
 * Draws a ReplyBox and feeds the user's input back into it. Typing, focus changes, chip clicks and
 * sending go to the model; its signals come back through bind() to refresh() or to the text and
 * focus handlers. Text travels both ways, so each side compares before it writes and the loop
 * stops. Two things shape the layout: the document's height and the field's resizes drive
 * fitField(), while the model's isLong() decides which row placeControls() puts the controls in.
 */
#include "ui/replies/reply_box_view.h"

#include "core/spawn.h"
#include "model/overlays.h"
#include "pulls/replies/reply_box.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/decoration_accessible.h"
#include "ui/kit/fonts.h"
#include "ui/kit/grain.h"
#include "ui/kit/keeps_focus_through_menus.h"
#include "ui/kit/key_focus_ring.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/send_pill.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/kit/typing_box_area.h"
#include "ui/replies/reply_tone_colour.h"
#include "ui/replies/saved_replies_button.h"
#include "ui/kit/text_box.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QAbstractTextDocumentLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double fieldSize = TypeScale::prompt.size;
constexpr int maxLines = 6;

// A mode or review button: its label in 11.5-point type, 24 points high,
// on a faint wash while selected. Where the box is narrow it drops its
// label's last words, never fewer than two ("› ask claude" reads "› ask"),
// so no word is cut.
class ModeChip : public QAbstractButton {
public:
    ModeChip(const ReplyBox::ModeButton& button, QWidget* parent)
        : QAbstractButton(parent)
        , m_selected(button.selected)
        , m_colour(colourOf(button.tone))
    {
        setText(button.label);
        setCursor(Qt::PointingHandCursor);
        // Tab reaches it; a click leaves the focus in the field.
        setFocusPolicy(Qt::TabFocus);
        // Maximum lets the layout shrink the chip from its full label down to minimumSizeHint(),
        // but not stretch it.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        if (button.tip)
            attachTip(this, *button.tip);
    }

    QSize sizeHint() const override { return {widthOf(text()), 24}; }
    QSize minimumSizeHint() const override { return {widthOf(shortest()), 24}; }

    // The words shown in the chip's width.
    QString shownText() const
    {
        QStringList words = text().split(QLatin1Char(' '));
        // Measures with the same widthOf() as the size hints, padding included, so a chip at its
        // full hint width drops nothing. At two words the loop stops, even if they are still too
        // wide.
        while (words.size() > 2 && widthOf(words.join(QLatin1Char(' '))) > width())
            words.removeLast();
        return words.join(QLatin1Char(' '));
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractButton::resizeEvent(event);
        // What a test reads for the words on the chip.
        setProperty("shownText", shownText());
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_selected)
            Surfaces::fill(painter, QRectF(rect()), 6, Palette::white(0.07));
        painter.setFont(TypeScale::secondary.font());
        painter.setPen(m_colour);
        painter.drawText(QRectF(rect()), Qt::AlignCenter, shownText());
        // Qt sets this attribute on the window when the focus moved by keyboard, so a focus gained
        // in another way draws no ring.
        if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange))
            paintKeyFocusRing(painter, QRectF(rect()));
    }

private:
    static int widthOf(const QString& label)
    {
        // The 18 is padding, 9 on each side of the centred label. Rounding up keeps a fraction of
        // a pixel from being lost: 61.2 + 18 = 79.2 gives 80.
        return int(std::ceil(QFontMetricsF(TypeScale::secondary.font()).horizontalAdvance(label) + 18));
    }
    // Sections 0 to 1 are the first two words, the same floor at which shownText() stops. A label
    // of one word comes back whole.
    QString shortest() const { return text().section(QLatin1Char(' '), 0, 1); }

    bool m_selected;
    QColor m_colour;
};

// The 1 × 14 rule between the review buttons and the agent modes.
class ModeRule : public QWidget {
public:
    explicit ModeRule(QWidget* parent)
        : QWidget(parent)
    {
        // The line is painted at 8, which leaves 8 pixels on either side: 8 + 1 + 8 = 17.
        setFixedSize(17, 14);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(8, 0, 1, 14), Palette::white(0.1));
    }
};

}

ReplyBoxView::ReplyBoxView(
    ReplyBox& box, SavedReplies& replies, Overlays& overlays, std::function<void()> editReplies, QWidget* parent)
    : QWidget(parent)
    , m_box(box)
{
    setAttribute(Qt::WA_Hover);
    // Its send pill, saved replies and mode chips leave the typing alone.
    TypingBoxArea::mark(this);

    m_glyph = new KitLabel(QString(), {.size = fieldSize});
    m_glyph->setAccessibleName(QString());
    m_glyph->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_field = new TextBox;
    m_field->setFrameStyle(QFrame::NoFrame);
    m_field->setFont(monoFont(fieldSize));
    QPalette colours = m_field->palette();
    // With a clear base and no viewport fill, the frame and grain from paintEvent() show behind
    // the text.
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Palette::text);
    m_field->setPalette(colours);
    m_field->viewport()->setAutoFillBackground(false);
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without a margin the typed text begins at the viewport's corner, where the placeholder is
    // placed too.
    m_field->document()->setDocumentMargin(0);
    // Tab has to leave the field for the chips and the pill, not type a tab character.
    m_field->setTabChangesFocus(true);
    // Room for a short reply on one line beside the controls.
    m_field->setMinimumWidth(int(QFontMetricsF(m_field->font()).horizontalAdvance(QString(12, u'm'))));
    m_field->installEventFilter(this);
    keepFocusThroughMenus(m_field, [id = box.repliesId()](const QString& open) { return open == id; });

    m_placeholder = new KitLabel(
        QString(), {.size = fieldSize, .colour = Palette::faint, .elide = Qt::ElideRight}, m_field->viewport());
    // The label lies over the text area, so a click on it has to reach the field beneath.
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The field carries the same words as its name; a reader would say them twice.
    DecorationAccessible::markAsDecoration(m_placeholder);

    m_group = new QWidget;
    auto* group = bareRow(m_group, 9);
    group->addWidget(m_glyph, 0, Qt::AlignTop);
    group->addWidget(m_field, 1, Qt::AlignTop);

    m_controls = new QWidget;
    auto* controls = bareRow(m_controls, 12);
    m_modeRow = new QWidget;
    m_modeLayout = bareRow(m_modeRow, 2);
    // The row keeps its natural width while there is room; in a narrow box its chips shorten.
    m_modeRow->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_controls->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    controls->addWidget(m_modeRow);
    m_pendingCount = new KitLabel(QString(), {.size = TypeScale::secondary.size, .colour = Palette::text});
    controls->addWidget(m_pendingCount);
    // An inserted reply goes into the model first and reaches the field through replyChanged. Both
    // closures hold `box` by reference, which is sound only because the box outlives this view.
    m_replies = new SavedRepliesButton(
        box.repliesId(), [&box] { return box.reply(); }, [&box](const QString& text) { box.setReply(text); }, replies,
        overlays, std::move(editReplies));
    bind(this, &box, &ReplyBox::repliesRequestChanged, [this] { m_replies->setOpenRequest(m_box.repliesRequest()); });
    controls->addWidget(m_replies);
    auto* send = new SendPill;
    send->setFocusPolicy(Qt::TabFocus);
    m_send = send;
    connect(send, &QAbstractButton::clicked, this, &ReplyBoxView::send);
    m_sendTip = attachTip(send, QString(), QStringLiteral("Ctrl↵"));
    controls->addWidget(send);

    m_firstRow = new QHBoxLayout;
    m_firstRow->setSpacing(Spacing::loose);
    m_secondRow = new QHBoxLayout;
    m_secondRow->setSpacing(Spacing::loose);
    auto* column = bareColumn(this, 10);
    column->addLayout(m_firstRow);
    column->addLayout(m_secondRow);
    m_firstRow->addWidget(m_group, 1, Qt::AlignVCenter);
    m_firstRow->addWidget(m_controls, 0, Qt::AlignVCenter);
    // Needs the column and both rows in place: it moves the controls between the rows and sets the
    // spacing on layout().
    placeControls();

    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        // When the model has just filled the field, the texts agree and the signal ends here.
        if (m_field->toPlainText() != m_box.reply())
            m_box.setReply(m_field->toPlainText());
    });
    connect(m_field->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        [this] { fitField(); });
    bind(this, &box, &ReplyBox::replyChanged, [this] {
        // setPlainText() resets the caret and the undo history, so it must not run for what the
        // user has just typed, when both texts are already equal.
        if (m_field->toPlainText() != m_box.reply())
            m_field->setPlainText(m_box.reply());
    });
    bind(this, &box, &ReplyBox::replyFocusedChanged, [this] {
        // Only a request from the model has to move the keyboard; if the field took the focus
        // itself, eventFilter() has set the flag already. A flag that turns false doesn't take the
        // focus away.
        if (m_box.replyFocused() && !m_field->hasFocus())
            m_field->setFocus(Qt::OtherFocusReason);
    });
    bind(this, &box, &ReplyBox::changed, [this] { refresh(); });
    // Where the keyboard came from, for Escape to give it back.
    // Compared with a copy of the field: the box may be half torn down when
    // its field lets the focus go.
    connect(qApp, &QApplication::focusChanged, m_field, [this, field = m_field](QWidget* old, QWidget* now) {
        // Widgets inside the box don't count: going from a chip back to the field keeps the
        // earlier outside widget remembered. A null `old` leaves it unchanged as well.
        if (now == field && old && !isAncestorOf(old))
            m_cameFrom = old;
    });
    Grain::follow(this);
    fitField();
}

// The pill and Ctrl+Return both end here, so they send in the same way.
void ReplyBoxView::send() { spawn(m_box.send(), &m_box, QStringLiteral("sending a reply")); }

// Reads the whole state from the model instead of applying a difference, so it can run after any
// change. The costly parts guard themselves: chips are rebuilt only when the row differs, and the
// controls move only when isLong() flips.
void ReplyBoxView::refresh()
{
    const ReplyBox::Glyph glyph = m_box.glyph();
    m_glyph->setText(glyph.text);
    m_glyph->setColour(colourOf(glyph.tone));
    const QString placeholder = m_box.placeholder();
    m_placeholder->setText(placeholder);
    m_placeholder->setVisible(m_box.reply().isEmpty());
    // The label is in no layout, so its width is set by hand here and again when the field is
    // resized.
    m_placeholder->setGeometry(0, 0, std::max(0, m_field->width()), m_placeholder->sizeHint().height());
    // The field keeps its name while it holds text, which a reader tells as its value.
    m_field->setAccessibleName(placeholder);
    const std::optional<QString> count = m_box.pendingCount();
    m_pendingCount->setText(count.value_or(QString()));
    // An empty label would still take up spacing in the row, so a missing count hides it.
    m_pendingCount->setVisible(count.has_value());
    // m_send is declared as a plain QWidget, but the constructor stores a SendPill in it, which is
    // what makes this cast valid.
    static_cast<SendPill*>(m_send)->setLook(m_box.sendLabel(), colourOf(m_box.sendTone()), m_box.canSend());
    m_sendTip->setText(m_box.sendTip());
    rebuildModeRow();
    if (m_long != m_box.isLong()) {
        // Has to be set before placeControls(), which reads it.
        m_long = m_box.isLong();
        placeControls();
    }
    // A long text keeps its controls even while the box is inactive; a short one shows them only
    // while it is active.
    m_controls->setVisible(m_long || m_box.active());
    update();
}

void ReplyBoxView::rebuildModeRow()
{
    const QList<ReplyBox::ModeButton> row = m_box.modeRow();
    // m_shownRow starts without a value, so even a first row that is empty gets past this test and
    // hides m_modeRow. An unchanged row keeps its chips, and with them any keyboard focus they
    // hold.
    if (m_shownRow && *m_shownRow == row)
        return;
    m_shownRow = row;
    // A chip may be the one whose click asked for this.
    while (QLayoutItem* item = m_modeLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // deleteLater() waits for the event loop; until then the old chip would stay visible
            // among the new ones.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() gives up the layout item to the caller, and deleting the item doesn't delete
        // the widget in it.
        delete item;
    }
    m_modeButtons.clear();
    for (const ReplyBox::ModeButton& button : row) {
        if (button.kind == ReplyBox::ModeButton::Kind::rule) {
            m_modeLayout->addWidget(new ModeRule(m_modeRow));
            continue;
        }
        auto* chip = new ModeChip(button, m_modeRow);
        // Captures a copy of `button`, because the local `row` is gone by the time of a click.
        connect(chip, &QAbstractButton::clicked, this, [this, button] {
            if (button.kind == ReplyBox::ModeButton::Kind::review)
                m_box.chooseReviewEvent(button.event);
            else
                m_box.chooseMode(button.mode);
        });
        m_modeLayout->addWidget(chip);
        m_modeButtons.append(chip);
    }
    m_modeRow->setVisible(!row.isEmpty());
}

void ReplyBoxView::placeControls()
{
    // Removing a widget from a layout that doesn't hold it does nothing, so there is no need to
    // know which row the controls were in.
    m_firstRow->removeWidget(m_controls);
    m_secondRow->removeWidget(m_controls);
    // What is left here is the spacing and stretch of an earlier long layout, which would pile up
    // with each switch.
    while (QLayoutItem* item = m_secondRow->takeAt(0))
        delete item;
    if (m_long) {
        m_firstRow->setContentsMargins(Spacing::ample, Spacing::wide, Spacing::broad, 0);
        m_secondRow->setContentsMargins(Spacing::loose, 0, Spacing::roomy, Spacing::roomy);
        m_secondRow->addSpacing(Spacing::base);
        m_secondRow->addStretch(1);
        m_secondRow->addWidget(m_controls, 0, Qt::AlignVCenter);
    } else {
        m_firstRow->setContentsMargins(Spacing::ample, Spacing::roomy, Spacing::roomy, Spacing::roomy);
        m_secondRow->setContentsMargins(0, 0, 0, 0);
        m_firstRow->addWidget(m_controls, 0, Qt::AlignVCenter);
    }
    // In the long form this is the whole gap between the rows, as the first has no bottom margin
    // and the second no top margin.
    layout()->setSpacing(m_long ? 10 : 0);
}

void ReplyBoxView::fitField()
{
    const QFontMetricsF metrics(m_field->font());
    // A plain text document measures its height in lines.
    int lines = int(std::ceil(m_field->document()->documentLayout()->documentSize().height()));
    // An empty text still gets one line, and nine lines get the height of six; the rest is reached
    // by scrolling, though no bar shows.
    lines = std::clamp(lines, 1, maxLines);
    // Rounded up, with two pixels to spare: three lines at 18.4 make 55.2, so the height is 56 + 2
    // = 58.
    m_field->setFixedHeight(int(std::ceil(lines * metrics.lineSpacing())) + 2);
    // Stays one line high, so that the glyph keeps level with the first line while the field
    // grows.
    m_glyph->setFixedHeight(int(std::ceil(metrics.lineSpacing())));
}

void ReplyBoxView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A one-pixel line centred on this inset edge fills whole pixels instead of straddling two.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool active = m_box.active();
    if (active) {
        Surfaces::fill(painter, frame, 14, Palette::rgb(23, 23, 23));
        painter.save();
        // Keeps the grain out of the rounded corners. restore() lifts the clip before the outline
        // is drawn, or it would cut away the stroke's outer half.
        painter.setClipPath(Surfaces::rounded(frame, 14));
        Grain::paint(painter, frame, 0.08);
        painter.restore();
    }
    // Focus wins over being active: 0.2 with the keyboard in the field, 0.06 when only active,
    // 0.05 otherwise.
    const double outline = m_field->hasFocus() ? 0.2 : active ? 0.06 : 0.05;
    Surfaces::outline(painter, frame, 14, Palette::white(outline));
}

void ReplyBoxView::mousePressEvent(QMouseEvent* event)
{
    m_box.focus();
    QWidget::mousePressEvent(event);
}

bool ReplyBoxView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field) {
        switch (event->type()) {
        case QEvent::FocusIn:
            m_box.setReplyFocused(true);
            break;
        case QEvent::FocusOut:
            m_box.setReplyFocused(false);
            break;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Ctrl is tested as one bit among the modifiers, so Ctrl+Shift+Return sends too, as
            // does the keypad's Enter.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && (key->modifiers() & Qt::ControlModifier)) {
                send();
                // The filter sees the key before the field does; returning true keeps a line break
                // out of the reply.
                return true;
            }
            // Escape that nothing else took hands the keyboard back, so the
            // list's next key isn't typed into the reply.
            if (key->key() == Qt::Key_Escape && !key->modifiers()) {
                // The pointer turns null when its widget is deleted. If that widget is gone,
                // hidden or now in another window, the field just lets go of the focus.
                if (m_cameFrom && m_cameFrom->isVisible() && m_cameFrom->window() == window())
                    m_cameFrom->setFocus(Qt::OtherFocusReason);
                else
                    m_field->clearFocus();
                return true;
            }
            break;
        }
        case QEvent::Resize:
            // The document wraps again once the resize is through.
            QTimer::singleShot(0, this, [this] { fitField(); });
            m_placeholder->setGeometry(0, 0, std::max(0, m_field->width()), m_placeholder->sizeHint().height());
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
