/*
 * Builds a comment editor: a text field that grows with its text above a row of controls, all
 * shown from one `Inputs` value. New inputs and text edits both end in `refresh`, which derives
 * labels, visibility and the send button's state from `m_inputs` and the current draft, then lets
 * `fitNote` decide whether the caption has room. Height starts at the document instead: its line
 * count sets the field's fixed height, and `heightChanged` passes the change on. User actions
 * leave as signals, and the draft is still in the field after `added`.
 */
#include "ui/diff/line_composer.h"

#include "ui/diff/note_glyph.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bare_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/panel_keys.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/kit/text_box.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

constexpr int padding = Spacing::loose;
constexpr int partGap = 10;
constexpr int maxLines = 8;

// The send button's look: bright with text to send, a faint chip without.
ButtonStyle sendStyle(bool hasText)
{
    if (hasText)
        return ProminentButtonStyle{.small = true};
    return ChipButtonStyle{};
}

}

LineComposer::LineComposer(const Inputs& inputs, QWidget* parent)
    : QWidget(parent)
    , m_inputs(inputs)
{
    m_field = new TextBox(this);
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setFont(TypeScale::primary.font());
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setTabChangesFocus(true);
    // `fieldHeight` allows for whole text lines plus 2 pixels, so a document margin would take
    // room from the last line.
    m_field->document()->setDocumentMargin(0);
    setBareTextColours(*m_field);
    m_field->viewport()->setAutoFillBackground(false);
    // The submit callback goes straight to `send`, past the send button and its disabled state,
    // which is why `send` tests the text itself.
    auto* keys = new PanelKeys({.escape = [this] { Q_EMIT cancelled(); }, .submit = [this] { send(); }}, this);
    keys->watch(m_field);

    m_note = new KitLabel(QString(), {.size = TypeScale::caption.size, .colour = Palette::faint}, this);
    m_range = new KitLabel(QString(), {.size = TypeScale::caption.size, .colour = Palette::dim}, this);
    m_extend = new GlyphButton(
        {.symbol = QStringLiteral("chevron.up"), .side = 9, .scaled = true, .bold = true, .plate = true}, this);
    attachTip(m_extend, QStringLiteral("Cover the line above too"), std::nullopt, true);
    m_shrink = new GlyphButton(
        {.symbol = QStringLiteral("chevron.down"), .side = 9, .scaled = true, .bold = true, .plate = true}, this);
    attachTip(m_shrink, QStringLiteral("One line fewer"), std::nullopt, true);
    m_suggest = new StyledButton(QStringLiteral("suggest"), ChipButtonStyle{}, this);
    m_suggest->setSymbol(QStringLiteral("wand.and.stars"), 10);
    attachTip(m_suggest, QStringLiteral("Suggest a change"));
    m_cancel = new StyledButton(QStringLiteral("cancel"), ChipButtonStyle{}, this);
    m_send = new StyledButton(QString(), sendStyle(false), this);

    // The gap of 8 is counted again in `fitNote` for each shown control; change both together.
    m_controls = bareRow(nullptr, 8);
    m_controls->addWidget(m_note);
    m_controls->addStretch(1);
    auto* rangeGroup = new QHBoxLayout;
    rangeGroup->setSpacing(Spacing::hair);
    rangeGroup->addWidget(m_range);
    rangeGroup->addSpacing(Spacing::tight);
    rangeGroup->addWidget(m_extend);
    rangeGroup->addWidget(m_shrink);
    m_controls->addLayout(rangeGroup);
    m_controls->addWidget(m_suggest);
    m_controls->addWidget(m_cancel);
    m_controls->addWidget(m_send);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(partGap);
    column->addWidget(m_field);
    column->addLayout(m_controls);

    connect(m_field, &QPlainTextEdit::textChanged, this, &LineComposer::refresh);
    // Fires when the number of wrapped lines changes, through typing or a new width. The
    // comparison keeps `heightChanged` quiet when the height stays put, as when a ninth line is
    // added to a field already at its limit of eight.
    connect(m_field->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
        const int height = fieldHeight();
        if (height != m_field->height()) {
            m_field->setFixedHeight(height);
            updateGeometry();
            Q_EMIT heightChanged();
        }
    });
    connect(m_extend, &QAbstractButton::clicked, this, &LineComposer::extendRequested);
    connect(m_shrink, &QAbstractButton::clicked, this, &LineComposer::shrinkRequested);
    connect(m_suggest, &QAbstractButton::clicked, this, &LineComposer::insertSuggestion);
    connect(m_cancel, &QAbstractButton::clicked, this, &LineComposer::cancelled);
    connect(m_send, &QAbstractButton::clicked, this, &LineComposer::send);
    // A new font size can alter the pixel height while the line count stays the same, so the
    // field's height is worked out again here rather than left to the document's signal.
    connect(&TextSize::shared(), &TextSize::indexChanged, this, [this] {
        m_field->setFont(TypeScale::primary.font());
        m_field->setFixedHeight(fieldHeight());
        updateGeometry();
    });

    // Both need every widget above to exist, and `m_inputs` has not been applied to any of them
    // before this `refresh`.
    m_field->setFixedHeight(fieldHeight());
    refresh();
}

