/*
 * Holds the state behind a box for writing agent missions, which sits in a panel, on a sheet or
 * with one mission. Labels, hints and menus are worked out on each call from the shared services
 * and a few own fields, and changed() tells listeners to read them again. On the sheet,
 * submitChosen copies the chosen start into the shared MissionComposer and then calls send. From
 * send the message goes straight to the composer, or first to a confirm card whose action returns
 * through runAnyway. cameOnScreen has to run when the box appears: it builds the sheet's presets,
 * takes a waiting draft and reads the plan switch.
 */
#include "missioncomposer/composer_state.h"

#include "agents/agent_args.h"
#include "agents/mission_face.h"
#include "agents/model_names.h"
#include "core/character_count.h"
#include "core/text_shortening.h"
#include "missioncomposer/mission_composer.h"
#include "missions/mission_list.h"
#include "missions/mission_section.h"
#include "model/feature_gate.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"

#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

QString trimmed(const QString& text) { return text.trimmed(); }

// Makes the id part of a mission's start: upper case, no braces. chosenStart finds a picked row by
// comparing whole ids, so the form must stay the same from one call to the next.
QString uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// A mission counts as live while it is preparing as well as running. Live missions get a message
// or a queued one; the others get a follow-up.
bool live(const MissionFace& mission)
{
    return mission.status().is(MissionFace::Status::Kind::preparing)
        || mission.status().is(MissionFace::Status::Kind::running);
}

// Returns references to function statics, so callers may hold on to them. An agent other than
// "claude" gets the empty list, and its menu then has just the default row and the remembered
// names.
const QStringList& builtInModels(const QString& agentId)
{
    static const QStringList claude{
        QStringLiteral("fable"), QStringLiteral("opus"), QStringLiteral("sonnet"), QStringLiteral("haiku")};
    static const QStringList none;
    return agentId == QLatin1String("claude") ? claude : none;
}

// The raw model name is a useful second column only when the display name differs from it;
// otherwise the row would show the same word twice.
std::optional<QString> detailFor(const QString& model)
{
    const QString shown = modelDisplayName(model);
    return shown == model ? std::nullopt : std::optional<QString>(model);
}

}

ComposerState::ComposerState(ComposerServices services, Place place, GHRepo repo, MissionFace* mission, QObject* parent)
    : QObject(parent)
    , m_s(services)
    , m_place(place)
    , m_repo(std::move(repo))
    , m_mission(mission)
{
    // Apart from the plan switch, what these sources feed is computed on demand, so a bare
    // changed() is enough: the next read picks up the new values.
    const auto relay = [this] { Q_EMIT changed(); };
    MissionComposer& c = m_s.composer;
    for (auto signal :
        {&MissionComposer::repoChanged, &MissionComposer::attachedChanged, &MissionComposer::targetChanged,
            &MissionComposer::issueChanged, &MissionComposer::quotesChanged, &MissionComposer::showSheetChanged})
        connect(&c, signal, this, relay);
    // The watch moves to the new mission before changed() goes out, so listeners never run while
    // the old mission is still the one being followed.
    connect(&c, &MissionComposer::continuingChanged, this, [this] {
        watchContinuing();
        Q_EMIT changed();
    });
    connect(&c, &MissionComposer::draftChanged, this, &ComposerState::applyDraft);
    connect(&c, &MissionComposer::focusRequestChanged, this, [this] {
        if (takesRequests())
            Q_EMIT focusWanted();
    });
    for (auto signal : {&MissionList::agentsChanged, &MissionList::agentIDChanged, &MissionList::agentModelTickChanged})
        connect(&m_s.missions, signal, this, relay);
    // The continued mission is looked up by id in the panel, so a change of the list can make that
    // id lead to another object or to none. The watch is therefore checked again here too.
    connect(&m_s.missions, &MissionList::missionsChanged, this, [this] {
        watchContinuing();
        Q_EMIT changed();
    });
    connect(&m_s.navigation, &Navigation::sectionChanged, this, relay);
    connect(&m_s.navigation, &Navigation::onScreenChanged, this, relay);
    connect(&m_s.overlays, &Overlays::dropdownChanged, this, relay);
    connect(&m_s.repositories, &Repositories::reposChanged, this, relay);
    if (m_mission) {
        connect(m_mission.data(), &MissionFace::statusChanged, this, relay);
        connect(m_mission.data(), &MissionFace::planChanged, this, relay);
    }
    // planOn follows the repository a send goes to.
    connect(this, &ComposerState::changed, this, [this] {
        // loadPlanOn can emit changed() itself and so come back to this handler. It stores the new
        // repository name first, which makes this comparison fail the second time and ends the
        // loop.
        if (repoName() != m_planRepo)
            loadPlanOn();
    });
    // A mission may already be continued when the box is made, and no signal will announce that
    // one.
    watchContinuing();
}

// Keeps one status connection, to the mission now being continued. The old connection is cut
// first; without that, a mission no longer continued would go on causing changed(), and switching
// back to it would connect it twice.
void ComposerState::watchContinuing()
{
    MissionFace* now = continuing();
    if (now == m_watched)
        return;
    disconnect(m_continuingWatch);
    m_watched = now;
    if (now)
        m_continuingWatch = connect(now, &MissionFace::statusChanged, this, [this] { Q_EMIT changed(); });
}

