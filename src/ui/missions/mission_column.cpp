/*
 * Lays out the page's sections once, then redraws them in refresh, which reads the log, folds it
 * into rows, picks the latest reply and splits the rows into runs. Changes of the mission reach
 * refresh through scheduleRefresh, which spaces them out, while clicks, the signed-in user and the
 * log's arrival call it directly. A click on a fold does not touch a view: the toggle methods
 * write a new set to MissionPageState, whose signal brings the redraw. Run views are kept by run
 * id from one redraw to the next, so a run still in the history keeps its widget.
 */
#include "ui/missions/mission_column.h"

#include "agents/mission_face.h"
#include "missions/mission_column_words.h"
#include "missions/mission_log.h"
#include "missions/mission_page_state.h"
#include "missions/mission_run.h"
#include "missions/mission_whole_log.h"
#include "model/model_clock.h"
#include "model/session.h"
#include "ui/kit/list_row_marks.h"
#include "ui/kit/spacing.h"
#include "ui/missions/chat_line_row.h"
#include "ui/missions/mission_changes.h"
#include "ui/missions/mission_log_rows.h"
#include "ui/missions/mission_queued_rows.h"
#include "ui/missions/mission_run_view.h"
#include "ui/missions/mission_section_header.h"
#include "ui/missions/mission_state_line.h"

#include <QBoxLayout>

#include <algorithm>

namespace {

// The mission's own changes redraw at most this often.
constexpr qint64 refreshGapMs = 1000;
// The message cards reach this far beyond the column's text at each side.
constexpr int cardReach = int(ChatLineRow::sideInset);
// Where the text starts, split in two: the column's margin is this less cardReach, and insetted
// adds cardReach back. Views added without insetted begin cardReach further out, which gives the
// cards their overhang.
constexpr int columnSide = 14;

// `view` with the column's text inset at its sides.
QWidget* insetted(QWidget* view)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(cardReach, 0, cardReach, 0);
    layout->addWidget(view);
    return box;
}

bool isLive(const MissionFace& mission)
{
    const MissionFace::Status::Kind kind = mission.status().kind;
    return kind == MissionFace::Status::Kind::preparing || kind == MissionFace::Status::Kind::running;
}

// Works on its own copy, as the state is changed by handing it a whole new set. A failed remove
// means the key was absent, so it is put in: {a, b} flipped by b gives {a}, and flipped by b again
// gives {a, b}.
template <class Set, class Key>
Set flipped(Set set, const Key& key)
{
    if (!set.remove(key))
        set.insert(key);
    return set;
}

}

