/*
 * Puts the notes bar, the action row and the context line under one another, and fills them from
 * the page's actions and state. Its refresh runs at the end of the constructor and whenever the
 * notes change; other changes show when refresh is next called from outside. Whether the page
 * shows its own message box decides the wording of the hand-over button and whether the context
 * line appears. The buttons only pass the click on to MissionPageActions.
 */
#include "ui/missions/mission_footer.h"

#include "agents/mission_face.h"
#include "missionpage/mission_page_actions.h"
#include "missions/mission_page_state.h"
#include "missions/mission_page_texts.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/button_styles.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/missions/mission_action_row.h"

#include <QBoxLayout>

MissionFooter::MissionFooter(MissionPageActions& actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(actions)
    , m_mission(actions.mission())
    , m_notesBar(new QWidget)
    , m_notesText(new KitLabel(QString(), {.size = TypeScale::body.size, .colour = Palette::text}))
    , m_clear(new StyledButton(QStringLiteral("clear"), ChipButtonStyle{}))
    , m_handOver(new StyledButton(QString(), ProminentButtonStyle{34, true}))
    , m_actionRow(new MissionActionRow(actions))
    , m_context(
          new KitLabel(QString(), {.size = TypeScale::detail.size, .colour = Palette::faint, .elide = Qt::ElideMiddle}))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(36, Spacing::ample, 36, Spacing::ample);
    column->setSpacing(Spacing::roomy);

    auto* bar = bareRow(m_notesBar, 8);
    bar->addWidget(m_notesText, 0, Qt::AlignVCenter);
    bar->addSpacing(Spacing::base);
    bar->addStretch(1);
    bar->addWidget(m_clear, 0, Qt::AlignVCenter);
    bar->addWidget(m_handOver, 0, Qt::AlignVCenter);
    column->addWidget(m_notesBar);
    column->addWidget(m_actionRow);
    column->addWidget(m_context);
    // The line's own length must not widen the footer: with its width ignored it takes what the
    // column gives, and a text too long for that is elided in the middle.
    m_context->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    connect(m_clear, &QAbstractButton::clicked, this, [this] { m_actions.clearNotes(); });
    connect(m_handOver, &QAbstractButton::clicked, this, [this] { m_actions.notesAsFollowUp(); });
    connect(&actions.state(), &MissionPageState::notesChanged, this, &MissionFooter::refresh);
    if (m_mission)
        attachTip(m_context, m_mission->branch(), QStringLiteral("from ") + MissionPageTexts::base(*m_mission));
    refresh();
}

void MissionFooter::refresh()
{
    const qsizetype notes = m_actions.state().notes().size();
    const bool ownBox = m_actions.showsComposer();
    m_notesBar->setVisible(notes > 0);
    m_notesText->setText(MissionPageTexts::notesBarText(notes));
    // Text and tip follow the same test, so they agree on where the notes go: into the box below
    // when the page has one, otherwise into the mission box.
    m_handOver->setText(ownBox ? QStringLiteral("Add to the box ↓") : QStringLiteral("Send as follow-up →"));
    const QString tip = ownBox ? QStringLiteral("Puts them in the box below, to send with anything you add")
                               : QStringLiteral("Opens them in the mission box");
    // This runs at every refresh, so a hover already on the button gets the new text instead of a
    // second one being attached.
    if (auto* hover = m_handOver->findChild<TipHover*>())
        hover->setText(tip);
    else
        attachTip(m_handOver, tip);
    // The two texts differ in length, so the layout has to ask for the button's size again.
    m_handOver->updateGeometry();
    m_actionRow->rebuild();

    // The mission is held by a QPointer and may be gone by now; the line is then hidden and its
    // text left as it was.
    m_context->setVisible(!ownBox && m_mission);
    if (m_mission)
        m_context->setText(MissionPageTexts::contextLine(*m_mission));
}
