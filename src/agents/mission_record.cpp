/*
 * Turns a saved mission into JSON and back, and builds a live mission from the saved form. Reading
 * is all or nothing: a required key that is missing, a value of the wrong kind or a bad log line
 * refuses the record, while an absent optional key is accepted. Writing leaves out optionals that
 * hold nothing, so they read back as absent. Restoring takes a record already read, constructs the
 * mission from its options, then fills in session, costs, dates and worktree, and sets log and
 * status last. A mission saved in a state other than a finished one comes back as stopped, with
 * the reason added to its log.
 */
#include "agents/mission_record.h"

#include "agents/costs_from_log.h"
#include "agents/mission.h"
#include "model/model_clock.h"
#include "process/run_ledger.h"
#include "github/iso_date.h"

#include <QFileInfo>
#include <QJsonArray>

namespace {

// Strict readers: a missing key or null is "absent"; a value of another kind
// fails the whole record.
struct Reader {
    // Held by reference, so the JSON object must outlive the reader.
    const QJsonObject& object;
    // Goes to false at the first bad value and is not set back, so a caller can read many keys in
    // a row and test it once at the end. Until then the values read may be mere placeholders.
    bool ok = true;

    QJsonValue at(const char* key) const { return object.value(QLatin1String(key)); }
    static bool absent(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

    std::optional<QString> optionalText(const char* key)
    {
        const QJsonValue v = at(key);
        if (absent(v))
            return std::nullopt;
        if (!v.isString()) {
            ok = false;
            return std::nullopt;
        }
        return v.toString();
    }
    // A required key: missing or null counts as a failure here, while an empty string passes.
    QString text(const char* key)
    {
        auto v = optionalText(key);
        if (!v)
            ok = false;
        return v.value_or(QString());
    }
    QString date(const char* key)
    {
        const QString t = text(key);
        // Only checks that the text parses; the text itself is returned, so a date is written back
        // just as it was read.
        if (ok && !IsoDate::parse(t))
            ok = false;
        return t;
    }
    std::optional<QString> optionalDate(const char* key)
    {
        auto t = optionalText(key);
        if (t && !IsoDate::parse(*t))
            ok = false;
        return t;
    }
    std::optional<qint64> optionalInteger(const char* key)
    {
        const QJsonValue v = at(key);
        if (absent(v))
            return std::nullopt;
        // toInteger gives back this default when the number isn't whole, so 12 reads as 12 while
        // 12.5 yields the marker and fails the record. The smallest qint64 itself is refused along
        // with it.
        const qint64 invalid = std::numeric_limits<qint64>::min();
        const qint64 n = v.isDouble() ? v.toInteger(invalid) : invalid;
        if (n == invalid) {
            ok = false;
            return std::nullopt;
        }
        return n;
    }
    std::optional<double> optionalNumber(const char* key)
    {
        const QJsonValue v = at(key);
        if (absent(v))
            return std::nullopt;
        if (!v.isDouble()) {
            ok = false;
            return std::nullopt;
        }
        return v.toDouble();
    }
    std::optional<bool> optionalFlag(const char* key)
    {
        const QJsonValue v = at(key);
        if (absent(v))
            return std::nullopt;
        if (!v.isBool()) {
            ok = false;
            return std::nullopt;
        }
        return v.toBool();
    }
    // An empty array gives an empty list, which is not the same as absent. One element that isn't
    // a string fails the record; elements are not skipped.
    std::optional<QStringList> optionalTexts(const char* key)
    {
        const QJsonValue v = at(key);
        if (absent(v))
            return std::nullopt;
        if (!v.isArray()) {
            ok = false;
            return std::nullopt;
        }
        QStringList list;
        for (const QJsonValue& e : v.toArray()) {
            if (!e.isString()) {
                ok = false;
                return std::nullopt;
            }
            list.append(e.toString());
        }
        return list;
    }
};

QJsonArray toArray(const QStringList& list) { return QJsonArray::fromStringList(list); }

}

std::optional<MissionRecord::LogLine> MissionRecord::LogLine::fromJson(const QJsonObject& object)
{
    Reader r{object};
    LogLine line;
    line.at = r.date("at");
    line.text = r.text("text");
    line.kind = r.text("kind");
    line.plain = r.optionalText("plain");
    if (!r.ok)
        return std::nullopt;
    return line;
}

QJsonObject MissionRecord::LogLine::toJson() const
{
    QJsonObject o{{QStringLiteral("at"), at}, {QStringLiteral("text"), text}, {QStringLiteral("kind"), kind}};
    if (plain)
        o.insert(QStringLiteral("plain"), *plain);
    return o;
}

MissionRecord::LogLine MissionRecord::LogLine::of(const MissionLine& line)
{
    return {IsoDate::format(line.at), line.text, MissionLine::word(line.kind), line.plain};
}

// The record stores no id for a line, so each call makes a new one: ids don't survive a save and
// restore.
MissionLine MissionRecord::LogLine::line() const
{
    return {
        QUuid::createUuid(), IsoDate::parse(at).value_or(QDateTime()), text, MissionLine::kindFromWord(kind), plain};
}

std::optional<MissionRecord> MissionRecord::fromJson(const QJsonObject& object)
{
    Reader r{object};
    MissionRecord m;
    m.id = r.text("id");
    // QUuid is null for text that isn't a UUID, and restore builds the mission's id from this
    // text. When the key itself was missing, the reader has already noted the failure.
    if (r.ok && QUuid(m.id).isNull())
        return std::nullopt;
    m.prompt = r.text("prompt");
    m.agent = r.text("agent");
    m.repo = r.text("repo");
    m.slug = r.text("slug");
    m.branch = r.text("branch");
    // Any word is accepted here; restore decides what an unfamiliar one means.
    m.status = r.text("status");
    m.failure = r.optionalText("failure");
    m.startedAt = r.date("startedAt");
    m.endedAt = r.optionalDate("endedAt");
    m.checkout = r.optionalText("checkout");
    m.worktree = r.optionalText("worktree");
    m.prURL = r.optionalText("prURL");

    // The log is required and read without the reader, so a missing or null one is refused at
    // once. An empty array is fine.
    const QJsonValue log = object.value(QLatin1String("log"));
    if (!log.isArray())
        return std::nullopt;
    for (const QJsonValue& element : log.toArray()) {
        const std::optional<LogLine> line = element.isObject() ? LogLine::fromJson(element.toObject()) : std::nullopt;
        if (!line)
            return std::nullopt;
        m.log.append(*line);
    }

    // From here on every key may be absent, but one present with the wrong kind still fails the
    // record.
    m.targetBranch = r.optionalText("targetBranch");
    m.targetPR = r.optionalInteger("targetPR");
    m.targetURL = r.optionalText("targetURL");
    m.targetHeadRepo = r.optionalText("targetHeadRepo");
    m.issue = r.optionalInteger("issue");
    m.followUps = r.optionalTexts("followUps");
    m.sessionID = r.optionalText("sessionID");
    m.sessionAgent = r.optionalText("sessionAgent");
    m.untrusted = r.optionalText("untrusted");
    m.cost = r.optionalNumber("cost");
    m.reportedCost = r.optionalNumber("reportedCost");
    m.model = r.optionalText("model");
    m.plan = r.optionalText("plan");
    m.planning = r.optionalFlag("planning");
    m.idle = r.optionalFlag("idle");
    m.sentComments = r.optionalTexts("sentComments");
    m.posted = r.optionalTexts("posted");
    m.codeSession = r.optionalFlag("codeSession");
    if (!r.ok)
        return std::nullopt;
    return m;
}

QJsonObject MissionRecord::toJson() const
{
    QJsonObject o;
    // Takes optionals whose value converts to a QJsonValue directly; the string lists don't, so
    // they go through toArray below. The keys have to match those fromJson reads.
    const auto put = [&o](const char* key, const auto& optional) {
        if (optional)
            o.insert(QLatin1String(key), QJsonValue(*optional));
    };
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("prompt"), prompt);
    o.insert(QStringLiteral("agent"), agent);
    o.insert(QStringLiteral("repo"), repo);
    o.insert(QStringLiteral("slug"), slug);
    o.insert(QStringLiteral("branch"), branch);
    o.insert(QStringLiteral("status"), status);
    put("failure", failure);
    o.insert(QStringLiteral("startedAt"), startedAt);
    put("endedAt", endedAt);
    put("checkout", checkout);
    put("worktree", worktree);
    put("prURL", prURL);
    QJsonArray lines;
    for (const LogLine& line : log)
        lines.append(line.toJson());
    o.insert(QStringLiteral("log"), lines);
    put("targetBranch", targetBranch);
    put("targetPR", targetPR);
    put("targetURL", targetURL);
    put("targetHeadRepo", targetHeadRepo);
    put("issue", issue);
    if (followUps)
        o.insert(QStringLiteral("followUps"), toArray(*followUps));
    put("sessionID", sessionID);
    put("sessionAgent", sessionAgent);
    put("untrusted", untrusted);
    put("cost", cost);
    put("reportedCost", reportedCost);
    put("model", model);
    put("plan", plan);
    put("planning", planning);
    put("idle", idle);
    if (sentComments)
        o.insert(QStringLiteral("sentComments"), toArray(*sentComments));
    if (posted)
        o.insert(QStringLiteral("posted"), toArray(*posted));
    put("codeSession", codeSession);
    return o;
}

