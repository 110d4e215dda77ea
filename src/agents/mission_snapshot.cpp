/*
 * Turns a live mission into its stored record in two steps. Mission::snapshot() copies the fields
 * and leaves the dates and log lines unformatted; MissionSnapshot::record() then formats the dates
 * and converts the newest log lines, reading nothing but the snapshot itself.
 */
#include "agents/mission_snapshot.h"

#include "agents/mission.h"
#include "github/iso_date.h"

MissionRecord MissionSnapshot::record() const
{
    MissionRecord r = fields;
    r.startedAt = IsoDate::format(startedAt);
    if (endedAt)
        r.endedAt = IsoDate::format(*endedAt);
    // Index of the oldest line kept: 1000 lines with a limit of 400 give 600, while 50 lines give
    // a negative difference, which becomes 0 so that the whole log is kept.
    const qsizetype first = std::max<qsizetype>(0, log.size() - MissionRecord::logLimit);
    r.log.reserve(log.size() - first);
    for (qsizetype i = first; i < log.size(); ++i)
        r.log.append(MissionRecord::LogLine::of(log[i]));
    return r;
}

MissionRecord Mission::record() const { return snapshot().record(); }

MissionSnapshot Mission::snapshot() const
{
    MissionSnapshot s;
    MissionRecord& r = s.fields;
    r.id = m_id.toString(QUuid::WithoutBraces).toUpper();
    r.prompt = m_prompt;
    r.agent = m_agent.id;
    r.repo = m_repo.fullName;
    r.slug = m_slug;
    r.branch = m_branch;
    r.status = m_status.word();
    if (m_status.is(Status::Kind::failed))
        r.failure = m_status.message;
    s.startedAt = m_startedAt;
    s.endedAt = m_endedAt;
    r.checkout = m_checkout;
    r.worktree = m_worktree;
    r.prURL = m_prURL;
    s.log = m_log;
    if (m_target) {
        r.targetBranch = m_target->branch;
        r.targetPR = m_target->pr;
        r.targetURL = m_target->url;
        r.targetHeadRepo = m_target->headRepo;
    }
    r.issue = m_issue;
    r.followUps = m_followUps;
    r.sessionID = m_sessionID;
    r.sessionAgent = m_sessionAgent;
    r.untrusted = m_untrusted;
    r.cost = m_cost;
    r.reportedCost = m_reportedCost;
    r.model = m_model;
    r.plan = m_plan;
    r.planning = m_planning;
    // A false idle or code-session flag and an empty list stay unset, so the record leaves their
    // keys out.
    if (m_idle)
        r.idle = true;
    if (!m_sentComments.isEmpty())
        r.sentComments = m_sentComments;
    if (!m_posted.isEmpty())
        r.posted = m_posted;
    if (m_codeSession)
        r.codeSession = true;
    return s;
}