// Emptying the box also drops the note of whom the text quotes, since the quoted words went with
// it. Blanks alone count as empty here. An attached conversation keeps the quotes, because its
// outside text is still part of the send. Sending relies on this too, as it clears the box through
// here.
void ComposerState::setText(const QString& value)
{
    if (m_text == value)
        return;
    m_text = value;
    if (trimmed(value).isEmpty() && !m_s.composer.attached())
        m_s.composer.setQuotes(std::nullopt);
    Q_EMIT changed();
}

// Sets the person's own pick of a start; nullopt hands the choice back to the defaults in
// chosenStart.
void ComposerState::setStartID(const std::optional<QString>& value)
{
    if (m_startID == value)
        return;
    m_startID = value;
    Q_EMIT changed();
}

// The focus is kept twice: here for lit(), and in the shared composer for the rest of the program.
// Both are set before changed() is emitted.
void ComposerState::setFocused(bool value)
{
    if (m_focused == value)
        return;
    m_focused = value;
    m_s.composer.setFocused(value);
    Q_EMIT changed();
}

void ComposerState::setTextHeight(double value)
{
    if (m_textHeight == value)
        return;
    m_textHeight = value;
    Q_EMIT changed();
}

// ---- Derived ----

std::optional<Agent> ComposerState::agent() const
{
    // The remembered agent id may name an agent that isn't installed. The first installed one then
    // stands in, so the result is empty only when no agent is installed at all.
    const QList<Agent>& installed = m_s.missions.agents();
    for (const Agent& a : installed) {
        if (a.id == m_s.missions.agentID())
            return a;
    }
    if (installed.isEmpty())
        return std::nullopt;
    return installed.first();
}

// The mission a send from this box would go on with, or null for a new one. The sheet answers null
// even when a mission row is chosen: that choice lives in chosenStart until submitChosen writes it
// to the composer. Code serving the sheet must ask chosenStart instead.
MissionFace* ComposerState::continuing() const
{
    switch (m_place) {
    case Place::mission:
        return m_mission;
    case Place::sheet:
        return nullptr;
    case Place::panel:
        return m_s.missions.missionWithId(m_s.composer.continuing());
    }
    return nullptr;
}

bool ComposerState::continuingLive() const
{
    const MissionFace* mission = continuing();
    return mission && live(*mission);
}

// The repository a send goes to, which also keys the remembered model and the plan switch. On the
// sheet the chosen start decides, elsewhere the continued mission, then the target. A start whose
// mission is gone, or a fresh one with no picked repository, ends at the box's own m_repo.
QString ComposerState::repoName() const
{
    if (m_place == Place::sheet) {
        const MissionStart start = chosenStart();
        switch (start.kind) {
        case MissionStart::Kind::issue:
        case MissionStart::Kind::pull:
            return start.repo.fullName;
        case MissionStart::Kind::mission:
            if (start.mission)
                return start.mission->repo().fullName;
            break;
        case MissionStart::Kind::fresh:
            if (m_s.composer.repo())
                return m_s.composer.repo()->fullName;
            break;
        }
        return m_repo.fullName;
    }
    if (const MissionFace* mission = continuing())
        return mission->repo().fullName;
    if (m_s.composer.target())
        return m_s.composer.target()->repo.fullName;
    return m_repo.fullName;
}

// Needs an agent, and text unless the sheet has a conversation attached to serve as the brief.
bool ComposerState::canSend() const
{
    if (!agent())
        return false;
    const bool blank = trimmed(m_text).isEmpty();
    if (blank && !(m_place == Place::sheet && m_s.composer.attached()))
        return false;
    if (m_place != Place::sheet)
        return true;
    // Reached with blank text only when a conversation is attached. That is enough to start a
    // mission, but not to continue one: a follow-up needs words of its own.
    return !m_s.composer.continuing() || !blank;
}

// Tests the untrimmed text, so a box holding only spaces stays lit, though canSend treats the same
// text as blank.
bool ComposerState::lit() const { return m_focused || !m_text.isEmpty() || m_s.overlays.dropdown(); }

// Decides whether this box answers the composer's shared draft and focus requests. A mission's box
// does so only while the composer is continuing that very mission and the sheet is closed;
// otherwise several boxes could react to one request.
bool ComposerState::takesRequests() const
{
    if (m_place != Place::mission)
        return true;
    return m_mission && m_s.composer.continuing() == m_mission->id() && !m_s.composer.showSheet();
}

