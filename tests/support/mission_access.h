/*
 * Wraps a mission and passes values straight to its setters, and opens two of its members to
 * direct writing. A test builds the wrapper from a mission, or from a pointer to one, and then
 * sets up the state it needs one value at a time. Nothing here checks that the values fit
 * together, so a test that wants a finished mission, for example, has to set the status and the
 * end time itself.
 */
#pragma once

#include "agents/mission.h"

// Sets a mission's state directly, for tests whose state the engine's verbs
// would reach only through a whole agent run. Mission's friend.
struct MissionAccess {
    // A reference, not a copy: the mission must outlive this object, and changes show at once to
    // everyone who holds the mission.
    Mission& mission;

    // A non-const Mission picks this constructor, as the template's const reference is a worse
    // match. The template dereferences its argument at once, so a pointer must not be null.
    explicit MissionAccess(Mission& m)
        : mission(m)
    {
    }
    // Through a raw or owning pointer.
    template <class Pointer>
    explicit MissionAccess(const Pointer& m)
        : mission(*m)
    {
    }

    // The setters can be const because they change the mission behind the reference, not this
    // object. That lets a const or temporary MissionAccess be used for a single call.
    void setAgent(const Agent& agent) const { mission.setAgent(agent); }
    void setModel(const std::optional<QString>& model) const { mission.setModel(model); }
    void setFollowUps(const QStringList& followUps) const { mission.setFollowUps(followUps); }
    void setSessionID(const std::optional<QString>& sessionID) const { mission.setSessionID(sessionID); }
    void setSessionAgent(const std::optional<QString>& agentId) const { mission.setSessionAgent(agentId); }
    void setUncommitted(bool uncommitted) const { mission.setUncommitted(uncommitted); }
    void setUntrusted(const std::optional<QString>& untrusted) const { mission.setUntrusted(untrusted); }
    void setCost(double cost) const { mission.setCost(cost); }
    void setStatus(const Mission::Status& status) const { mission.setStatus(status); }
    void setStartedAt(const QDateTime& at) const { mission.setStartedAt(at); }
    void setEndedAt(const std::optional<QDateTime>& at) const { mission.setEndedAt(at); }
    void setLog(const QList<Mission::Line>& log) const { mission.setLog(log); }
    void setDiff(const QList<DiffLine>& diff) const { mission.setDiff(diff); }
    void setChangedFiles(const QStringList& files) const { mission.setChangedFiles(files); }
    void setDiffProblem(const std::optional<QString>& problem) const { mission.setDiffProblem(problem); }
    void setCheckout(const std::optional<QString>& path) const { mission.setCheckout(path); }
    void setWorktree(const std::optional<QString>& path) const { mission.setWorktree(path); }
    void setPrURL(const std::optional<QString>& url) const { mission.setPrURL(url); }
    void setBusy(bool busy) const { mission.setBusy(busy); }
    void setProcess(QProcess* process) const { mission.setProcess(process); }
    void setCancelled(bool cancelled) const { mission.setCancelled(cancelled); }
    void setPlanning(bool planning) const { mission.setPlanning(planning); }
    void setPlan(const std::optional<QString>& plan) const { mission.setPlan(plan); }
    void setQueued(const QStringList& queued) const { mission.setQueued(queued); }
    void setIdle(bool idle) const { mission.setIdle(idle); }
    void setSentComments(const QStringList& keys) const { mission.setSentComments(keys); }
    void setCodeSession(bool codeSession) const { mission.setCodeSession(codeSession); }
    void setPosted(const QStringList& keys) const { mission.setPosted(keys); }
    void setSendQueueOnStop(bool send) const { mission.setSendQueueOnStop(send); }
    void setHeldHits(const QList<SecretScan::Hit>& hits) const { mission.setHeldHits(hits); }

    // Hands out the member itself, so a test can read or change parts of it in place; no setter of
    // Mission runs on such a write. The same goes for reportedCost().
    Mission::Run& run() const { return mission.m_run; }
    double& reportedCost() const { return mission.m_reportedCost; }
};
