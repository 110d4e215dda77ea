/*
 * Turns the status page's JSON into short English phrases. Decoding is strict: the helpers throw
 * on a member of the wrong type and `decodeStatusSummary` catches it, so a summary is taken whole
 * or not at all. `troublesOf` then matches the components against the `watched` and `grades`
 * tables, and its ordered list feeds the sentence, the signature and the Actions note. Incidents
 * take a separate path: one open incident is picked, and its text and link are read from it.
 * Rewording a table entry also changes the signatures, so a stored dismissal would stop matching.
 */
#include "maker/status_summary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>

namespace {

// `name` is compared exactly, case included, with the component's name on the page; `part` is the
// wording shown and stored in the signature.
struct Watched {
    const char* name;
    const char* part;
};

// The status page's components this application depends on, in display order.
constexpr std::array<Watched, 5> watched{{{"Git Operations", "Git"}, {"API Requests", "the API"},
    {"Pull Requests", "pull requests"}, {"Issues", "issues"}, {"Actions", "Actions"}}};

// A component whose status matches no entry counts as free of trouble.
struct Grade {
    const char* status;
    const char* how;
};

// Worst first.
constexpr std::array<Grade, 3> grades{
    {{"major_outage", "down"}, {"partial_outage", "partly down"}, {"degraded_performance", "slow"}}};

// Decoding fails by throwing this; it never leaves the file.
struct Unreadable { };

// A missing member reads as undefined, which is not a string, so missing, null and wrongly typed
// values fail alike.
QString requiredText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        throw Unreadable{};
    return value.toString();
}

std::optional<QString> optionalText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw Unreadable{};
    return value.toString();
}

QJsonObject objectOf(const QJsonValue& value)
{
    if (!value.isObject())
        throw Unreadable{};
    return value.toObject();
}

// With `required` set, this either returns an array or throws, so such a caller can dereference
// the result without a test.
std::optional<QJsonArray> arrayOf(const QJsonObject& object, const char* key, bool required)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!required && (value.isUndefined() || value.isNull()))
        return std::nullopt;
    if (!value.isArray())
        throw Unreadable{};
    return value.toArray();
}

QList<StatusSummary::Component> componentsOf(const QJsonArray& array)
{
    QList<StatusSummary::Component> components;
    for (const QJsonValue& element : array) {
        const QJsonObject object = objectOf(element);
        components.append({requiredText(object, "name"), requiredText(object, "status")});
    }
    return components;
}

StatusSummary::Incident incidentOf(const QJsonObject& object)
{
    // Filled by position, so the order must follow the members of `Incident`; swapping two texts
    // would still compile.
    StatusSummary::Incident incident{requiredText(object, "name"), requiredText(object, "status"),
        optionalText(object, "shortlink"), optionalText(object, "updated_at"), std::nullopt, std::nullopt};
    if (const std::optional<QJsonArray> updates = arrayOf(object, "incident_updates", false)) {
        // An update without a body keeps its place as an empty entry, otherwise an older update
        // would move up and pass for the newest.
        QList<std::optional<QString>> bodies;
        for (const QJsonValue& update : *updates)
            bodies.append(optionalText(objectOf(update), "body"));
        incident.updates = bodies;
    }
    if (const std::optional<QJsonArray> touched = arrayOf(object, "components", false))
        incident.components = componentsOf(*touched);
    return incident;
}

// A status other than these two, even an unfamiliar one, counts as open.
bool isOpen(const StatusSummary::Incident& incident)
{
    return incident.status != QLatin1String("resolved") && incident.status != QLatin1String("postmortem");
}

// How many distinct watched parts the incident touches.
qsizetype watchedCount(const StatusSummary::Incident& incident)
{
    qsizetype count = 0;
    for (const Watched& part : watched) {
        const QLatin1String name(part.name);
        const QList<StatusSummary::Component> touched = incident.components.value_or(QList<StatusSummary::Component>{});
        // Counts a watched part once however often it is listed: Actions twice, Issues once and an
        // unwatched component give 2.
        if (std::any_of(touched.begin(), touched.end(), [&](const auto& c) { return c.name == name; }))
            ++count;
    }
    return count;
}

// True when `candidate` beats `pick`. On equal counts the times are compared as text, which
// matches their order in time as long as they share one format and offset. A missing time counts
// as empty and loses to a present one; a full tie is false.
bool outranks(const StatusSummary::Incident& pick, const StatusSummary::Incident& candidate)
{
    const qsizetype picked = watchedCount(pick);
    const qsizetype other = watchedCount(candidate);
    if (other != picked)
        return other > picked;
    return pick.updatedAt.value_or(QString()) < candidate.updatedAt.value_or(QString());
}

// "Git is down", "pull requests and issues are slow"; none when no part is `how`.
std::optional<QString> phrase(const QList<StatusTrouble>& trouble, const QString& how)
{
    QStringList parts;
    for (const StatusTrouble& entry : trouble) {
        if (entry.how == how)
            parts.append(entry.part);
    }
    if (parts.isEmpty())
        return std::nullopt;
    if (parts.size() == 1) {
        const QString& part = parts.first();
        // A final "s" marks a plural, except in the name Actions: "issues are slow", but "Actions
        // is down".
        const bool plural = part.endsWith(QLatin1Char('s')) && part != QLatin1String("Actions");
        return part + (plural ? QStringLiteral(" are ") : QStringLiteral(" is ")) + how;
    }
    // At least two parts remain here; three read as "Git, the API and issues are down".
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last + QStringLiteral(" are ") + how;
}

}