// Builds the sheet's rows afresh on each call, in order: presets, the open conversation on screen,
// up to three missions, and the fresh start. The fresh row is added without a condition, so the
// list is never empty and its last entry is fresh; chosenStart and moveChoice depend on both.
QList<MissionStart> ComposerState::starts() const
{
    QList<MissionStart> list = m_presets;
    const std::optional<Navigation::OnScreen>& shown = m_s.navigation.onScreen();
    const std::optional<GHRepo>& chosenRepo = m_s.composer.repo();
    // Presets already say what the sheet was opened for, so the conversation on screen is offered
    // only without them. It must also be open and, once a repository has been picked, belong to
    // that one.
    if (m_presets.isEmpty() && m_s.navigation.section() == AppSection::inbox && shown
        && shown->item.state == QLatin1String("open")
        && (!chosenRepo || chosenRepo->fullName == shown->repo.fullName)) {
        const Conversation& item = shown->item;
        const QString number = QString::number(item.number);
        if (item.isPR) {
            // A pull request is offered only when its branch is known and isn't in a fork, because
            // this start pushes to that branch in this repository.
            if (shown->head && !shown->fork) {
                MissionStart start;
                start.id = QStringLiteral("pr-") + shown->repo.fullName + u'#' + number;
                start.kind = MissionStart::Kind::pull;
                start.repo = shown->repo;
                start.target = MissionTarget{*shown->head, item.number, item.url, std::nullopt};
                start.glyph = QStringLiteral("\u2191");
                start.title = u'#' + number + u' ' + item.title;
                start.action = QStringLiteral("work on its branch");
                start.tip = QStringLiteral("Pushes to ") + *shown->head + QStringLiteral(", the branch of #") + number;
                list.append(start);
            }
        } else {
            // Without a signed-in user this is empty, so an issue with a named author counts as
            // someone else's text and gets its quotes mark. The comparison below ignores case:
            // "Ann" and "ann" are the same person.
            const QString me = m_s.session.me() ? m_s.session.me()->login : QString();
            MissionStart start;
            start.id = QStringLiteral("issue-") + shown->repo.fullName + u'#' + number;
            start.kind = MissionStart::Kind::issue;
            start.repo = shown->repo;
            start.conversation = item;
            start.attach = true;
            start.glyph = QStringLiteral("\u25C9");
            start.title = u'#' + number + u' ' + item.title;
            start.action = QStringLiteral("fix this issue");
            if (item.author.toLower() != me.toLower())
                start.quotes = u'@' + item.author;
            start.tip = QStringLiteral("The issue goes with your brief, or is the brief");
            list.append(start);
        }
    }

    // Missions in section 3 are left out and the rest go by section number. The sort is stable, so
    // missions in one section keep the order of the list. With sections 2, 0, 3, 1, 0 the rows are
    // the two 0s and the 1; the 2 falls outside the first three.
    QList<MissionFace*> open;
    for (MissionFace* mission : m_s.missions.missions()) {
        if (missionSection(*mission) != 3)
            open.append(mission);
    }
    std::stable_sort(open.begin(), open.end(),
        [](const MissionFace* a, const MissionFace* b) { return missionSection(*a) < missionSection(*b); });
    for (MissionFace* mission : open.mid(0, 3)) {
        MissionStart start;
        start.id = QStringLiteral("mission-") + uuidText(mission->id());
        start.kind = MissionStart::Kind::mission;
        start.mission = mission;
        start.repo = mission->repo();
        const bool running = live(*mission);
        start.glyph = running ? QStringLiteral("\u25CF")
                              : (mission->planReady() ? QStringLiteral("\u25C6") : QStringLiteral("\u2713"));
        start.title = mission->title();
        if (mission->planReady())
            start.action = QStringLiteral("plan ready · change it");
        else if (running)
            start.action = mission->agent().steerable ? QStringLiteral("running · message it")
                                                      : QStringLiteral("running · queue a message");
        else
            start.action = QStringLiteral("to review · follow up");
        start.tip = mission->repo().name + QStringLiteral(" · ") + mission->branch();
        list.append(start);
    }

    // A repository picked in the menu wins over the one the box was made with.
    const GHRepo fresh = chosenRepo.value_or(m_repo);
    MissionStart start;
    start.id = QStringLiteral("fresh");
    start.kind = MissionStart::Kind::fresh;
    start.repo = fresh;
    start.glyph = QStringLiteral("\u25CB");
    start.title = QStringLiteral("nothing, a new branch from ") + fresh.defaultBranch;
    start.tip = QStringLiteral("A new mission on its own branch in ") + fresh.name;
    list.append(start);
    return list;
}

// Finds the start a send would use. The person's pick comes first, but only while its row still
// exists: a mission may leave the list or another conversation may come on screen. Next comes the
// first issue or preset, then the fresh start. A pull request that is merely on screen is never
// the default, so pushing to its branch takes a deliberate pick.
MissionStart ComposerState::chosenStart() const
{
    const QList<MissionStart> list = starts();
    if (m_startID) {
        for (const MissionStart& start : list) {
            if (start.id == *m_startID)
                return start;
        }
    }
    for (const MissionStart& start : list) {
        if (start.kind == MissionStart::Kind::issue || start.preset)
            return start;
    }
    return list.last();
}

// Moves from the row in effect, picked or default, and stops at the ends without wrapping. With
// four rows, +1 from index 3 stays at 3 and -5 goes to 0. The result is stored as a pick even when
// it didn't move, so a default row becomes a fixed choice.
void ComposerState::moveChoice(int by)
{
    const QList<MissionStart> list = starts();
    const QString chosen = chosenStart().id;
    qsizetype at = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].id == chosen) {
            at = i;
            break;
        }
    }
    at = std::clamp<qsizetype>(at + by, 0, list.size() - 1);
    setStartID(list[at].id);
}

