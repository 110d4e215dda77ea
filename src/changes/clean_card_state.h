#pragma once

#include "workingcopy/working_copy.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Cancellation;
class Opener;
class Overlays;
class Session;
class TaskSlot;

// What the card of a clean clone shows and does: git's own sentences for the
// branch against its upstream, the newest commits of HEAD with those only on
// this machine marked, the branch's next step (pull, publish or push) and the
// count of commits the default branch lacks, for the review offer.
//
// The two facts read from git (commits, unmerged) load in a task of the
// state's own, again only when HEAD or the ahead count changes; a new load
// cancels the one running, and destroying the state ends it. Everything else
// is read from the working copy when asked. The step's failures become
// toasts. GUI thread; the copy and the services outlive the state.
class CleanCardState final : public QObject {
    Q_OBJECT
public:
    static constexpr int commitsShown = 5;

    // The branch's next step.
    struct Step {
        enum class Kind { pull, publish, push };
        Kind kind;
        QString label;
        friend bool operator==(const Step&, const Step&) = default;
    };

    // A review of what the default branch lacks, while one can start: the
    // agent's display name and what starts it.
    struct ReviewOffer {
        QString agent;
        std::function<void()> start;
    };

    CleanCardState(WorkingCopy& copy, Overlays& overlays, Session& session, Opener& opener, QObject* parent = nullptr);
    ~CleanCardState() override;

    WorkingCopy& copy() const { return m_copy; }

    // The newest commits of HEAD, newest first; empty until the first load.
    const QList<WorkingCopy::Commit>& commits() const { return m_commits; }
    // Commits of HEAD that origin's default branch lacks; 0 until loaded.
    int unmerged() const { return m_unmerged; }
    // Whether the load since the last change of HEAD or ahead has ended.
    bool loadedFacts() const { return m_loadedFacts; }

    // Row `row` of commits() exists only here: the branch is ahead of its
    // upstream by more than `row`, or has no upstream.
    bool unpushed(int row) const;
    QString statusLine() const { return statusLine(m_copy.status()); }
    std::optional<Step> step() const { return step(m_copy.status()); }

    // "review 2 commits" while an offer is set and the default branch lacks
    // commits of HEAD; none otherwise.
    std::optional<QString> reviewLabel() const;
    // "Have <agent> review what isn't on <default branch> yet"
    QString reviewTip() const;
    const std::optional<ReviewOffer>& reviewOffer() const { return m_review; }
    // Set by whoever can start reviews; none hides the offer.
    void setReviewOffer(std::optional<ReviewOffer> offer);
    void startReview();

    // Runs the next step in a task nobody awaits, which goes on when the
    // state goes away: git's refusal or failure becomes a toast, and a
    // successful publish or push looks the branch's pull request up again.
    // Nothing while there is no step.
    void runStep();
    // Shows a pushed commit in the Code section; an unpushed row does nothing.
    void openCommit(int row);

    // git's sentence for the branch against its upstream.
    static QString statusLine(const GitStatus& status);
    static std::optional<Step> step(const GitStatus& status);
    // "1 commit", "3 commits".
    static QString countPhrase(int count);
    // Changes exactly when the commit facts may have changed.
    static QString loadKey(const GitStatus& status);
    static QString shortSha(const QString& sha) { return sha.left(7); }
    // `path` with the home folder written "~".
    static QString shownPath(QString path);

Q_SIGNALS:
    // commits, unmerged or the review offer changed.
    void factsChanged();

private:
    void reloadWhenKeyChanges();
    QCoro::Task<> load(Cancellation cancelled);
    QCoro::Task<> attempt(Step step);

    WorkingCopy& m_copy;
    Overlays& m_overlays;
    Session& m_session;
    Opener& m_opener;
    std::unique_ptr<TaskSlot> m_load;
    std::optional<QString> m_key;
    QList<WorkingCopy::Commit> m_commits;
    int m_unmerged = 0;
    bool m_loadedFacts = false;
    std::optional<ReviewOffer> m_review;
};
