/*
 * Lays out the new-mission sheet's composer as one column and keeps it in step with ComposerState.
 * The constructor builds the lasting widgets once and ends with follow(), which also runs on every
 * ComposerState::changed. follow() shows or hides parts of the pickers row to suit the chosen
 * start, then has rebuildStarts() replace the start rows if they would look different. Clicks and
 * the shortcut only call the state; they alter no widget themselves.
 */
#include "ui/missions/composer_sheet_rows.h"

#include "agents/mission_face.h"
#include "missioncomposer/composer_state.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/confirm_anchor.h"
#include "ui/kit/hairline.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/missions/composer_field.h"
#include "ui/missions/composer_pickers.h"
#include "ui/missions/key_cap.h"
#include "ui/missions/quote_notice.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QShortcut>

#include <cmath>

namespace {

// A mission stands out only while it is preparing or running; any other status, or a mission start
// with no mission set, gets the dim colour. The switch has no default, so a compiler can point out
// a kind added later, and the last return covers values outside the enum.
QColor glyphColour(const MissionStart& start)
{
    switch (start.kind) {
    case MissionStart::Kind::issue:
        return Palette::text;
    case MissionStart::Kind::pull:
        return Palette::dim;
    case MissionStart::Kind::mission:
        if (start.mission
            && (start.mission->status().is(MissionFace::Status::Kind::preparing)
                || start.mission->status().is(MissionFace::Status::Kind::running)))
            return Palette::good;
        return Palette::dim;
    case MissionStart::Kind::fresh:
        return Palette::faint;
    }
    return Palette::dim;
}

// One START FROM row: glyph, title, and the action at the right.
PlainButton* startRow(ComposerState& state, const MissionStart& start, bool selected)
{
    // The painter keeps its own copies of `start` and `selected`, so a row cannot follow a new
    // title or selection. It has to be replaced, which rebuildStarts() does.
    auto* row = new PlainButton([] { return QSize(200, 34); },
        [start, selected](QPainter& painter, const QRectF& frame) {
            Surfaces::rowSelection(painter, frame, selected);
            const QFont font = TypeScale::body.font();
            const QFontMetricsF metrics(font);
            painter.setFont(font);
            painter.setPen(glyphColour(start));
            painter.drawText(QRectF(frame.left() + 12, frame.top(), 14, frame.height()), Qt::AlignCenter, start.glyph);
            const double actionWidth = metrics.horizontalAdvance(start.action);
            painter.setPen(selected ? Palette::dim : Palette::faint);
            painter.drawText(frame.adjusted(0, 0, -12, 0), Qt::AlignVCenter | Qt::AlignRight, start.action);
            // The title gets what the glyph at the left and the action at the right leave over. In
            // a row 400 wide with an action of 60 it runs from 36 to 316, and the action starts at
            // 328, 12 points further on. Longer titles are elided to that width.
            const QRectF title(frame.left() + 12 + 14 + 10, frame.top(),
                frame.width() - 12 - 14 - 10 - 12 - 12 - actionWidth, frame.height());
            painter.setPen(selected ? Palette::text : Palette::soft);
            painter.drawText(title, Qt::AlignVCenter | Qt::AlignLeft,
                metrics.elidedText(start.title, Qt::ElideRight, title.width()));
        },
        [&state, id = start.id] {
            // The start is set before the focus is asked for, so whoever answers focusWanted finds
            // the new choice in place. The id is a copy of the row's own, independent of the list
            // the row was built from.
            state.setStartID(id);
            Q_EMIT state.focusWanted();
        });
    // The 200 of the size hint is only a starting width: the row stretches across the column and
    // keeps its height of 34.
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The start's id is the object name, so a row can be found by the choice it stands for.
    row->setObjectName(start.id);
    row->setAccessibleName(start.title);
    attachTip(row, start.tip);
    return row;
}

KitLabel* separator()
{
    return new KitLabel(QStringLiteral("  ·  "), {.size = TypeScale::body.size, .colour = Palette::faint});
}

}