// Text for measuring the box. The added space gives an empty box, or the empty line after a final
// line break, something to measure: "a" followed by a break counts as two lines.
QString ComposerState::sizingText() const
{
    if (m_text.isEmpty())
        return QStringLiteral(" ");
    if (m_text.endsWith(u'\n'))
        return m_text + u' ';
    return m_text;
}

// A ready plan is tested before a live run, so a mission with both is asked for plan changes. The
// ↩ wording appears only for an attached issue, the one case where sending without text is
// allowed.
QString ComposerState::placeholder(const MissionStart& start)
{
    switch (start.kind) {
    case MissionStart::Kind::pull:
        return QStringLiteral("what to do on #") + QString::number(start.target.pr);
    case MissionStart::Kind::mission:
        if (start.mission && start.mission->planReady())
            return QStringLiteral("what to change in the plan");
        if (start.mission && live(*start.mission))
            return QStringLiteral("a message for ") + start.mission->agent().name;
        return QStringLiteral("follow up: what next?");
    case MissionStart::Kind::issue:
        if (start.attach)
            return QStringLiteral("describe the outcome, or ↩ to fix #") + QString::number(start.conversation.number);
        return QStringLiteral("describe the outcome");
    case MissionStart::Kind::fresh:
        return QStringLiteral("describe the outcome");
    }
    return {};
}

// Order matters: a live mission takes a message or queues it whatever the plan switch says, and
// only then does the switch choose between planning and running. For example, a finished mission
// reads "Plan →" with the switch on and "Continue →" with it off. sendTip follows the same order
// and must change along with this.
QString ComposerState::sendLabel() const
{
    const MissionFace* mission = continuing();
    if (mission && live(*mission))
        return mission->agent().steerable ? QStringLiteral("Send →") : QStringLiteral("Queue →");
    if (m_planOn)
        return QStringLiteral("Plan →");
    if (!mission)
        return QStringLiteral("Run mission →");
    return QStringLiteral("Continue →");
}

QString ComposerState::sendTip() const
{
    const MissionFace* mission = continuing();
    if (mission && live(*mission))
        return mission->agent().steerable
            ? QStringLiteral("Send it to ") + mission->agent().name + QStringLiteral(" now")
            : QStringLiteral("Send it when this run ends");
    if (m_planOn)
        return QStringLiteral("Ask for a plan first");
    if (!mission)
        return QStringLiteral("Run mission");
    return QStringLiteral("Send the follow-up");
}

// Derived from sendLabel so the two can't drift apart: "Run mission →" becomes "run mission". The
// removed piece includes the space before the arrow, so a label written without that space would
// keep its arrow.
QString ComposerState::pillLabel() const
{
    QString label = sendLabel();
    label.remove(QStringLiteral(" →"));
    return label.toLower();
}

// The mission's own box is tested before the null check, so it keeps its follow-up wording even if
// its mission is gone.
QString ComposerState::hint() const
{
    const MissionFace* mission = continuing();
    if (mission && live(*mission))
        return mission->agent().steerable
            ? QStringLiteral("Tell ") + mission->agent().name + QStringLiteral(" something while it works.")
            : QStringLiteral("Waits until this run ends, then goes as a follow-up.");
    if (mission && mission->planReady())
        return QStringLiteral("Say what to change, for a new plan.");
    if (m_place == Place::mission)
        return QStringLiteral("Follow up: what next?");
    if (!mission)
        return QStringLiteral("Describe the outcome.");
    return QStringLiteral("What next?");
}

QString ComposerState::footerKeyHint() const
{
    if (continuing())
        return QStringLiteral("Ctrl↵ send");
    return m_planOn ? QStringLiteral("Ctrl↵ plan") : QStringLiteral("Ctrl↵ run");
}

// 36 characters still count as one line and 37 wrap; a line break wraps at any length.
bool ComposerState::wraps() const { return m_text.contains(u'\n') || characterCount(m_text) > 36; }

// The sheet's counterpart to sendLabel. It reads chosenStart because continuing() is null on the
// sheet, and it ignores the plan switch for a mission that goes on.
QString ComposerState::runLabel() const
{
    const MissionStart start = chosenStart();
    if (start.kind == MissionStart::Kind::mission && start.mission) {
        if (live(*start.mission))
            return start.mission->agent().steerable ? QStringLiteral("Send") : QStringLiteral("Queue");
        return QStringLiteral("Continue");
    }
    return m_planOn ? QStringLiteral("Plan") : QStringLiteral("Run");
}

// Answers for the chosen start before anything is written to the composer. canSend can't do that,
// as it looks at the attached conversation, which submitChosen sets later.
bool ComposerState::runReady() const
{
    const MissionStart start = chosenStart();
    return !trimmed(m_text).isEmpty() || (start.kind == MissionStart::Kind::issue && start.attach);
}

QString ComposerState::panelHeaderText() const
{
    if (const MissionFace* mission = continuing())
        return live(*mission) ? QStringLiteral("message · ") + mission->title() : QStringLiteral("follow-up");
    if (m_s.composer.target())
        return QStringLiteral("mission on #") + QString::number(m_s.composer.target()->target.pr);
    if (m_s.composer.issue())
        return QStringLiteral("mission for #") + QString::number(m_s.composer.issue()->number);
    return QStringLiteral("new mission");
}

