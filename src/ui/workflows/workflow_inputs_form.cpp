/*
 * Builds the editors of a workflow's inputs and ties each to the shared WorkflowForm both ways: a
 * user's edit goes to setValue, and valuesChanged brings the form's value back into the widget.
 * The form is the one place where values are kept, and the way back is built not to report its own
 * changes as edits. The blocks stand in a scroll area. Layout requests of the content and resizes
 * of the form lead to remeasure(), which asks the surrounding layout for a new height when the
 * content's height has changed.
 */
#include "ui/workflows/workflow_inputs_form.h"

#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/fonts.h"
#include "ui/kit/key_focus_ring.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_block.h"
#include "ui/kit/text_size.h"
#include "ui/kit/thin_scroll_bar.h"
#include "ui/kit/type_scale.h"
#include "ui/kit/wash_box.h"
#include "workflows/workflow_form.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

namespace {

constexpr int blockGap = 12, workflowInputsFormLineGap = 6, edge = 2, optionGap = 4, barGap = 6;
constexpr double nameSize = TypeScale::detail.size, requiredSize = TypeScale::badge.size,
                 fieldSize = TypeScale::detail.size, descriptionSize = TypeScale::caption.size;
constexpr int fieldHeight = 28, fieldInset = 9;
constexpr double fieldRadius = 6, fieldWash = 0.035;
constexpr QSizeF track{28, 16};
constexpr double knob = 12;

// Holds the input's own name on its block. All blocks share one object name, so block() tells them
// apart by this.
const char* const nameProperty = "inputName";

// The on/off switch of a boolean input.
class ValueSwitch final : public QAbstractButton {
public:
    explicit ValueSwitch(QWidget* parent)
        : QAbstractButton(parent)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Reached by Tab only: a click flips the switch without taking the keyboard from a field.
        setFocusPolicy(Qt::TabFocus);
        keepKeyFocusRing(this);
    }