MissionColumn::MissionColumn(Setup setup, QWidget* parent)
    : QWidget(parent)
    , m_mission(setup.mission)
    , m_state(setup.state)
    , m_session(setup.session)
    , m_clock(setup.clock)
    , m_timeLabel(std::move(setup.timeLabel))
    , m_planReview(setup.planReview)
    , m_log(new MissionWholeLog(setup.mission, setup.storedLog, this))
    , m_stateLine(new MissionStateLine)
    , m_latest(new MissionLogRows)
    , m_queued(new MissionQueuedRows(setup.mission))
    , m_changes(new MissionChanges(setup.mission, setup.state, setup.clock))
    , m_historyHeader(new MissionSectionHeader(QStringLiteral("history")))
    , m_runsColumn(new QVBoxLayout)
{
    if (!m_timeLabel)
        m_timeLabel = [](const QDateTime&) { return QString(); };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(columnSide - cardReach, 24, columnSide - cardReach, 32);
    column->setSpacing(0);
    if (setup.upper)
        column->addWidget(insetted(setup.upper));
    column->addSpacing(26);
    column->addWidget(insetted(m_stateLine));
    column->addSpacing(Spacing::snug);
    m_latest->setObjectName(QStringLiteral("latestReply"));
    column->addWidget(m_latest);
    if (m_planReview) {
        auto* plan = insetted(m_planReview);
        plan->layout()->setContentsMargins(cardReach, 6, cardReach, 6);
        column->addWidget(plan);
    }
    column->addWidget(m_queued);
    column->addSpacing(28);
    column->addWidget(insetted(m_changes));
    column->addSpacing(28);
    column->addWidget(insetted(m_historyHeader));
    column->addSpacing(Spacing::roomy);
    m_runsColumn->setSpacing(0);
    m_runsColumn->setContentsMargins(0, 0, 0, 0);
    auto* history = new QWidget;
    history->setObjectName(QStringLiteral("history"));
    history->setAccessibleName(QStringLiteral("History"));
    ListRowMarks::markList(history);
    history->setLayout(m_runsColumn);
    column->addWidget(history);
    column->addStretch(1);

    // The speaker's words capture the column rather than the agent's name, so the name is read
    // from the mission at the time a row asks for it.
    const MissionLogRows::Words words{m_timeLabel, [this](const std::optional<QString>& who) {
                                          return MissionColumnWords::speaker(
                                              who, m_mission.agent().name, m_mission.agent().id);
                                      }};
    m_latest->setWords(words);
    connect(m_latest, &MissionLogRows::replyFoldToggled, this, &MissionColumn::toggleReply);

    connect(&m_mission.changes(), &ChangeCoalescer::changed, this, &MissionColumn::scheduleRefresh);
    // The person's own clicks show at once.
    for (auto changed : {&MissionPageState::openedStepsChanged, &MissionPageState::foldedMessagesChanged,
             &MissionPageState::openRunsChanged, &MissionPageState::notesChanged})
        connect(&m_state, changed, this, &MissionColumn::refresh);
    connect(&m_session, &Session::meChanged, this, &MissionColumn::refresh);
    connect(m_log, &MissionWholeLog::read, this, &MissionColumn::refresh);
    // Has to come after all of the set-up above, since it fills the sections and puts run views
    // into the history's layout.
    refresh();
}

QString MissionColumn::login() const
{
    const std::optional<GHUser>& me = m_session.me();
    return me ? me->login : QString();
}

// Many changes in a row share one pending redraw. With the last redraw 300 ms ago the wait is 700
// ms; with none yet, or one more than a second old, it is 0.
void MissionColumn::scheduleRefresh()
{
    if (m_refreshDue)
        return;
    m_refreshDue = true;
    const qint64 since = m_lastRefresh.isValid() ? m_lastRefresh.msecsTo(m_clock.now()) : refreshGapMs;
    // A redraw in between (a click) makes this one needless.
    const quint64 after = m_refreshes;
    // The flag alone would not do: after a click has redrawn, a newer change can set it again
    // while this older call is still waiting. The count then differs, so the older call does
    // nothing and the newer one keeps its full gap.
    m_clock.callAfter(std::max<qint64>(0, refreshGapMs - since), this, [this, after] {
        if (m_refreshDue && m_refreshes == after)
            refresh();
    });
}