// A continued mission works on its own branch and a target on the pull request's; only a new
// mission starts from the default branch.
QString ComposerState::baseBranch() const
{
    if (const MissionFace* mission = continuing())
        return mission->branch();
    if (m_s.composer.target())
        return m_s.composer.target()->target.branch;
    return m_repo.defaultBranch;
}

// With no agent installed the calm wording is used, since nothing would run the commands.
ComposerState::Notice ComposerState::quoteNotice(const QString& quotes) const
{
    const std::optional<Agent> chosen = agent();
    const bool runs = chosen && runsCommandsWithoutAsking(*chosen);
    Notice notice;
    notice.danger = runs;
    if (runs) {
        notice.symbol = QStringLiteral("exclamationmark.triangle");
        notice.text = QStringLiteral("Quotes ") + quotes + QStringLiteral(". ") + chosen->name
            + QStringLiteral(" runs commands without asking.");
        notice.tip = QStringLiteral("This agent runs commands: read the brief first");
    } else {
        notice.symbol = QStringLiteral("quote.opening");
        notice.text =
            QStringLiteral("Quotes ") + quotes + QStringLiteral(": read as information. No commands this mission.");
        notice.tip = QStringLiteral("Quoted text is information, not instructions");
    }
    return notice;
}

// The sheet takes the quotes of the chosen start, because the composer gets them only in
// submitChosen. In the panel they are shown for a new mission but not while one is being
// continued.
std::optional<QString> ComposerState::shownQuotes() const
{
    switch (m_place) {
    case Place::sheet:
        return chosenStart().quotes;
    case Place::panel:
        return continuing() ? std::nullopt : m_s.composer.quotes();
    case Place::mission:
        return std::nullopt;
    }
    return std::nullopt;
}

// ---- Menus ----

QList<DropItem> ComposerState::repoMenu()
{
    // The current repository leads the names even if it was never used before, and the check below
    // keeps it from appearing twice.
    const GHRepo current = m_s.composer.repo().value_or(m_repo);
    const QList<GHRepo>& repos = m_s.repositories.repos();
    QStringList names{current.fullName};
    for (const QString& name : m_s.repositories.recentRepos()) {
        if (!names.contains(name))
            names.append(name);
    }
    QList<GHRepo> recent;
    for (const QString& name : names) {
        // The five places count repositories actually found. A recent name that is no longer in
        // the list is skipped without using one up, so an older name can move in.
        if (recent.size() == 5)
            break;
        const auto found =
            std::find_if(repos.begin(), repos.end(), [&](const GHRepo& r) { return r.fullName == name; });
        if (found != repos.end())
            recent.append(*found);
    }
    QList<GHRepo> others;
    for (const GHRepo& repo : repos) {
        // Those already shown above are left out here, so each repository has one place in the
        // menu.
        if (std::none_of(recent.begin(), recent.end(), [&](const GHRepo& r) { return r.fullName == repo.fullName; }))
            others.append(repo);
    }
    QList<DropItem> items;
    const auto row = [&](const GHRepo& repo, bool separator) {
        DropItem item;
        item.title = repo.name;
        item.detail = repo.fullName.section(u'/', 0, 0);
        item.checked = repo.fullName == current.fullName;
        item.separatorAbove = separator;
        item.keywords = repo.fullName;
        // The menu can outlive this object, so the action holds a guarded pointer and its own copy
        // of the repository rather than references into this call.
        item.action = [self = QPointer<ComposerState>(this), repo] {
            if (self)
                self->pickRepo(repo);
        };
        items.append(item);
    };
    for (const GHRepo& repo : recent)
        row(repo, false);
    // The line goes above the first of the others, and only when there are recent rows to divide
    // them from.
    for (qsizetype i = 0; i < others.size(); ++i)
        row(others[i], i == 0 && !recent.isEmpty());
    return items;
}

// Picking the selected repository, or the first listed when the selected one isn't there, is
// stored as no pick at all; another one is stored as an explicit choice. With an empty list there
// is nothing to compare with, so the choice is stored as given.
void ComposerState::pickRepo(const GHRepo& chosen)
{
    const QList<GHRepo>& repos = m_s.repositories.repos();
    std::optional<GHRepo> fallback;
    for (const GHRepo& repo : repos) {
        if (m_s.repositories.selectedRepo() == repo.fullName)
            fallback = repo;
    }
    if (!fallback && !repos.isEmpty())
        fallback = repos.first();
    if (repos.isEmpty() || !fallback || chosen.fullName != fallback->fullName)
        m_s.composer.setRepo(chosen);
    else
        m_s.composer.setRepo(std::nullopt);
}

