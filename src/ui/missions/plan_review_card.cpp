/*
 * Shows a mission's plan either as rendered Markdown or, while the page state holds a plan edit,
 * in a text editor. That optional edit alone decides which of the two stands: planEditChanged
 * leads to showState, which swaps the middle widget and rewords the state label and buttons.
 * Typing flows the other way, from the editor into the state. The buttons only call the page's
 * actions; the card doesn't change its own mode on a click but waits for the state to report it.
 */
#include "ui/missions/plan_review_card.h"

#include "agents/mission_face.h"
#include "missionpage/mission_page_actions.h"
#include "missions/mission_page_state.h"
#include "missions/mission_page_texts.h"
#include "ui/kit/button_styles.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/markdown/markdown_view.h"
#include "ui/kit/text_box.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextBlockFormat>
#include <QTextCursor>

namespace {

// The editor's own rounded wash, 8 points around the text.
class EditorBox : public QWidget {
public:
    explicit EditorBox(QPlainTextEdit* editor)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(Spacing::base, Spacing::base, Spacing::base, Spacing::base);
        // The layout makes the editor a child of this box, so deleting the box deletes the editor
        // with it.
        layout->addWidget(editor);
        setMinimumHeight(160);
        setMaximumHeight(360);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        Surfaces::fill(painter, QRectF(rect()), 6, Palette::white(0.03));
    }
};

}

PlanReviewCard::PlanReviewCard(MissionPageActions& actions, const QString& plan, QWidget* parent)
    : QWidget(parent)
    , m_actions(actions)
    , m_plan(plan)
    , m_state(new KitLabel(QString(), {.size = TypeScale::detail.size, .colour = Palette::faint}))
    , m_body(new QVBoxLayout(this))
    , m_run(new StyledButton(QString(), ProminentButtonStyle{34, true}))
    , m_edit(new StyledButton(QString(), ChipButtonStyle{}))
    , m_askAgain(new StyledButton(QStringLiteral("ask again"), ChipButtonStyle{}))
{
    m_body->setContentsMargins(Spacing::ample, Spacing::ample, Spacing::ample, Spacing::ample);
    m_body->setSpacing(Spacing::loose);

    auto* header = new QHBoxLayout;
    header->setSpacing(Spacing::base);
    header->addWidget(new KitLabel(QStringLiteral("Plan"),
                          {.size = TypeScale::body.size, .weight = QFont::Medium, .colour = Palette::text}),
        0, Qt::AlignVCenter);
    header->addWidget(m_state, 0, Qt::AlignVCenter);
    header->addStretch(1);
    m_body->addLayout(header);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(Spacing::base);
    buttons->addWidget(m_run, 0, Qt::AlignVCenter);
    buttons->addWidget(m_edit, 0, Qt::AlignVCenter);
    buttons->addWidget(m_askAgain, 0, Qt::AlignVCenter);
    buttons->addStretch(1);
    // Header and buttons are now items 0 and 1 of the column; showState relies on this when it
    // inserts the plan between them.
    m_body->addLayout(buttons);

    // There may be no mission, and then the run button goes without a tip.
    if (const MissionFace* mission = actions.mission())
        attachTip(m_run, MissionPageTexts::runPlanTip(*mission));
    // The buttons say their own words; a reader hears the tips as what they do.
    attachTip(m_askAgain, QStringLiteral("Say what to change, for a new plan"));
    connect(m_run, &QAbstractButton::clicked, this, [this] { m_actions.runPlanFromCard(); });
    connect(m_edit, &QAbstractButton::clicked, this, [this] {
        // The same button opens and cancels the edit; m_editing tells which of the two its words
        // offer now.
        if (m_editing)
            m_actions.cancelEdit();
        else
            m_actions.editPlan();
    });
    connect(m_askAgain, &QAbstractButton::clicked, this, [this] { m_actions.openMission(); });
    connect(&actions.state(), &MissionPageState::planEditChanged, this, &PlanReviewCard::showState);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Comes last because it sets the texts of the label and buttons and inserts into the finished
    // column.
    showState();
}