void LineComposer::setInputs(const Inputs& inputs)
{
    // Equal inputs cost nothing, so an owner may pass them again on every update of its own.
    if (inputs == m_inputs)
        return;
    m_inputs = inputs;
    refresh();
}

QString LineComposer::draft() const { return m_field->toPlainText(); }

void LineComposer::setDraft(const QString& text)
{
    // Replaces the whole text, which also resets the undo history and puts the cursor at the
    // start, hence the move to the end. The change signal runs `refresh`, so the buttons follow
    // the new draft.
    m_field->setPlainText(text);
    m_field->moveCursor(QTextCursor::End);
}

bool LineComposer::hasText() const { return !draft().trimmed().isEmpty(); }

void LineComposer::send()
{
    // Trimming matches `hasText`, so a draft of blanks and newlines neither enables the button nor
    // gets sent by key.
    const QString text = draft().trimmed();
    if (!text.isEmpty())
        Q_EMIT added(text);
}

QString LineComposer::openingFence() { return QStringLiteral("```suggestion"); }

QString LineComposer::withSuggestion(const QString& draft, const QStringList& lines)
{
    // With the draft "Use this" and the lines "a" and "b" the result is "Use this", a blank line,
    // the opening fence, "a", "b" and the closing fence. An empty list still leaves one empty line
    // between the fences.
    QString block = openingFence() + u'\n' + lines.join(u'\n') + u'\n' + QStringLiteral("```");
    if (!draft.isEmpty())
        block.prepend(QStringLiteral("\n\n"));
    return draft + block;
}

void LineComposer::insertSuggestion()
{
    if (!m_inputs.suggestLines)
        return;
    // Setting the draft runs `refresh`, which finds the opening fence and hides "suggest", so the
    // button offers one block at a time.
    setDraft(withSuggestion(draft(), *m_inputs.suggestLines));
    m_field->setFocus(Qt::OtherFocusReason);
}

// These getters ask `isHidden`, not `isVisible`: the latter is false for every child while the
// composer itself is not on screen.
bool LineComposer::showsNote() const { return !m_note->isHidden(); }

bool LineComposer::showsSuggest() const { return !m_suggest->isHidden(); }

bool LineComposer::showsExtend() const { return !m_extend->isHidden(); }

bool LineComposer::showsShrink() const { return !m_shrink->isHidden(); }

QString LineComposer::rangeText() const { return m_range->isHidden() ? QString() : m_range->givenText(); }

bool LineComposer::sendEnabled() const { return m_send->isEnabled(); }

