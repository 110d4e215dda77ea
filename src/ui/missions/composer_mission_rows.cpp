/*
 * Builds the prompt sign, text field and controls once, then moves and toggles them as the
 * composer state changes. The controls are one widget that sits either beside the text or in a
 * second row below it. Each change of the state runs follow(), which picks the row first and then
 * sets what is visible, the margins, the pill and the caption. Clicks on the buttons go straight
 * to the state, and their effect on the rows comes back through its change signal.
 */
#include "ui/missions/composer_mission_rows.h"

#include "missioncomposer/composer_state.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/confirm_anchor.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/send_pill.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/missions/composer_field.h"
#include "ui/missions/composer_pickers.h"

#include <QBoxLayout>
#include <QMouseEvent>

ComposerMissionRows::ComposerMissionRows(ComposerState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    auto* column = bareColumn(this, 10);

    m_first = new QHBoxLayout;
    m_first->setSpacing(Spacing::loose);
    auto* text = new QHBoxLayout;
    text->setSpacing(9);
    m_glyph = new KitLabel(QStringLiteral("❯"), {.size = TypeScale::prompt.size, .colour = Palette::faint});
    m_glyph->setAccessibleName(QString());
    text->addWidget(m_glyph, 0, Qt::AlignTop);
    m_field = new ComposerField(state, {.fontSize = TypeScale::prompt.size, .minLines = 1, .maxLines = 6});
    text->addWidget(m_field, 1, Qt::AlignTop);
    m_first->addLayout(text, 1);
    column->addLayout(m_first);

    m_controls = new QWidget;
    auto* controls = bareRow(m_controls, 12);
    auto* pickers = new QHBoxLayout;
    pickers->setSpacing(0);
    pickers->addWidget(ComposerPickers::agent(state));
    m_modelGroup = new QWidget;
    auto* model = bareRow(m_modelGroup, 0);
    // The gap belongs to the model group, so it goes away together with the model picker.
    model->addWidget(new KitLabel(QStringLiteral("  "), {.size = TypeScale::detail.size, .colour = Palette::faint}));
    model->addWidget(ComposerPickers::model(state));
    pickers->addWidget(m_modelGroup);
    controls->addLayout(pickers);
    m_plan = ComposerPickers::planFirst(state);
    controls->addWidget(m_plan);
    auto* stop = new StyledButton(QStringLiteral("stop and send"), ChipButtonStyle{});
    stop->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    attachTip(stop, QStringLiteral("Stop the run and send this now"));
    connect(stop, &QAbstractButton::clicked, this, [&state] { state.stopAndSend(); });
    m_stop = stop;
    controls->addWidget(m_stop);
    m_pill = new SendPill;
    m_pill->setLook(state.pillLabel(), Palette::text, state.canSend());
    connect(m_pill, &QAbstractButton::clicked, &state, [&state] { state.send(); });
    confirmAnchor(m_pill, {QStringLiteral("run-mission")});
    TipHover* pillTip = attachTip(m_pill, state.sendTip(), QStringLiteral("Ctrl↵"));
    connect(&state, &ComposerState::changed, m_pill, [this, pillTip] { pillTip->setText(m_state.sendTip()); });
    controls->addWidget(m_pill);
    // Unseen controls keep their place.
    QSizePolicy keep = m_controls->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_controls->setSizePolicy(keep);

    m_secondRow = new QWidget;
    m_second = new QHBoxLayout(m_secondRow);
    m_second->setContentsMargins(Spacing::loose, 0, Spacing::roomy, Spacing::roomy);
    // The stretch takes the spare width and pushes the controls, added behind it by follow(), to
    // the right edge.
    m_second->addStretch(1);
    m_second->addSpacing(Spacing::base);
    column->addWidget(m_secondRow);

    connect(&state, &ComposerState::changed, this, &ComposerMissionRows::follow);
    follow();
}

void ComposerMissionRows::follow()
{
    const bool wraps = m_state.wraps();
    // The controls start with no parent and in neither row, so the first call places them even
    // though m_wrapped already equals an unwrapped state. Later calls move them only when the
    // wrapping flips, not on every change.
    if (wraps != m_wrapped || !m_controls->parentWidget()) {
        m_wrapped = wraps;
        // Removing a widget from a layout that doesn't hold it does nothing, so there is no need
        // to know which row has it.
        m_first->removeWidget(m_controls);
        m_second->removeWidget(m_controls);
        if (wraps)
            m_second->addWidget(m_controls);
        else
            m_first->addWidget(m_controls, 0, Qt::AlignTop);
    }
    // Hiding the row widget also takes its margins out of the column's height.
    m_secondRow->setVisible(wraps);
    // Wrapped text leaves more room above and none below.
    m_first->setContentsMargins(16, wraps ? 14 : 10, wraps ? 18 : 10, wraps ? 0 : 10);
    const bool lit = m_state.lit();
    // On the second row the controls show even when the composer isn't lit. On the first row they
    // may vanish, and the size they retain keeps the text from rewrapping.
    m_controls->setVisible(lit || wraps);
    const bool live = m_state.continuingLive();
    // The plan switch and the stop button share one place: a mission that is still running offers
    // the stop button, otherwise the switch shows.
    m_plan->setVisible(!live);
    m_stop->setVisible(live);
    const std::optional<Agent> agent = m_state.agent();
    // With no agent, or one without model flags, there is no model to pick.
    m_modelGroup->setVisible(agent && !agent->modelFlags.isEmpty());
    m_pill->setLook(m_state.pillLabel(), Palette::text, m_state.canSend());
    m_glyph->setColour(m_state.focused() ? Palette::text : Palette::faint);
    m_field->setCaption(m_state.hint());
}

void ComposerMissionRows::mousePressEvent(QMouseEvent* event)
{
    // A click anywhere on the rows goes to the text.
    m_field->setFocus(Qt::MouseFocusReason);
    // The base class ignores the press, so it still travels on to the parent widget.
    QWidget::mousePressEvent(event);
}
