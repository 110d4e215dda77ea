/*
 * Turns the state of a review and its working copy into a short list of buttons, and shows that
 * list as a row of widgets. The static `buttons` decides labels, tips and enabling, and an empty
 * list from it means the finding is being fixed. Each change signal leads to `rebuild`, which
 * compares the new list with the one on show and replaces the widgets when they differ. A click
 * goes through `press`, which either emits showRequested or hands over to the static `act`.
 */
#include "ui/changes/finding_buttons.h"

#include "changes/changes_screen_state.h"
#include "changes/changes_wording.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/spinner.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "workingcopy/local_app.h"
#include "workingcopy/working_copy.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>

using Change = ChangesScreenState::Change;

namespace {

constexpr int buttonGap = 14;
constexpr int fixingGap = 8;
constexpr double fixingSize = TypeScale::detail.size;

}

MiniButtonStyle ChangesFindingButtons::styleOf(Action action)
{
    return MiniButtonStyle{action == Action::fix ? MiniButtonStyle::Tone::go : MiniButtonStyle::Tone::plain};
}

ChangesFindingButtons::ChangesFindingButtons(ChangesScreenState& screen, SelfReview& review,
    const SelfReview::Finding& finding, bool inPane, const ChangesServices& services, QWidget* parent)
    : QWidget(parent)
    , m_copy(screen.copy())
    , m_review(&review)
    , m_finding(finding)
    , m_inPane(inPane)
    , m_services(services)
{
    // The layout has to exist before the subscriptions below, since `rebuild` takes its items out
    // of m_row.
    m_row = bareRow(this, buttonGap);
    // The inverted zero sets every flag, so any change of the review leads to a rebuild.
    bind(this, review.changes(), ~ChangeCoalescer::Flags(0), [this] { rebuild(); });
    watch(this, screen.changes(), Change::busy, [this] { rebuild(); });
    followWording(this, [this] { rebuild(); });
}

QList<ChangesFindingButtons::Button> ChangesFindingButtons::buttons(const WorkingCopy& copy, const SelfReview& review,
    const SelfReview::Finding& finding, bool inPane, bool plain, const std::optional<QString>& editor)
{
    // `rebuild` reads an empty list as "being fixed", so other cases must return at least one
    // button.
    if (review.state().is(SelfReview::State::Kind::fixing) && review.sentToFix().contains(finding.id))
        return {};
    // Fixing needs an idle review and an idle copy; the other two buttons stay enabled whatever
    // the state.
    Button fix{Action::fix, plain ? QStringLiteral("Fix it") : QStringLiteral("Apply fix"),
        review.agent().name + QStringLiteral(" edits just this, commits nothing, and it can be undone"),
        !review.isWorking() && !copy.busy()};
    Button go{Action::go, QString(), QString(), true};
    if (inPane) {
        go.label = QStringLiteral("show me");
        go.tip = QStringLiteral("Show the lines");
    } else {
        go.label = plain
            ? QStringLiteral("show me where")
            : QObject::tr("open %1:%2").arg(QFileInfo(finding.path).fileName(), QString::number(finding.line));
        go.tip = QStringLiteral("Open ") + finding.path + QStringLiteral(" in ")
            + editor.value_or(QStringLiteral("your editor"));
    }
    return {fix, go, Button{Action::ignore, QStringLiteral("ignore"), QString(), true}};
}

void ChangesFindingButtons::act(
    Action action, WorkingCopy& copy, SelfReview& review, const SelfReview::Finding& finding, Overlays& overlays)
{
    switch (action) {
    case Action::fix:
        // Checked again here because the state may have moved on since the button was drawn, and
        // `press` can be called without a click on an enabled widget.
        if (!review.isWorking() && !copy.busy())
            review.fixOne(finding.id, copy, overlays);
        return;
    case Action::go:
        // The app is looked up at the press; when there is none, nothing opens.
        if (const std::optional<LocalApp> app = LocalApp::preferred())
            app->open(copy.path(), {finding.path});
        return;
    case Action::ignore:
        review.ignore(finding.id);
        return;
    }
}

void ChangesFindingButtons::rebuild()
{
    // In the pane `buttons` doesn't use the editor's name, so the lookup is spared.
    const std::optional<LocalApp> app = m_inPane ? std::nullopt : LocalApp::preferred();
    if (!m_review)
        return;
    const QList<Button> wanted = buttons(
        m_copy, *m_review, m_finding, m_inPane, plainWording(), app ? std::optional<QString>(app->name) : std::nullopt);
    const bool fixing = wanted.isEmpty();
    // Unchanged buttons keep their widgets, so a signal that alters nothing here doesn't disturb
    // hover or focus.
    if (m_built && wanted == m_shown && fixing == m_fixing)
        return;
    m_built = true;
    m_shown = wanted;
    m_fixing = fixing;
    // takeAt passes ownership of the item, and deleting an item leaves its widget alive, so both
    // are deleted. The trailing stretch has no widget, and deleting null does nothing.
    while (QLayoutItem* item = m_row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (fixing) {
        auto* indicator = new QWidget(this);
        auto* row = bareRow(indicator, fixingGap);
        auto* spinner = new Spinner(indicator);
        auto* text = new QLabel(QStringLiteral("fixing…"), indicator);
        // The cast gives both elements one type, which the braced list needs.
        for (QLabel* label : {static_cast<QLabel*>(spinner), text}) {
            label->setFont(monoFont(fixingSize));
            QPalette colours = label->palette();
            colours.setColor(QPalette::WindowText, Palette::dim);
            label->setPalette(colours);
        }
        row->addWidget(spinner);
        row->addWidget(text);
        m_row->addWidget(indicator, 0, Qt::AlignVCenter);
    } else {
        for (const Button& button : wanted) {
            auto* widget = new StyledButton(button.label, styleOf(button.action), this);
            widget->setEnabled(button.enabled);
            // The label names the button; the tip tells what it does.
            if (!button.tip.isEmpty())
                attachTip(widget, button.tip);
            // Copied because `button` refers to a list that is gone by the time of the click.
            const Action action = button.action;
            connect(widget, &QAbstractButton::clicked, this, [this, action] { press(action); });
            m_row->addWidget(widget, 0, Qt::AlignVCenter);
        }
    }
    // The stretch was removed with the other items; it goes back last to hold the row to the left.
    m_row->addStretch(1);
}

QStringList ChangesFindingButtons::labels() const
{
    // m_shown is empty while fixing, so the indicator's text is given instead.
    if (m_fixing)
        return {QStringLiteral("fixing…")};
    QStringList labels;
    for (const Button& button : m_shown)
        labels.append(button.label);
    return labels;
}

void ChangesFindingButtons::press(Action action)
{
    if (action == Action::go && m_inPane) {
        Q_EMIT showRequested();
        return;
    }
    if (m_review)
        ChangesFindingButtons::act(action, m_copy, *m_review, m_finding, m_services.overlays);
}