    QSize sizeHint() const override { return track.toSize(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame(QPointF(0, (height() - track.height()) / 2), track);
        Surfaces::fill(painter, frame, track.height() / 2, isChecked() ? Palette::bright : Palette::white(0.12));
        // (16 - 12) / 2 leaves 2 points round the knob: its left edge is at 2 when off and at 28 -
        // 2 - 12 = 14 when on.
        const double inset = (track.height() - knob) / 2;
        const double left = isChecked() ? frame.right() - inset - knob : frame.left() + inset;
        painter.setPen(Qt::NoPen);
        painter.setBrush(isChecked() ? Palette::ink : Palette::dim);
        painter.drawEllipse(QRectF(left, frame.center().y() - knob / 2, knob, knob));
    }
};

QWidget* makeSwitch(WorkflowForm& form, const QString& name, QWidget* parent)
{
    auto* toggle = new ValueSwitch(parent);
    toggle->setObjectName(QStringLiteral("inputSwitch"));
    toggle->setAccessibleName(name);
    // The form is the connection's context, so the captured reference isn't used after the form is
    // gone.
    QObject::connect(toggle, &QAbstractButton::toggled, &form,
        [&form, name](bool on) { form.setValue(name, on ? QStringLiteral("true") : QStringLiteral("false")); });
    bind(toggle, &form, &WorkflowForm::valuesChanged, [toggle, &form, name] {
        // setChecked emits toggled as a click does; with signals blocked, a value coming from the
        // form isn't written back to it.
        const QSignalBlocker quiet(toggle);
        // Only the exact text "true" shows as on; an empty or other value shows as off.
        toggle->setChecked(form.value(name) == u"true");
        toggle->update();
    });
    return toggle;
}

QLayout* makeChoices(WorkflowForm& form, const QString& name, const QStringList& options, QWidget* parent)
{
    const bool inRow = WorkflowForm::choicesInRow(options);
    auto* layout = new QBoxLayout(inRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    layout->setSpacing(optionGap);
    for (const QString& option : options) {
        auto* segment = new StyledButton(option, SegmentStyle{}, parent);
        segment->setObjectName(QStringLiteral("inputOption"));
        // A click only stores the option. The look follows from the form's value in the binding
        // below, which compares it with each segment's own option; a value that matches none
        // leaves them all unchosen.
        QObject::connect(
            segment, &QAbstractButton::clicked, &form, [&form, name, option] { form.setValue(name, option); });
        bind(segment, &form, &WorkflowForm::valuesChanged,
            [segment, &form, name, option] { segment->setStyle(SegmentStyle{form.value(name) == option}); });
        layout->addWidget(segment, 0, inRow ? Qt::AlignVCenter : Qt::AlignLeft);
    }
    if (inRow)
        layout->addStretch(1);
    return layout;
}

QWidget* makeField(WorkflowForm& form, const WorkflowInput& input, QWidget* parent)
{
    auto* box = new WashBox(fieldRadius, fieldWash, parent);
    box->setFixedHeight(fieldHeight);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(fieldInset, 0, fieldInset, 0);
    auto* field = new QLineEdit(box);
    field->setObjectName(QStringLiteral("inputField"));
    field->setAccessibleName(input.name);
    field->setFrame(false);
    field->setTextMargins(0, 0, 0, 0);
    // Only a hint shown while the field is empty; it puts no value in the form.
    field->setPlaceholderText(input.defaultValue.value_or(QString()));
    QPalette colours = field->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Palette::bright);
    colours.setColor(QPalette::PlaceholderText, Palette::faint);
    field->setPalette(colours);
    bind(field, &TextSize::shared(), &TextSize::indexChanged, [field] { field->setFont(monoFont(fieldSize)); });
    row->addWidget(field);
    const QString name = input.name;
    // textEdited comes from the user's typing and not from setText, so the binding below can write
    // to the field without a signal blocker.
    QObject::connect(
        field, &QLineEdit::textEdited, &form, [&form, name](const QString& text) { form.setValue(name, text); });
    bind(field, &form, &WorkflowForm::valuesChanged, [field, &form, name] {
        // setText moves the cursor to the end and clears the undo history. When the form already
        // holds just what was typed, skipping it leaves the cursor in place.
        if (field->text() != form.value(name))
            field->setText(form.value(name));
    });
    return box;
}

QWidget* makeBlock(WorkflowForm& form, const WorkflowInput& input, QWidget* parent)
{
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("workflowInput"));
    block->setProperty(nameProperty, input.name);
    auto* column = bareColumn(block, workflowInputsFormLineGap);

    auto* header = new QHBoxLayout;
    header->setSpacing(workflowInputsFormLineGap);
    auto* name =
        new KitLabel(input.name, {.size = nameSize, .colour = Palette::bright, .elide = Qt::ElideRight}, block);
    name->setObjectName(QStringLiteral("inputName"));
    header->addWidget(name, 0, Qt::AlignVCenter);
    if (input.required) {
        auto* required =
            new KitLabel(QStringLiteral("required"), {.size = requiredSize, .colour = Palette::faint}, block);
        required->setObjectName(QStringLiteral("inputRequired"));
        header->addWidget(required, 0, Qt::AlignVCenter);
    }
    header->addStretch(1);
    const bool boolean = input.type == u"boolean";
    if (boolean)
        header->addWidget(makeSwitch(form, input.name, block), 0, Qt::AlignVCenter);
    column->addLayout(header);

    // A choice without options falls through to the text field, as does any other type but
    // boolean, so an unknown type can still be filled in. A boolean already has its switch in the
    // header.
    if (input.type == u"choice" && !input.options.isEmpty())
        column->addLayout(makeChoices(form, input.name, input.options, block));
    else if (!boolean)
        column->addWidget(makeField(form, input, block));

    if (input.description && !input.description->isEmpty() && *input.description != input.name) {
        auto* description = new TextBlock(*input.description, {monoFont(descriptionSize), Palette::faint}, block);
        description->setObjectName(QStringLiteral("inputDescription"));
        // The block is built with its font already set, so only later changes of the text size
        // need handling. With the description as context, the connection ends when it is deleted.
        QObject::connect(&TextSize::shared(), &TextSize::indexChanged, description, [description] {
            description->setStyle({monoFont(descriptionSize), Palette::faint});
        });
        column->addWidget(description);
    }
    return block;
}

}