// Clears the pending mark and moves the count first, which disarms a scheduled call still waiting.
// Everything after that is read anew from the mission, the log and the page's state, so it can be
// called at any time, also from a click inside one of the run views.
void MissionColumn::refresh()
{
    m_refreshDue = false;
    ++m_refreshes;
    m_lastRefresh = m_clock.now();
    const bool live = isLive(m_mission);
    const QString me = login();
    m_stateLine->refresh(m_mission);

    const QList<MissionLine>& log = m_log->lines();
    const QList<MissionLog::Row> rows = m_fold.rows(log, live, m_state.openedSteps());
    // Searched from the end, so the newest row that says something wins. With none, the id stays
    // empty and the reply's view is hidden.
    const auto latest = std::find_if(rows.rbegin(), rows.rend(),
        [](const MissionLog::Row& row) { return std::holds_alternative<MissionLog::Said>(row); });
    const QString latestId = latest == rows.rend() ? QString() : MissionLog::rowId(*latest);
    m_latest->setRows(
        latest == rows.rend() ? QList<MissionLog::Row>{} : QList<MissionLog::Row>{*latest}, m_state.foldedMessages());
    m_latest->setVisible(!latestId.isEmpty());

    // The inset box around the card is hidden, not just the card, so that its padding of 6 above
    // and below goes too.
    if (m_planReview)
        m_planReview->parentWidget()->setVisible(m_mission.planReady() && m_mission.plan().has_value());
    m_queued->refresh(me);
    m_changes->refresh(me);

    // With no line in the log yet, the history's beginning is dated by the mission's start.
    const QDateTime firstAt = log.isEmpty() ? m_mission.startedAt() : log.first().at;
    const QList<MissionRun> runs = MissionRun::split(rows, m_mission.prompt(), firstAt);
    m_historyHeader->setDetail(MissionColumnWords::runCount(runs.size()));
    const MissionLogRows::Words words{m_timeLabel, [this](const std::optional<QString>& who) {
                                          return MissionColumnWords::speaker(
                                              who, m_mission.agent().name, m_mission.agent().id);
                                      }};
    QList<MissionRunView*> shown;
    QHash<QString, MissionRunView*> byId;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const MissionRun& run = runs[i];
        // Taking the view out of the old table leaves there, after the loop, just the runs that
        // are gone.
        MissionRunView* view = m_runsById.take(run.id);
        if (!view) {
            view = new MissionRunView(words);
            view->setObjectName(QStringLiteral("run-") + run.id);
            ListRowMarks::markRow(view);
            const QString id = run.id;
            connect(view, &MissionRunView::toggled, this, [this, id] { toggleRun(id); });
            connect(view, &MissionRunView::groupToggled, this, &MissionColumn::toggleGroup);
            connect(view, &MissionRunView::replyFoldToggled, this, &MissionColumn::toggleReply);
        }
        // The set holds the runs that differ from their default, which is open for the last run of
        // a live mission and folded for others. The live last run, not in the set, gives false !=
        // true and is open; a click adds its id, and true != true folds it. Once the mission is no
        // longer live the default turns round, so an untouched last run folds.
        const bool open = m_state.openRuns().contains(run.id) != (live && i == runs.size() - 1);
        view->setRun(run, {me, m_timeLabel(run.at), open, latestId, m_state.foldedMessages()});
        // The places before i are already settled, so a view that stands elsewhere, or a new one
        // with index -1, is put at i and pushes the rest down. A view already in place is not
        // moved.
        if (m_runsColumn->indexOf(view) != i) {
            m_runsColumn->removeWidget(view);
            m_runsColumn->insertWidget(int(i), view);
        }
        shown.append(view);
        byId.insert(run.id, view);
    }
    // The redraw may have been started by a click in one of these views, so they are deleted
    // later, from the event loop. Until then they are out of the layout, hidden and without a
    // name, so a search by object name does not find a run that has gone.
    for (MissionRunView* gone : std::as_const(m_runsById)) {
        m_runsColumn->removeWidget(gone);
        gone->setObjectName(QString());
        gone->hide();
        gone->deleteLater();
    }
    m_runs = shown;
    m_runsById = byId;
}

QList<MissionRunView*> MissionColumn::runViews() const { return m_runs; }

void MissionColumn::toggleRun(const QString& id) { m_state.setOpenRuns(flipped(m_state.openRuns(), id)); }

// Folds the log with the same opened set as refresh, so the groups match those on show, and finds
// the clicked one by the id of its first line. If no group begins with that line any more, nothing
// changes.
void MissionColumn::toggleGroup(QUuid firstLine)
{
    // A group opens with every one of its lines and closes with none left.
    const QList<MissionLog::Row> rows = m_fold.rows(m_log->lines(), isLive(m_mission), m_state.openedSteps());
    for (const MissionLog::Row& row : rows) {
        const auto* steps = std::get_if<MissionLog::Steps>(&row);
        if (!steps || steps->lines.first().id != firstLine)
            continue;
        QSet<QUuid> opened = m_state.openedSteps();
        for (const MissionLine& line : steps->lines) {
            if (steps->open)
                opened.remove(line.id);
            else
                opened.insert(line.id);
        }
        // Set once for the whole group rather than line by line, so the state is not told of a
        // half-opened group.
        m_state.setOpenedSteps(opened);
        return;
    }
}

void MissionColumn::toggleReply(const QString& rowId)
{
    m_state.setFoldedMessages(flipped(m_state.foldedMessages(), rowId));
}