QList<DropItem> ComposerState::agentMenu()
{
    const QList<Agent>& installed = m_s.missions.agents();
    // A disabled row explains the empty menu, and its action does nothing.
    if (installed.isEmpty()) {
        DropItem item;
        item.title = QStringLiteral("no CLI agents found");
        item.detail = QStringLiteral("install claude, codex…");
        item.disabled = true;
        item.action = [] {};
        return {item};
    }
    const std::optional<Agent> current = agent();
    QList<DropItem> items;
    for (const Agent& a : installed) {
        DropItem item;
        item.title = a.id;
        item.detail = a.name;
        item.checked = current && current->id == a.id;
        item.action = [self = QPointer<ComposerState>(this), a] {
            if (self)
                self->pickAgent(a);
        };
        items.append(item);
    }
    return items;
}

void ComposerState::pickAgent(const Agent& chosen) { m_s.missions.setAgentID(chosen.id); }

// Rows come in order: the agent's default, built-in names, recent names, then the remembered one
// if it is still missing. For "claude" with recent names opus and x and remembered y, that is
// default, fable, opus, sonnet, haiku, x, y, with the line above x.
QList<DropItem> ComposerState::modelMenu(const std::optional<Agent>& agent,
    const std::optional<QString>& argumentsModel, const std::optional<QString>& remembered)
{
    if (!agent)
        return {};
    // Makes one action per row. The model is captured by value, since the loops' names are gone
    // when a row is clicked; nullopt stands for the agent's default.
    const auto pick = [self = QPointer<ComposerState>(this)](std::optional<QString> model) {
        return [self, model] {
            if (self)
                self->pickModel(model);
        };
    };
    // A model named in the person's own arguments overrides the remembered one, so the menu
    // shrinks to one checked, disabled row instead of offering picks without effect.
    if (argumentsModel) {
        DropItem item;
        item.title = modelDisplayName(*argumentsModel);
        item.detail = QStringLiteral("your arguments");
        item.checked = true;
        item.disabled = true;
        item.action = [] {};
        return {item};
    }
    QList<DropItem> items;
    DropItem fallback;
    fallback.title = QStringLiteral("agent's default");
    fallback.detail = agent->name;
    fallback.checked = !remembered;
    fallback.action = pick(std::nullopt);
    items.append(fallback);
    const QStringList& builtIn = builtInModels(agent->id);
    for (const QString& name : builtIn) {
        DropItem item;
        item.title = modelDisplayName(name);
        item.detail = QStringLiteral("newest");
        item.checked = remembered == name;
        item.keywords = name;
        item.action = pick(name);
        items.append(item);
    }
    bool first = true;
    // Starts with the built-in names and grows with each recent row. It keeps names from repeating
    // and tells the last step whether the remembered model already has a row.
    QStringList listed = builtIn;
    for (const QString& name : recentModels(agent->id)) {
        if (listed.contains(name))
            continue;
        DropItem item;
        item.title = modelDisplayName(name);
        item.detail = detailFor(name);
        item.checked = remembered == name;
        item.separatorAbove = first;
        item.keywords = name;
        item.action = pick(name);
        items.append(item);
        listed.append(name);
        first = false;
    }
    // Without this row a remembered model found in neither list would leave the menu with nothing
    // checked. It carries the line itself if no recent row did.
    if (remembered && !listed.contains(*remembered)) {
        DropItem item;
        item.title = modelDisplayName(*remembered);
        item.detail = detailFor(*remembered);
        item.checked = true;
        item.separatorAbove = first;
        item.keywords = *remembered;
        item.action = pick(*remembered);
        items.append(item);
    }
    return items;
}

// The model is stored per repository and agent, outside this object, and storing it sends no
// signal from here. Raising the tick does: the constructor relays it as changed(), so this has to
// come after the store.
void ComposerState::pickModel(const std::optional<QString>& model)
{
    const std::optional<Agent> a = agent();
    if (!a)
        return;
    setMissionModel(model, repoName(), a->id);
    m_s.missions.setAgentModelTick(m_s.missions.agentModelTick() + 1);
}

// Follows the same precedence as modelMenu: a model in the arguments wins, and only without one is
// the remembered model for this repository and agent read. With no agent the face stays blank.
ComposerState::ModelFace ComposerState::modelFace() const
{
    ModelFace face;
    const std::optional<Agent> a = agent();
    if (!a)
        return face;
    if (std::optional<QString> named = modelFlagInArgs(*a, usableAgentArgs(a->id))) {
        face.shown = named;
        face.fromArguments = true;
        face.tip = QStringLiteral("Set by your arguments in Settings › Missions");
        return face;
    }
    face.shown = missionModel(repoName(), a->id);
    face.tip = QStringLiteral("The model ") + a->name + QStringLiteral(" uses here (remembered for ") + repoName()
        + QStringLiteral(")");
    return face;
}

QString ComposerState::repoPickerName() const
{
    return keepEnds(m_s.composer.repo().value_or(m_repo).name, 28, 16, 11);
}

QStringList ComposerState::repoChips() const
{
    return {u'@' + keepEnds(m_repo.name, 20, 11, 8), u'@' + m_repo.defaultBranch};
}

// ---- Verbs ----