std::optional<StatusSummary> decodeStatusSummary(const QByteArray& body)
{
    // Text that is not JSON gives a null document, which fails the object test below.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    try {
        StatusSummary summary;
        summary.components = componentsOf(*arrayOf(document.object(), "components", true));
        for (const QJsonValue& incident : *arrayOf(document.object(), "incidents", true))
            summary.incidents.append(incidentOf(objectOf(incident)));
        return summary;
    } catch (const Unreadable&) {
        return std::nullopt;
    }
}

QList<StatusTrouble> troublesOf(const StatusSummary& summary)
{
    // `grade` and `position` are indexes into `grades` and `watched`, so smaller means worse and
    // earlier in display order.
    struct Noted {
        qsizetype grade;
        qsizetype position;
        StatusTrouble trouble;
    };
    QList<Noted> noted;
    for (qsizetype position = 0; position < qsizetype(watched.size()); ++position) {
        const QLatin1String name(watched[position].name);
        const auto found = std::find_if(summary.components.begin(), summary.components.end(),
            [&](const StatusSummary::Component& c) { return c.name == name; });
        // A watched component the page does not list is passed over, as if it were fine.
        if (found == summary.components.end())
            continue;
        for (qsizetype grade = 0; grade < qsizetype(grades.size()); ++grade) {
            if (found->status == QLatin1String(grades[grade].status))
                noted.append({grade, position,
                    {QString::fromLatin1(watched[position].part), QString::fromLatin1(grades[grade].how)}});
        }
    }
    // With Git slow (2, 0) and issues down (0, 3), issues come first.
    std::stable_sort(noted.begin(), noted.end(), [](const Noted& a, const Noted& b) {
        return a.grade != b.grade ? a.grade < b.grade : a.position < b.position;
    });
    QList<StatusTrouble> trouble;
    for (const Noted& entry : noted)
        trouble.append(entry.trouble);
    return trouble;
}

std::optional<StatusSummary::Incident> featuredIncident(const StatusSummary& summary)
{
    std::optional<StatusSummary::Incident> pick;
    for (const StatusSummary::Incident& incident : summary.incidents) {
        // A later incident must strictly outrank the pick, so the first listed wins a tie.
        if (isOpen(incident) && (!pick || outranks(*pick, incident)))
            pick = incident;
    }
    return pick;
}

QString incidentText(const StatusSummary::Incident& incident)
{
    // If the newest update has no body, the name stands alone; an older body is not used instead.
    if (incident.updates && !incident.updates->isEmpty() && incident.updates->first())
        return incident.name + QStringLiteral("\n\n") + *incident.updates->first();
    return incident.name;
}

std::optional<QUrl> incidentLink(const StatusSummary::Incident& incident)
{
    if (!incident.shortlink)
        return std::nullopt;
    const QUrl url(*incident.shortlink, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Without a link from here, `GitHubStatus::apply` falls back to the page's home.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return std::nullopt;
    return url;
}

std::optional<QString> troubleSentence(const QList<StatusTrouble>& trouble)
{
    QStringList phrases;
    // Going by grade gives one phrase for each: Git down with the API and issues slow becomes "Git
    // is down; the API and issues are slow".
    for (const Grade& grade : grades) {
        if (const std::optional<QString> words = phrase(trouble, QString::fromLatin1(grade.how)))
            phrases.append(*words);
    }
    if (phrases.isEmpty())
        return std::nullopt;
    QString joined = phrases.join(QStringLiteral("; "));
    // The list is not empty, so index 0 exists; only the first phrase gets a capital.
    joined[0] = joined[0].toUpper();
    return QStringLiteral("GitHub is having trouble: ") + joined
        + QStringLiteral(". Things here may be late or missing until it's fixed.");
}

// Depends on the list's order, which `troublesOf` fixes, so equal troubles give equal texts. A
// part going from slow to down changes the text, and a dismissed banner shows again.
QString troubleSignature(const QList<StatusTrouble>& trouble)
{
    QStringList entries;
    for (const StatusTrouble& entry : trouble)
        entries.append(entry.part + QLatin1Char('=') + entry.how);
    return entries.join(QLatin1Char(','));
}

std::optional<QString> actionsNoteOf(const QList<StatusTrouble>& trouble)
{
    const auto actions = std::find_if(trouble.begin(), trouble.end(),
        [](const StatusTrouble& entry) { return entry.part == QLatin1String("Actions"); });
    if (actions == trouble.end())
        return std::nullopt;
    // Both "down" and "partly down" are reported as an outage.
    return actions->how == QLatin1String("slow") ? QStringLiteral("GitHub Actions is running slow right now")
                                                 : QStringLiteral("GitHub Actions is having an outage right now");
}