// During an edit the new plan is only stored, so the person's text stays as it is; the plan shows
// once the edit ends and showState builds a fresh view.
void PlanReviewCard::setPlan(const QString& plan)
{
    if (plan == m_plan)
        return;
    m_plan = plan;
    // The view got its text when it was made, so a new plan needs a new view. Box and view are the
    // same widget here: one delete frees both, and both pointers must be cleared, or showState
    // would take the old view for current and return early.
    if (m_planView) {
        delete m_planBox;
        m_planBox = nullptr;
        m_planView = nullptr;
    }
    showState();
}

QString PlanReviewCard::stateText() const { return m_state->givenText(); }

// Brings the card in line with the state's plan edit. It builds a widget only when the mode
// changes or setPlan has dropped the view; otherwise it returns early. An edit holding an empty
// text still counts as editing, since only the presence of a value is asked.
void PlanReviewCard::showState()
{
    const std::optional<QString>& edit = m_actions.state().planEdit();
    const bool editing = edit.has_value();
    // Each keystroke goes to the state and may come straight back through planEditChanged.
    // Rebuilding the editor or setting its text again would lose the cursor and the undo history,
    // so equal text is left alone.
    if (editing && m_editor) {
        // The person's own typing comes back here; only a change from elsewhere is set.
        if (m_editor->toPlainText() != *edit)
            m_editor->setPlainText(*edit);
        return;
    }
    if (!editing && m_planView)
        return;
    m_editing = editing;
    // Frees the view or the editor box with its editor, and takes it out of the column, so index 1
    // is again the place between header and buttons. Deleting null on the first call does nothing.
    delete m_planBox;
    m_planBox = nullptr;
    m_editor = nullptr;
    m_planView = nullptr;
    if (editing) {
        m_editor = new TextBox;
        m_editor->setFrameShape(QFrame::NoFrame);
        m_editor->setFont(TypeScale::primary.font());
        QPalette colours = m_editor->palette();
        // Base and viewport are left unpainted so that the wash drawn by EditorBox shows through
        // behind the text.
        colours.setColor(QPalette::Base, Qt::transparent);
        colours.setColor(QPalette::Text, Palette::text);
        m_editor->setPalette(colours);
        m_editor->viewport()->setAutoFillBackground(false);
        m_editor->setPlainText(*edit);
        QTextBlockFormat spaced;
        spaced.setLineHeight(4, QTextBlockFormat::LineDistanceHeight);
        QTextCursor all(m_editor->document());
        all.select(QTextCursor::Document);
        all.mergeBlockFormat(spaced);
        // Connected only after the text and its format are set, so filling the editor doesn't
        // write back into the state.
        connect(m_editor, &QPlainTextEdit::textChanged, this,
            [this] { m_actions.state().setPlanEdit(m_editor->toPlainText()); });
        m_planBox = new EditorBox(m_editor);
    } else {
        m_planView = new MarkdownView(m_plan, 1200, std::nullopt, false);
        m_planBox = m_planView;
    }
    m_body->insertWidget(1, m_planBox);
    m_state->setText(editing ? QStringLiteral("editing") : QStringLiteral("nothing has changed yet"));
    m_run->setText(editing ? QStringLiteral("Run it as edited →") : QStringLiteral("Run the plan →"));
    m_edit->setText(editing ? QStringLiteral("cancel") : QStringLiteral("edit"));
    // The tip is attached once and then reused: emptied while the button says "cancel", filled
    // again when it says "edit". A card that starts in an edit has no tip yet and gets one when
    // the edit ends.
    if (auto* tip = m_edit->findChild<TipHover*>())
        tip->setText(editing ? QString() : QStringLiteral("Change the plan before it runs"));
    else if (!editing)
        attachTip(m_edit, QStringLiteral("Change the plan before it runs"));
    m_run->updateGeometry();
    m_edit->updateGeometry();
}

void PlanReviewCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is 1 point wide and centred on its path, so the path lies half a point inside:
    // at a width of 100 it runs from 0.5 to 99.5 and the stroke just fills 0 to 100.
    const QRectF inside = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(Palette::faded(Palette::sheet, 0.7));
    painter.setPen(QPen(Palette::faded(Palette::text, 0.35), 1));
    painter.drawRoundedRect(inside, 10, 10);
}