void LineComposer::refresh()
{
    m_field->setPlaceholderText(m_inputs.prompt);
    m_field->setAccessibleName(m_inputs.prompt);
    m_note->setText(m_inputs.note);
    m_send->setText(m_inputs.action);
    const bool ranged = m_inputs.range.has_value();
    m_range->setText(m_inputs.range.value_or(QString()));
    m_range->setVisible(ranged);
    m_extend->setVisible(ranged && m_inputs.canExtend);
    m_shrink->setVisible(ranged && m_inputs.canShrink);
    // Looked up in the draft on every edit, so deleting the fence by hand brings the button back.
    m_suggest->setVisible(m_inputs.suggestLines && !draft().contains(openingFence()));
    const bool text = hasText();
    m_send->setStyle(sendStyle(text));
    m_send->setEnabled(text);
    fitNote();
}

// The note yields its room before any other control shrinks.
void LineComposer::addControl(QWidget* control)
{
    // The index of "cancel" is looked up on each call and moves right with each insertion, so
    // controls stand in the order they were added.
    m_controls->insertWidget(m_controls->indexOf(m_cancel), control);
    // `fitNote` reads this pointer on later edits and resizes, so an added control must live as
    // long as the composer.
    m_added.append(control);
    fitNote();
}

void LineComposer::fitNote()
{
    // Compares the summed size hints with the width inside the padding. A note of 80 beside three
    // controls of 60 needs 80 + 180 + 3 × 8 = 284 pixels; at 283 the note is hidden.
    const int inner = width() - 2 * padding;
    int others = 0;
    int shown = 0;
    QList<QWidget*> controls{m_range, m_extend, m_shrink, m_suggest, m_cancel, m_send};
    controls += m_added;
    for (QWidget* control : std::as_const(controls)) {
        if (control->isHidden())
            continue;
        others += control->sizeHint().width();
        ++shown;
    }
    if (!m_range->isHidden())
        others += 4;
    const int needed = m_note->sizeHint().width() + others + 8 * shown;
    m_note->setVisible(!m_inputs.note.isEmpty() && needed <= inner);
}

int LineComposer::fieldHeight() const
{
    // A plain text layout measures its document in lines, wrapped lines counted.
    const QFontMetricsF metrics(m_field->font());
    const double lines = m_field->document()->documentLayout()->documentSize().height();
    // An empty draft still gets one line; twelve lines give eight, and the field scrolls for the
    // rest.
    const int shown = std::clamp(int(std::ceil(lines)), 1, maxLines);
    return int(std::ceil(shown * metrics.lineSpacing())) + 2;
}

int LineComposer::naturalHeight() const
{
    int controls = 0;
    // The tallest item sets the row's height. Hidden widgets count as zero, and the nested range
    // group answers for its own children.
    for (int i = 0; i < m_controls->count(); ++i)
        controls = std::max(controls, m_controls->itemAt(i)->sizeHint().height());
    return 2 * padding + fieldHeight() + partGap + controls;
}

QSize LineComposer::sizeHint() const { return {400, naturalHeight()}; }

// Zero width lets a narrow parent squeeze the composer freely, while the height equals the size
// hint's, so no layout can cut off text lines or controls.
QSize LineComposer::minimumSizeHint() const { return {0, naturalHeight()}; }

void LineComposer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect());
    Surfaces::fill(painter, frame, 8, Palette::white(0.03));
    Surfaces::outline(painter, frame, 8, Palette::white(0.2));
}

void LineComposer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitNote();
}

void LineComposer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_focusAsked)
        return;
    // Focus is asked for on the first show only, so hiding and showing the composer again does not
    // pull the keyboard from elsewhere. The field is the timer's context: if it is destroyed
    // first, the call is dropped.
    m_focusAsked = true;
    // On the next turn, so a composer opened by a click is ready for typing
    // once the click is over.
    QTimer::singleShot(0, m_field, [field = m_field] { field->setFocus(Qt::OtherFocusReason); });
}