ComposerSheetRows::ComposerSheetRows(ComposerState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    auto* column = bareColumn(this, 0);

    // The widgets added here get their parent when addLayout() puts the row into the column; until
    // then they have none.
    auto* input = new QHBoxLayout;
    input->setContentsMargins(22, Spacing::broad, Spacing::ample, Spacing::broad);
    input->setSpacing(Spacing::loose);
    auto* prompt = new KitLabel(QStringLiteral("›"), {.size = 17, .weight = QFont::Medium, .colour = Palette::text});
    // The prompt, the field and the key cap are all aligned to the top, so the outer two stay
    // level with the first line while the field grows from one line to eight.
    input->addWidget(prompt, 0, Qt::AlignTop);
    m_field = new ComposerField(state, {.fontSize = TypeScale::large.size, .minLines = 1, .maxLines = 8});
    input->addWidget(m_field, 1, Qt::AlignTop);
    input->addWidget(keyCap(QStringLiteral("esc")), 0, Qt::AlignTop);
    column->addLayout(input);
    column->addWidget(new QuoteNotice(state));
    column->addWidget(new Hairline(Palette::white(0.06)));

    auto* section = new QVBoxLayout;
    section->setContentsMargins(Spacing::roomy, Spacing::roomy, Spacing::roomy, Spacing::roomy);
    section->setSpacing(Spacing::hair);
    auto* header = new KitLabel(
        QStringLiteral("START FROM"), {.size = TypeScale::badge.size, .colour = Palette::faint, .tracking = 1.2});
    header->setContentsMargins(Spacing::loose, Spacing::tight, 0, Spacing::snug);
    section->addWidget(header);
    // Starts out empty; the follow() call at the end of the constructor puts in the first rows.
    m_startColumn = bareColumn(nullptr, 2);
    section->addLayout(m_startColumn);
    column->addLayout(section);
    column->addWidget(new Hairline(Palette::white(0.06)));

    auto* pickers = new QWidget;
    pickers->setFixedHeight(52);
    // Without this flag Qt would not paint a child widget's Window colour, and the wash set below
    // would not show.
    pickers->setAutoFillBackground(true);
    QPalette wash = pickers->palette();
    wash.setColor(QPalette::Window, Palette::white(0.02));
    pickers->setPalette(wash);
    auto* row = new QHBoxLayout(pickers);
    row->setContentsMargins(22, 0, Spacing::loose, 0);
    row->setSpacing(0);
    // The repository picker and the plain name both stay in the row for good; follow() shows
    // exactly one of them.
    m_repoPicker = ComposerPickers::repository(state);
    row->addWidget(m_repoPicker);
    m_repoName = new KitLabel(QString(), {.size = TypeScale::body.size, .colour = Palette::soft});
    attachTip(m_repoName, QStringLiteral("From what you picked above"));
    row->addWidget(m_repoName);
    row->addWidget(separator());
    row->addWidget(ComposerPickers::agent(state));
    // The separator and the model picker share one widget, so hiding it for an agent without model
    // flags leaves no stray dot behind.
    m_modelGroup = new QWidget;
    auto* modelRow = bareRow(m_modelGroup, 0);
    modelRow->addWidget(separator());
    m_model = ComposerPickers::model(state);
    modelRow->addWidget(m_model);
    row->addWidget(m_modelGroup);
    row->addStretch(1);
    row->addSpacing(Spacing::loose);
    m_plan = ComposerPickers::planFirst(state);
    row->addWidget(m_plan);
    // A widget rather than layout spacing, because it has to disappear together with the plan
    // switch.
    m_planGap = new QWidget;
    m_planGap->setFixedWidth(14);
    row->addWidget(m_planGap);

    m_run = new PlainButton(
        [&state] {
            // The label and the key hint are drawn in different fonts, so each is measured in its
            // own. With 60 for the label and 30 for the hint the width is 14 + 60 + 8 + 30 + 14 =
            // 126. The painter uses the same margins of 14.
            const QFontMetricsF label(TypeScale::body.font(QFont::Medium));
            const QFontMetricsF keys(TypeScale::caption.font());
            return QSize(int(std::ceil(14 + label.horizontalAdvance(state.runLabel()) + 8
                             + keys.horizontalAdvance(QStringLiteral("Ctrl↵")) + 14)),
                30);
        },
        [&state](QPainter& painter, const QRectF& frame) {
            // Only the fill fades while runReady() is false. The button is not disabled, so a
            // click still reaches submitChosen(), and the state decides what comes of it.
            Surfaces::fill(painter, frame, 7, Palette::faded(Palette::lightFill, state.runReady() ? 1 : 0.45));
            painter.setPen(Palette::ink);
            painter.setFont(TypeScale::body.font(QFont::Medium));
            const QRectF inner = frame.adjusted(14, 0, -14, 0);
            painter.drawText(inner, Qt::AlignVCenter | Qt::AlignLeft, state.runLabel());
            painter.setFont(TypeScale::caption.font());
            painter.setPen(Palette::faded(Palette::ink, 0.55));
            painter.drawText(inner, Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("Ctrl↵"));
        },
        [&state] { state.submitChosen(); });
    confirmAnchor(m_run, {QStringLiteral("run-mission")});
    m_run->setAccessibleName(state.runLabel());
    TipHover* runTip = attachTip(m_run, state.chosenStart().tip, QStringLiteral("Ctrl↵"));
    // The label, its width and the tip all depend on the chosen start, so they are renewed
    // together; the painter reads the label from the state itself.
    connect(&state, &ComposerState::changed, m_run, [this, runTip] {
        m_run->setAccessibleName(m_state.runLabel());
        runTip->setText(m_state.chosenStart().tip);
        m_run->updateGeometry();
        m_run->update();
    });
    row->addWidget(m_run);
    column->addWidget(pickers);

    // Ctrl↵ runs while the sheet shows, wherever the focus is inside it.
    auto* run = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    // Qt's default context is the whole window; this one limits the shortcut to focus on this
    // widget or its descendants.
    run->setContext(Qt::WidgetWithChildrenShortcut);
    connect(run, &QShortcut::activated, this, [this] { m_state.submitChosen(); });

    // Both lines come last because follow() uses the pickers, the plan switch, the field and the
    // start column without testing them for null.
    connect(&state, &ComposerState::changed, this, &ComposerSheetRows::follow);
    follow();
}

