#pragma once

#include "changes/changes_tab.h"
#include "core/change_coalescer.h"
#include "workingcopy/working_copy.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class ChangesAsk;
class Overlays;
class SelfReview;
class ShellRun;
struct Agent;

// What the Changes screen shows of one clone beside its git state: the pane,
// the commit message an agent suggested, the agent's review, the questions
// asked and the commands typed. It lives as long as its WorkingCopy (which
// must outlive it) and outlives the screen's views, which draw from its one
// coalesced change; the clone's own changes come out there too.
//
// GUI thread only.
class ChangesScreenState final : public QObject {
    Q_OBJECT
public:
    // A commit message an agent suggested.
    using Draft = WorkingCopy::Draft;
    // An answer the person asked for replaces what they typed; a message
    // proposed on the side (a review's) only fills a box holding nothing typed.
    enum class DraftFill { overTyped, untypedOnly };

    // One flag per part the views draw; the first ones are the clone's.
    enum class Change : ChangeCoalescer::Flags {
        status = 1u << 0,
        loaded = 1u << 1,
        inProgress = 1u << 2,
        stashes = 1u << 3,
        busy = 1u << 4,
        pull = 1u << 5,
        tick = 1u << 6,
        tab = 1u << 7,
        review = 1u << 8,
        asks = 1u << 9,
        shells = 1u << 10,
        commitDraft = 1u << 11,
        commitBox = 1u << 12,
    };
    Q_DECLARE_FLAGS(Changes, Change)

    explicit ChangesScreenState(WorkingCopy& copy, QObject* parent = nullptr);
    ~ChangesScreenState() override;

    WorkingCopy& copy() const { return m_copy; }

    // Every change of the state and of its clone within one turn of the
    // event loop, as one `changed(flags)` after it: what views listen to.
    ChangeCoalescer& changes() { return m_changes; }

    // The pane the Changes screen shows for this clone.
    ChangesTab tab() const { return m_tab; }
    void setTab(ChangesTab tab);

    // The agent's review of the clone's changes, or none; owned here.
    SelfReview* review() const;
    // Replaces the review (ending the old one's agent) with a new one by
    // `agent`, shows the review tab and starts it. Returns at once. While the
    // review's fix runs it refuses, shows the review tab and returns why.
    std::optional<QString> startReview(const Agent& agent);
    // Ends the review and its agent, drops it and shows the file tab.
    void stopReview();

    // --- questions and typed commands: only ever appended, owned here
    const QList<ChangesAsk*>& asks() const { return m_asks; }
    // Takes `ask` in; the commit message its answer brings is posted as a
    // draft filling the box as `fill` says: only a question asking for a
    // message may replace what the person typed.
    void appendAsk(ChangesAsk* ask, DraftFill fill = DraftFill::untypedOnly);
    // Starts a question about the clone's changes (ChangesAsk::start) and
    // appends it; none when no agent can answer.
    ChangesAsk* ask(const QString& question, const std::optional<QString>& file, const std::optional<Agent>& agent,
        Overlays& overlays, DraftFill fill = DraftFill::untypedOnly);
    const QList<ShellRun*>& shells() const { return m_shells; }
    // Runs a typed command in the clone, in the person's login shell, and
    // appends it to shells().
    void runCommand(const QString& command);

    // --- the suggested commit message
    const std::optional<Draft>& commitDraft() const { return m_commitDraft; }
    // Whether the posted draft may replace a message the person typed.
    DraftFill commitDraftFill() const { return m_commitDraftFill; }
    int commitDraftTick() const { return m_commitDraftTick; }
    void setCommitDraft(const QString& summary, const QString& body, DraftFill fill = DraftFill::overTyped);
    // The posted draft, once per post.
    std::optional<Draft> takeCommitDraft();

    // --- what the commit box holds, told by the box: for the lines that say
    // a message is in it (Change::commitBox when that may have turned), and
    // for a box made again over this state to start from
    struct BoxText {
        QString summary;
        QString details;
        bool typed = false; // the person's own words, not a draft's
    };
    const BoxText& boxText() const { return m_box; }
    void setBoxText(const BoxText& box);
    // Whether the box holds the message `summary` and `body`, blanks aside.
    bool boxHolds(const QString& summary, const QString& body) const;

Q_SIGNALS:
    void reviewChanged();
    // A draft was posted; the commit box takes it (each post once).
    void commitDraftPosted();

private:
    void note(Change change) { m_changes.note(change); }
    void forward(void (WorkingCopy::*signal)(), Change change);

    WorkingCopy& m_copy;
    ChangeCoalescer m_changes;
    ChangesTab m_tab = ChangesTab::file;
    QPointer<SelfReview> m_review; // a child of this object
    QList<ChangesAsk*> m_asks;
    QList<ShellRun*> m_shells;
    std::optional<Draft> m_commitDraft;
    DraftFill m_commitDraftFill = DraftFill::overTyped;
    int m_commitDraftTick = 0;
    int m_commitDraftTaken = 0;
    BoxText m_box;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ChangesScreenState::Changes)