// The agent and repository come from the caller; the record's own texts for them are not looked at
// here.
Mission* Mission::restore(
    const MissionRecord& record, const Agent& agent, const GHRepo& repo, QObject* parent, ModelClock* clock)
{
    // A target needs branch, number and URL together; with one of them absent the mission has no
    // target. The head repository may be absent.
    std::optional<MissionTarget> target;
    if (record.targetBranch && record.targetPR && record.targetURL)
        target = MissionTarget{*record.targetBranch, *record.targetPR, *record.targetURL, record.targetHeadRepo};

    auto* m = new Mission(QUuid(record.id),
        Options{.prompt = record.prompt,
            .agent = agent,
            .model = record.model,
            .repo = repo,
            .issue = record.issue,
            .slug = record.slug,
            .branch = record.branch,
            .target = target,
            .untrusted = record.untrusted,
            .planning = record.planning.value_or(false),
            .clock = clock},
        parent);
    m->m_sessionID = record.sessionID; // a restored session keeps its reported cost
    m->m_sessionAgent = record.sessionAgent;
    m->m_plan = record.plan;
    m->m_idle = record.idle.value_or(false);
    m->m_codeSession = record.codeSession.value_or(false);
    m->m_followUps = record.followUps.value_or(QStringList());
    m->m_sentComments = record.sentComments.value_or(QStringList());
    m->m_posted = record.posted.value_or(QStringList());

    QStringList texts;
    for (const auto& line : record.log)
        texts.append(line.text);
    // Three cases. With a reported cost saved, both figures are taken as they stand: cost 0.40 and
    // reported 0.10 stay so. Without one, the log texts are tried. If they yield nothing, cost
    // stays 0.40 and reported starts at 0.
    if (record.reportedCost) {
        m->m_reportedCost = *record.reportedCost;
        m->m_cost = record.cost.value_or(0);
    } else if (const auto recovered = costsFromLog(texts, record.cost.value_or(0))) {
        m->m_cost = recovered->first;
        m->m_reportedCost = recovered->second;
    } else {
        m->m_cost = record.cost.value_or(0);
        m->m_reportedCost = 0;
    }

    // The clock's current time stands in for a date that can't be parsed.
    const auto parsedDate = [m](const QString& text) { return IsoDate::parse(text).value_or(m->m_clock.now()); };
    m->setStartedAt(parsedDate(record.startedAt));
    if (record.endedAt)
        m->setEndedAt(parsedDate(*record.endedAt));
    m->setCheckout(record.checkout);
    m->setPrURL(record.prURL);
    // A folder deleted since the save is not taken over; the push and pull request steps return
    // early when the mission has no worktree.
    if (record.worktree && QFileInfo::exists(*record.worktree))
        m->m_worktree = record.worktree;

    QList<Line> log;
    log.reserve(record.log.size() + 1);
    for (const auto& line : record.log)
        log.append(line.line());

    // Stays as it is for "stopped". A "failed" record without a reason gets the word "failed" as
    // its reason. Any word outside the four known ones, such as one for a run in progress, counts
    // as interrupted.
    Status status = Status::of(Status::Kind::stopped);
    if (record.status == u"done")
        status = Status::of(Status::Kind::done);
    else if (record.status == u"failed")
        status = Status::failed(record.failure.value_or(QStringLiteral("failed")));
    else if (record.status == u"published")
        status = Status::of(Status::Kind::published);
    else if (record.status != u"stopped") {
        // Read once, so the end date and the added log lines carry the same time. An end date from
        // the record is kept.
        const QDateTime now = m->m_clock.now();
        if (!m->m_endedAt)
            m->setEndedAt(now);
        log.append(Line{QUuid::createUuid(), now, QStringLiteral("stopped: Quillmore was closed while it ran"),
            Line::Kind::error, std::nullopt});
        // Asks with the record's path, not m_worktree, so the answer doesn't depend on the folder
        // still existing.
        if (record.worktree && RunLedger::endedAtStart(*record.worktree))
            log.append(
                Line{QUuid::createUuid(), now, QStringLiteral("what its agent left running was ended at this start"),
                    Line::Kind::error, std::nullopt});
    }
    m->setLog(log);
    m->setStatus(status);
    return m;
}