WorkflowInputsForm::WorkflowInputsForm(std::shared_ptr<WorkflowForm> form, QWidget* parent)
    : QWidget(parent)
    , m_form(std::move(form))
    , m_scroll(new QScrollArea(this))
    , m_content(new QWidget)
{
    setObjectName(QStringLiteral("workflowInputsForm"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Makes layouts ask heightForWidth(), since the content's height can depend on the width it
    // gets.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    m_scroll->setFrameStyle(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    useThinScrollBar(m_scroll->verticalScrollBar());
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);

    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, edge, 0, edge);
    column->setSpacing(blockGap);
    for (const WorkflowInput& input : m_form->inputs())
        column->addWidget(makeBlock(*m_form, input, m_content));
    column->addStretch(1);
    m_scroll->setWidget(m_content);
    // A change inside the content, such as a new font, reaches it as a LayoutRequest;
    // eventFilter() then measures again.
    m_content->installEventFilter(this);
    // Content that scrolls keeps clear of the bar beside it.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this,
        [column](int, int maximum) { column->setContentsMargins(0, edge, maximum > 0 ? barGap : 0, edge); });
    remeasure();
}

QWidget* WorkflowInputsForm::block(const QString& name) const
{
    for (QWidget* candidate : m_content->findChildren<QWidget*>(QStringLiteral("workflowInput"))) {
        if (candidate->property(nameProperty).toString() == name)
            return candidate;
    }
    return nullptr;
}

QAbstractButton* WorkflowInputsForm::toggle(const QString& name) const
{
    // Null both for an unknown name and for an input that has no switch.
    QWidget* found = block(name);
    return found ? found->findChild<QAbstractButton*>(QStringLiteral("inputSwitch")) : nullptr;
}

QLineEdit* WorkflowInputsForm::field(const QString& name) const
{
    QWidget* found = block(name);
    return found ? found->findChild<QLineEdit*>(QStringLiteral("inputField")) : nullptr;
}

QList<StyledButton*> WorkflowInputsForm::segments(const QString& name) const
{
    QWidget* found = block(name);
    return found ? found->findChildren<StyledButton*>(QStringLiteral("inputOption")) : QList<StyledButton*>();
}

int WorkflowInputsForm::contentHeight(int width) const
{
    // heightForWidth() answers -1 when nothing in the layout depends on the width; the size hint's
    // height is used then.
    const int measured = m_content->heightForWidth(width);
    return measured >= 0 ? measured : m_content->sizeHint().height();
}

// Content of 500 points gives 320 and scrolls, content of 140 gives 140; the lower bound keeps the
// height above zero.
int WorkflowInputsForm::heightForWidth(int width) const { return std::clamp(contentHeight(width), 1, maxHeight); }

QSize WorkflowInputsForm::sizeHint() const
{
    const int width = m_content->sizeHint().width();
    return {width, heightForWidth(width)};
}

QSize WorkflowInputsForm::minimumSizeHint() const { return {0, 1}; }

void WorkflowInputsForm::remeasure()
{
    const int measured = contentHeight(width() > 0 ? width() : m_content->sizeHint().width());
    // updateGeometry() can lead to a resize and so back here; an unchanged height ends that
    // circle. The stored height isn't clamped, so it may exceed maxHeight.
    if (measured == m_measured)
        return;
    m_measured = measured;
    updateGeometry();
}

bool WorkflowInputsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        remeasure();
    return QWidget::eventFilter(watched, event);
}

void WorkflowInputsForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first field takes the keyboard once, so a start can be typed and sent with Return.
    if (m_focusGiven)
        return;
    // Set even when there is no text field, so later shows leave the focus where it is.
    m_focusGiven = true;
    if (auto* first = m_content->findChild<QLineEdit*>(QStringLiteral("inputField")))
        first->setFocus(Qt::OtherFocusReason);
}

void WorkflowInputsForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout manages the scroll area, so it is placed by hand. A new width can change the
    // content's height, hence the new measurement.
    m_scroll->setGeometry(rect());
    remeasure();
}
