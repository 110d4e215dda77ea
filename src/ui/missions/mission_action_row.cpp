/*
 * Shows where a mission stands and what can be done next, as one row of texts and buttons.
 * rebuild() makes the row twice, with long and with short labels, and choose() shows the long form
 * if it fits the width. MissionPageTexts::lead() decides what the row opens with, and clicks go to
 * MissionPageActions. The forms read the mission only while they are built, so any change to it
 * needs another rebuild().
 */
#include "ui/missions/mission_action_row.h"

#include "agents/mission_face.h"
#include "missionpage/mission_page_actions.h"
#include "missions/mission_page_texts.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/button_styles.h"
#include "ui/kit/confirm_anchor.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLabel>

#include <cmath>

namespace {

using Lead = MissionPageTexts::Lead;

// The least height the row asks for; a taller form raises it.
constexpr int rowHeight = 34;

KitLabel* words(const QString& text, const QColor& colour)
{
    return new KitLabel(text, {.size = TypeScale::body.size, .colour = colour});
}

}

// rebuild() has to run here, because the size hints, button() and texts() use the two forms
// without testing them for null.
MissionActionRow::MissionActionRow(MissionPageActions& actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(actions)
    , m_mission(actions.mission())
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    rebuild();
}

// Builds one complete form; `compact` only shortens labels. Widgets stand in the order they are
// added: the lead, "continue", a stretch, then the diff figures at the right. Without a mission
// the result is an empty row that still has a layout, so callers need no special case.
QWidget* MissionActionRow::form(bool compact)
{
    auto* row = new QWidget(this);
    auto* layout = bareRow(row, 8);
    row->setMinimumHeight(28);
    if (!m_mission)
        return row;
    MissionFace* mission = m_mission;
    // The click handlers outlive this call, so they copy this pointer; the helper lambdas below
    // capture by reference and are used only within it.
    MissionPageActions* a = &m_actions;
    // With a composer on the page, "message" and "continue" are left out: both would only open the
    // mission.
    const bool ownBox = a->showsComposer();
    auto prominent = [&](const QString& text, auto click) {
        auto* button = new StyledButton(text, ProminentButtonStyle{34, true});
        // With the row as context, the connection ends when rebuild() gets rid of the form.
        QObject::connect(button, &QAbstractButton::clicked, row, click);
        layout->addWidget(button, 0, Qt::AlignVCenter);
        return button;
    };
    auto chip = [&](const QString& text, const QString& tip, auto click) {
        auto* button = new StyledButton(text, ChipButtonStyle{});
        attachTip(button, tip);
        QObject::connect(button, &QAbstractButton::clicked, row, click);
        layout->addWidget(button, 0, Qt::AlignVCenter);
    };
    auto pullRequest = [&] {
        prominent(
            compact ? QStringLiteral("PR →") : QStringLiteral("View pull request →"), [a] { a->openPullRequest(); });
    };

    switch (MissionPageTexts::lead(*mission)) {
    case Lead::working: {
        auto* spinner = new Spinner;
        spinner->setFont(TypeScale::body.font());
        QPalette colours = spinner->palette();
        colours.setColor(QPalette::WindowText, Palette::dim);
        spinner->setPalette(colours);
        layout->addWidget(spinner, 0, Qt::AlignVCenter);
        layout->addWidget(words(MissionPageTexts::workingText(*mission), Palette::dim), 0, Qt::AlignVCenter);
        if (!ownBox)
            chip(QStringLiteral("message"), MissionPageTexts::messageTip(*mission), [a] { a->openMission(); });
        break;
    }
    case Lead::runPlan: {
        StyledButton* run =
            prominent(compact ? QStringLiteral("Run plan →") : QStringLiteral("Run the plan →"), [a] { a->runPlan(); });
        attachTip(run, MissionPageTexts::runPlanTip(*mission));
        break;
    }
    case Lead::nothingChanged:
        layout->addWidget(
            words(QStringLiteral("The agent didn't change anything."), Palette::dim), 0, Qt::AlignVCenter);
        break;
    case Lead::push: {
        StyledButton* push = prominent(MissionPageTexts::pushLabel(*mission, compact), [a] { a->askPush(); });
        // Read once, at building; the button changes with busy() only through the next rebuild().
        push->setEnabled(!mission->busy());
        confirmAnchor(push, {MissionPageTexts::anchorId(QStringLiteral("push"), *mission)});
        attachTip(push, MissionPageTexts::pushTip(*mission), MissionPageTexts::pushBranch(*mission));
        break;
    }
    case Lead::pullRequest:
        pullRequest();
        break;
    case Lead::stopped:
        layout->addWidget(words(QStringLiteral("Stopped."), Palette::dim), 0, Qt::AlignVCenter);
        break;
    case Lead::failed: {
        auto* message = new QLabel(mission->status().message);
        // Plain text, so that markup in an error message is shown as written. The message wraps
        // but gets at most two lines of height: a line spacing of 16.4 gives 32.8, rounded up to
        // 33.
        message->setFont(TypeScale::body.font());
        message->setWordWrap(true);
        message->setTextFormat(Qt::PlainText);
        QPalette colours = message->palette();
        colours.setColor(QPalette::WindowText, Palette::danger);
        message->setPalette(colours);
        message->setMaximumHeight(int(std::ceil(QFontMetricsF(message->font()).lineSpacing() * 2)));
        layout->addWidget(message, 1, Qt::AlignVCenter);
        break;
    }
    case Lead::none:
        break;
    }
    // Independent of the lead, so it can follow any of the cases above.
    if (mission->canContinue() && !ownBox)
        chip(QStringLiteral("continue"), QStringLiteral("Ask for more in the same branch"), [a] { a->openMission(); });
    layout->addSpacing(Spacing::base);
    layout->addStretch(1);
    if (!mission->changedFiles().isEmpty())
        layout->addWidget(words(MissionPageTexts::diffStat(*mission), Palette::faint), 0, Qt::AlignVCenter);
    return row;
}