// Brings every part that depends on the chosen start or the agent up to date. It only reads the
// state and can run at any time once the constructor has built the widgets.
void ComposerSheetRows::follow()
{
    const MissionStart chosen = m_state.chosenStart();
    const bool fresh = chosen.kind == MissionStart::Kind::fresh;
    m_repoPicker->setVisible(fresh);
    m_repoName->setVisible(!fresh);
    // The member is declared as a plain QWidget, but the constructor always makes it a KitLabel;
    // the cast holds only as long as that stays so.
    if (!fresh)
        static_cast<KitLabel*>(m_repoName)->setText(chosen.repo.name);
    const std::optional<Agent> agent = m_state.agent();
    // With no agent, or one that lists no model flags, there is no model to choose and the whole
    // group goes.
    m_modelGroup->setVisible(agent && !agent->modelFlags.isEmpty());
    // A start from an existing mission offers no plan switch; issues, pull requests and fresh
    // starts do.
    const bool plan = chosen.kind != MissionStart::Kind::mission;
    m_plan->setVisible(plan);
    m_planGap->setVisible(plan);
    m_field->setCaption(ComposerState::placeholder(chosen));
    rebuildStarts();
}

// Compares a text made of everything the rows draw with the one from the last build, and replaces
// all rows if they differ. Whatever a row comes to draw from its start must be added to that text,
// or a change to it will leave the old rows standing.
void ComposerSheetRows::rebuildStarts()
{
    const QList<MissionStart> starts = m_state.starts();
    const QString chosen = m_state.chosenStart().id;
    // The chosen id comes first, so a new selection alone changes the text. With "a" chosen out of
    // "a" and "b" it is "a", then a line for "a" and a line for "b", each with id, glyph, title
    // and action.
    QString shown = chosen;
    for (const MissionStart& start : starts)
        shown += u'\n' + start.id + u'\t' + start.glyph + start.title + start.action;
    if (shown == m_startsShown)
        return;
    m_startsShown = shown;
    // A row may be running its own click: it goes once that returns.
    for (QWidget* row : m_startRows) {
        // Deletion waits for the event loop, so the row is taken out of the layout and hidden now;
        // otherwise old and new rows would share the column for a moment.
        m_startColumn->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    // Emptied before the new rows go in, so startRows() never hands out a row that is about to be
    // deleted.
    m_startRows.clear();
    for (const MissionStart& start : starts) {
        PlainButton* row = startRow(m_state, start, start.id == chosen);
        m_startColumn->addWidget(row);
        m_startRows.append(row);
    }
}