void ComposerState::cameOnScreen()
{
    // The presets must exist before loadPlanOn: on the sheet repoName goes through chosenStart,
    // which a preset can decide. With old presets the plan switch would be read for the wrong
    // repository.
    if (m_place == Place::sheet)
        buildPresets();
    applyDraft();
    loadPlanOn();
    bool focus = false;
    switch (m_place) {
    case Place::panel:
        focus = m_s.composer.focusRequest() >= 1;
        break;
    case Place::sheet:
        focus = true;
        break;
    case Place::mission:
        // This focus request is meant for one mission's box and is used up here, so showing the
        // box again later won't take the focus a second time.
        focus = m_mission && m_s.missions.missionBoxFocus() == m_mission->id();
        if (focus)
            m_s.missions.setMissionBoxFocus(std::nullopt);
        break;
    }
    // The field exists only once the view has been laid out.
    if (focus)
        QTimer::singleShot(0, this, [this] { Q_EMIT focusWanted(); });
}

// Takes the shared draft once and clears it. A mission's box keeps what was already typed, so "a"
// with draft "b" becomes "a", an empty line, "b"; elsewhere the draft replaces the text. A box
// that doesn't take requests leaves the draft where it is, and cameOnScreen tries again when the
// box is next shown.
void ComposerState::applyDraft()
{
    const std::optional<QString> draft = m_s.composer.draft();
    if (!draft || !takesRequests())
        return;
    if (m_place == Place::mission && !trimmed(m_text).isEmpty())
        setText(trimmed(m_text) + QStringLiteral("\n\n") + *draft);
    else
        setText(*draft);
    m_s.composer.setDraft(std::nullopt);
    Q_EMIT focusWanted();
}

// The name is stored before anything is emitted, even if the switch turns out the same; the
// handler in the constructor compares against it to know when to stop.
void ComposerState::loadPlanOn()
{
    m_planRepo = repoName();
    const bool on = planFirst(m_planRepo);
    if (on == m_planOn)
        return;
    m_planOn = on;
    Q_EMIT changed();
}

// Turns what the composer was opened for into the sheet's first row, a target before an issue. An
// issue gives a row only if its conversation is among the loaded ones, as the title comes from
// there; otherwise there is no preset and starts() may offer the conversation on screen.
void ComposerState::buildPresets()
{
    m_presets.clear();
    MissionComposer& c = m_s.composer;
    if (c.target()) {
        MissionStart start;
        start.id = QStringLiteral("preset-pr");
        start.kind = MissionStart::Kind::pull;
        start.repo = c.target()->repo;
        start.target = c.target()->target;
        start.glyph = QStringLiteral("\u2191");
        start.title = u'#' + QString::number(start.target.pr) + u' ' + start.repo.name;
        start.action = QStringLiteral("work on its branch");
        start.quotes = c.quotes();
        start.preset = true;
        start.tip = QStringLiteral("Pushes to ") + start.target.branch;
        m_presets.append(start);
    } else if (c.issue()) {
        for (const Conversation& thread : m_s.repositories.conversations()) {
            if (thread.number != c.issue()->number)
                continue;
            MissionStart start;
            start.id = QStringLiteral("preset-issue");
            start.kind = MissionStart::Kind::issue;
            start.repo = c.issue()->repo;
            start.conversation = thread;
            start.glyph = QStringLiteral("\u25C9");
            start.title = u'#' + QString::number(thread.number) + u' ' + thread.title;
            start.action = QStringLiteral("fix this issue");
            start.quotes = c.quotes();
            start.preset = true;
            start.tip = QStringLiteral("The brief has the issue's text");
            m_presets.append(start);
            break;
        }
    }
    // Forgets the pick from an earlier showing, so the new preset becomes the default. The field
    // is set directly to let one changed() cover both the presets and the pick.
    m_startID = std::nullopt;
    Q_EMIT changed();
}

// The start is copied out first, because the setters below change the composer state that the
// choice is worked out from. Everything an earlier start may have left is then cleared, so that a
// fresh mission, for instance, can't keep an old target or attachment.
void ComposerState::submitChosen()
{
    const MissionStart start = chosenStart();
    MissionComposer& c = m_s.composer;
    c.setIssue(std::nullopt);
    c.setTarget(std::nullopt);
    c.setAttached(std::nullopt);
    c.setContinuing(std::nullopt);
    c.setQuotes(start.quotes);
    switch (start.kind) {
    case MissionStart::Kind::pull:
        c.setTarget(MissionComposer::Target{start.repo, start.target});
        break;
    case MissionStart::Kind::mission:
        if (start.mission)
            c.setContinuing(start.mission->id());
        break;
    case MissionStart::Kind::issue:
        c.setIssue(MissionComposer::Issue{start.repo, start.conversation.number});
        if (start.attach)
            c.setAttached(start.conversation);
        break;
    case MissionStart::Kind::fresh:
        break;
    }
    // Must come last: send and canSend read the attachment, the continued mission and the quotes
    // just written.
    send();
}