void MissionActionRow::rebuild()
{
    // Deleted later: a button of the old forms may be what changed the mission.
    for (QWidget* old : {m_wide, m_narrow}) {
        if (old) {
            // Hidden at once, since the deletion waits for the event loop and the old form would
            // show until then.
            old->hide();
            old->deleteLater();
        }
    }
    m_wide = form(false);
    m_narrow = form(true);
    choose();
    updateGeometry();
}

void MissionActionRow::choose()
{
    // The short form is used only if the long one needs more than the row has: 420 in 400 is too
    // wide, 420 in 420 still fits. A width of 0 keeps the long form.
    m_compact = m_wide->sizeHint().width() > width() && width() > 0;
    for (QWidget* form : {m_wide, m_narrow}) {
        // The forms are in no layout of this widget, so they are placed by hand, both over the
        // full area.
        form->setGeometry(0, 0, width(), height());
        form->setVisible(form == shown());
    }
}

// Searches only the form on show, by exact label, so the text must be the one for the present
// width: "PR →" in the short form, "View pull request →" in the long one. Gives null if nothing
// matches.
StyledButton* MissionActionRow::button(const QString& text) const
{
    for (StyledButton* found : shown()->findChildren<StyledButton*>()) {
        if (found->text() == text)
            return found;
    }
    return nullptr;
}

QStringList MissionActionRow::texts() const
{
    QStringList found;
    const QLayout* layout = shown()->layout();
    // The spacing and the stretch have no widget; the casts turn that null into null, and they are
    // passed over. KitLabel is tried before QLabel so that its givenText() is the one used, and a
    // spinner adds no text.
    for (int i = 0; i < layout->count(); ++i) {
        const QWidget* widget = layout->itemAt(i)->widget();
        if (const auto* button = qobject_cast<const StyledButton*>(widget))
            found << button->text();
        else if (const auto* label = qobject_cast<const KitLabel*>(widget))
            found << label->givenText();
        else if (const auto* label = qobject_cast<const QLabel*>(widget);
                 label && !qobject_cast<const Spinner*>(widget))
            found << label->text();
    }
    return found;
}

// Asks for room for the long form, while the minimum below lets a layout shrink the row to the
// short one; choose() switches between them.
QSize MissionActionRow::sizeHint() const
{
    return {m_wide->sizeHint().width(), std::max(rowHeight, m_wide->sizeHint().height())};
}

QSize MissionActionRow::minimumSizeHint() const
{
    return {m_narrow->minimumSizeHint().width(), std::max(rowHeight, m_narrow->sizeHint().height())};
}

void MissionActionRow::resizeEvent(QResizeEvent*) { choose(); }
