/*
 * Stacks a header, a hint, the diff and a sentence for the empty case in one column, and keeps
 * them in step with the mission and the page's notes. A call to refresh shows either the diff or
 * the sentence, and hands the diff new inputs when they differ from those it holds. Notes travel
 * both ways between the diff and MissionPageState, with a comparison that ends the round trip. The
 * event filter refits the diff's height as its size or content changes.
 */
#include "ui/missions/mission_changes.h"

#include "agents/mission_face.h"
#include "missions/mission_column_words.h"
#include "missions/mission_page_state.h"
#include "ui/diff/diff_height.h"
#include "ui/diff/diff_view.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/type_scale.h"
#include "ui/missions/mission_section_header.h"

#include <QBoxLayout>
#include <QEvent>

namespace {

const LineNoteWords noteWords{
    QStringLiteral("for the agent's follow-up"), QStringLiteral("add note"), QStringLiteral("note"), false};

}

MissionChanges::MissionChanges(MissionFace& mission, MissionPageState& state, ModelClock& clock, QWidget* parent)
    : QWidget(parent)
    , m_mission(mission)
    , m_state(state)
    , m_header(new MissionSectionHeader(QStringLiteral("changes")))
    , m_hint(new KitLabel(QString(), {.size = TypeScale::detail.size, .colour = Palette::faint}))
    , m_diff(new DiffView(clock))
    , m_empty(new KitLabel(QString(), {.size = TypeScale::primary.size, .colour = Palette::faint}))
{
    auto* column = bareColumn(this, 0);
    column->addWidget(m_header);
    column->addSpacing(Spacing::roomy);
    m_hint->setObjectName(QStringLiteral("noteHint"));
    m_hint->setContentsMargins(0, 0, 0, Spacing::snug);
    column->addWidget(m_hint);
    m_diff->setObjectName(QStringLiteral("missionDiff"));
    column->addWidget(m_diff);
    m_empty->setObjectName(QStringLiteral("noChanges"));
    m_empty->setWordWrap(true);
    column->addWidget(m_empty);
    // Both are watched because the refits hang on different events: resize and show arrive at the
    // diff itself, painting at its viewport.
    m_diff->installEventFilter(this);
    m_diff->viewport()->installEventFilter(this);

    connect(m_diff, &DiffView::pendingChanged, &m_state, &MissionPageState::setNotes);
    // A note added in the diff goes to the state and comes back here, where the two already match
    // and nothing is set. Without the comparison the diff would be handed its own notes again.
    connect(&m_state, &MissionPageState::notesChanged, this, [this] {
        if (m_diff->pending() != m_state.notes())
            m_diff->setPending(m_state.notes());
    });
}

void MissionChanges::refresh(const QString& login)
{
    const qsizetype files = m_mission.changedFiles().size();
    m_header->setDetail(files == 0 ? QString() : QString::number(files));
    const MissionFace::Status::Kind kind = m_mission.status().kind;
    const bool live = kind == MissionFace::Status::Kind::preparing || kind == MissionFace::Status::Kind::running;
    const QString agent = m_mission.agent().name;
    if (m_mission.diff().isEmpty()) {
        m_hint->hide();
        m_diff->hide();
        m_empty->setText(MissionColumnWords::noChanges(live, m_mission.planning(), agent, m_mission.changedFiles()));
        m_empty->show();
        return;
    }
    m_empty->hide();
    const bool takesNotes = m_mission.canContinue();
    m_hint->setText(MissionColumnWords::noteHint(agent));
    // The hint invites a first note: one note in the state hides it, and so does a mission that
    // cannot continue.
    m_hint->setVisible(takesNotes && m_state.notes().isEmpty());
    DiffView::Inputs in;
    in.lines = m_mission.diff();
    in.rowsFirst = true;
    in.notes.me = login;
    in.notes.words = noteWords;
    in.notes.takesComments = takesNotes;
    const DiffView::Inputs& was = m_diff->inputs();
    if (m_diff->pending() != m_state.notes())
        m_diff->setPending(m_state.notes());
    // A diff hidden by the empty case above takes its inputs again even if they equal the last
    // ones; one on show is left alone unless its lines, order or note settings differ.
    if (m_diff->isHidden() || was.lines != in.lines || was.rowsFirst != in.rowsFirst || was.notes != in.notes)
        m_diff->setInputs(in);
    m_diff->show();
    fitDiffHeight(*m_diff, DiffFit::CappedToWindow);
}

bool MissionChanges::eventFilter(QObject* watched, QEvent* event)
{
    // A fold, an opened note or a new width changes the diff's height, fitted
    // once the paint is over.
    if (watched == m_diff && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        fitDiffHeight(*m_diff, DiffFit::CappedToWindow);
    // The filter runs before the viewport paints, so a resize made here would land in the middle
    // of that paint; the queued call waits for the event loop. With the section as its context,
    // the call is dropped if the section is deleted first.
    if (watched == m_diff->viewport() && event->type() == QEvent::Paint)
        QMetaObject::invokeMethod(
            this, [this] { fitDiffHeight(*m_diff, DiffFit::CappedToWindow); }, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}