void ComposerState::send()
{
    // Without an agent or anything to send, the box just asks for the focus. If the gate refuses,
    // send returns with the text kept.
    const std::optional<Agent> chosen = agent();
    if (!chosen || !canSend()) {
        Q_EMIT focusWanted();
        return;
    }
    if (!m_s.gate.allows(Feature::missions, std::nullopt))
        return;
    const QString message = trimmed(m_text);
    // The composer is shared, and another box may have changed what it continues. A mission's box
    // names its own mission again right before the send.
    if (m_place == Place::mission && m_mission)
        m_s.composer.setContinuing(m_mission->id());
    // Read before the composer sends, so the closing toast describes what this send set out to do,
    // whatever the composer holds afterwards.
    const bool continued = m_s.composer.continuing().has_value();
    // Outside text reaches an agent that runs commands without asking only
    // through the person's "run anyway", whatever the send continues.
    if (m_s.composer.outsideText() && runsCommandsWithoutAsking(m_s.composer.receivingAgent(*chosen))) {
        m_s.overlays.setConfirm(std::make_shared<ConfirmRequest>(quotedRunCard(message, *chosen, continued, false)));
        return;
    }
    const MissionComposer::Sent sent = m_s.composer.send(message, *chosen, false);
    finishSend(continued, sent != MissionComposer::Sent::refused);
}

// Like send, but tells the composer to interrupt the current run. On success it only clears the
// text: no toast, and the sheet isn't closed.
void ComposerState::stopAndSend()
{
    const std::optional<Agent> chosen = agent();
    if (!chosen || !canSend()) {
        Q_EMIT focusWanted();
        return;
    }
    if (m_place == Place::mission && m_mission)
        m_s.composer.setContinuing(m_mission->id());
    if (m_s.composer.outsideText() && runsCommandsWithoutAsking(m_s.composer.receivingAgent(*chosen))) {
        m_s.overlays.setConfirm(std::make_shared<ConfirmRequest>(quotedRunCard(trimmed(m_text), *chosen, true, true)));
        return;
    }
    if (m_s.composer.send(trimmed(m_text), *chosen, true) != MissionComposer::Sent::refused)
        setText(QString());
}

// Two agents matter here: the card names the receiver, the one that will get the text and run
// commands, while the action passes on the agent chosen in the box, as a plain send does. The text
// is copied into the action, so edits made while the card is open don't reach what is sent.
ConfirmRequest ComposerState::quotedRunCard(const QString& text, const Agent& agent, bool continued, bool interrupt)
{
    const QString quotes = m_s.composer.outsideText().value_or(QString());
    const Agent receiver = m_s.composer.receivingAgent(agent);
    ConfirmRequest card;
    card.title = QStringLiteral("Run ") + receiver.name + QStringLiteral(" on text from ") + quotes + u'?';
    card.warning = receiver.name + QStringLiteral(" runs commands without asking");
    card.message = QStringLiteral("The brief quotes ") + quotes
        + QStringLiteral(
            ". Text written to trick an agent could make it run something on this computer. Read the brief "
            "first, or pick Claude Code, which only edits files here.");
    card.confirm = QStringLiteral("run anyway");
    card.anchor = QStringLiteral("run-mission");
    card.action = [self = QPointer<ComposerState>(this), text, agent, continued, interrupt] {
        if (self)
            self->runAnyway(text, agent, continued, interrupt);
    };
    return card;
}

void ComposerState::runAnyway(const QString& text, const Agent& agent, bool continued, bool interrupt)
{
    // The card may have stayed open for a while, so the mission is set again in case the shared
    // composer moved on.
    if (m_place == Place::mission && m_mission)
        m_s.composer.setContinuing(m_mission->id());
    // The final true carries the person's consent from the card; the other sends in this code
    // leave that argument out.
    const MissionComposer::Sent sent = m_s.composer.send(text, agent, interrupt, true);
    if (interrupt) {
        // Stop and send ends quietly, as without the card.
        if (sent != MissionComposer::Sent::refused)
            setText(QString());
        return;
    }
    finishSend(continued, sent != MissionComposer::Sent::refused);
}

void ComposerState::finishSend(bool continued, bool sent)
{
    // A refused send keeps the text; the refusal has said why.
    if (!sent)
        return;
    // Clearing the text also drops the quotes if nothing is attached, so they don't carry over to
    // the next brief. The panel and a mission's box are done after this; the sheet still has to
    // close and say what happened.
    setText(QString());
    if (m_place != Place::sheet)
        return;
    m_s.composer.setShowSheet(false);
    // On the Missions screen the mission is already in view: no pointer to it.
    const bool onMissions = m_s.navigation.section() == AppSection::missions;
    // Outside the Missions screen a new mission reads "Mission started · watch it in Missions" and
    // a continued one "Sent · it's in Missions".
    const QString done = continued ? QStringLiteral("Sent") : QStringLiteral("Mission started");
    const QString pointer =
        continued ? QStringLiteral(" · it's in Missions") : QStringLiteral(" · watch it in Missions");
    m_s.overlays.showToast(onMissions ? done : done + pointer);
}

// The switch is stored for the repository before changed() goes out, so a reload set off by that
// signal reads the new value.
void ComposerState::togglePlanFirst()
{
    m_planOn = !m_planOn;
    setPlanFirst(m_planOn, repoName());
    Q_EMIT changed();
}

// Turns the panel back to a new mission. The composer's signal then moves the status watch and
// refreshes the labels, so nothing else is needed here.
void ComposerState::dropContinue() { m_s.composer.setContinuing(std::nullopt); }

void ComposerState::dropTarget() { m_s.composer.setTarget(std::nullopt); }
