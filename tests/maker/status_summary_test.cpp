/*
 * Checks the way from the raw bytes of a status document to the words a reader sees.
 * decodeStatusSummary yields a summary or nothing; troublesOf picks out the watched components in
 * trouble, and troubleSentence, troubleSignature and actionsNoteOf turn that list into text. On
 * the other branch featuredIncident chooses one open incident, whose words and address come from
 * incidentText and incidentLink. The helpers build the JSON and run the first steps, so a case can
 * state just its components or incidents and the expected outcome.
 */
#include "maker/status_summary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace status_summary_test {

QJsonObject component(const char* name, const char* status) { return QJsonObject{{"name", name}, {"status", status}}; }

// The decoder wants both members, so incidents defaults to an empty array instead of being left
// out; a document without it is unreadable.
QByteArray summaryJson(const QJsonArray& components, const QJsonArray& incidents = {})
{
    return QJsonDocument(QJsonObject{{"components", components}, {"incidents", incidents}}).toJson();
}

QList<StatusTrouble> troubles(const QJsonArray& components)
{
    const std::optional<StatusSummary> summary = decodeStatusSummary(summaryJson(components));
    // A document that fails to decode becomes one "unreadable" trouble, which matches no expected
    // list. With an empty list here, the cases that expect no trouble would pass on a decoding
    // failure.
    return summary ? troublesOf(*summary) : QList<StatusTrouble>{{QStringLiteral("unreadable"), QString()}};
}

TEST(StatusSummary, WatchedComponentsInTroubleMakeTheBannersSentence)
{
    struct Case {
        const char* name;
        QJsonArray components;
        QList<StatusTrouble> trouble;
        // The words between the banner's fixed opening and closing; nullopt means that there is no
        // banner at all.
        std::optional<QString> between;
    };
    // Troubles are ordered by grade (down, partly down, slow) and within a grade by a fixed order
    // of parts, not by the document. "three down, Actions slow" lists Actions, Issues, API
    // Requests, Git Operations and expects Git, the API, issues, then Actions. Webhooks has a
    // major outage in the first case and still yields nothing, because it is not a watched part.
    const Case cases[] = {
        {"Git down, pull requests slow",
            {component("Pull Requests", "degraded_performance"), component("Git Operations", "major_outage"),
                component("Webhooks", "major_outage")},
            {{"Git", "down"}, {"pull requests", "slow"}}, QStringLiteral("Git is down; pull requests are slow")},
        {"the API slow", {component("API Requests", "degraded_performance")}, {{"the API", "slow"}},
            QStringLiteral("The API is slow")},
        {"issues partly down", {component("Issues", "partial_outage")}, {{"issues", "partly down"}},
            QStringLiteral("Issues are partly down")},
        {"Actions down", {component("Actions", "major_outage")}, {{"Actions", "down"}},
            QStringLiteral("Actions is down")},
        {"three down, Actions slow",
            {component("Actions", "degraded_performance"), component("Issues", "major_outage"),
                component("API Requests", "major_outage"), component("Git Operations", "major_outage")},
            {{"Git", "down"}, {"the API", "down"}, {"issues", "down"}, {"Actions", "slow"}},
            QStringLiteral("Git, the API and issues are down; Actions is slow")},
        {"every grade",
            {component("Issues", "degraded_performance"), component("Actions", "partial_outage"),
                component("Pull Requests", "major_outage")},
            {{"pull requests", "down"}, {"Actions", "partly down"}, {"issues", "slow"}},
            QStringLiteral("Pull requests are down; Actions is partly down; issues are slow")},
        {"other statuses are no trouble",
            {component("Actions", "operational"), component("Issues", "under_maintenance")}, {}, std::nullopt},
        {"names are exact", {component("actions", "major_outage"), component("Git operations", "major_outage")}, {},
            std::nullopt},
        {"only the first of a name counts", {component("Actions", "operational"), component("Actions", "major_outage")},
            {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<StatusTrouble> trouble = troubles(c.components);
        EXPECT_EQ(trouble, c.trouble);
        // Parts of one grade share a clause, and semicolons part the clauses. The verb follows the
        // names: "Actions is down" but "issues are slow", and several names together take "are".
        // The first letter is raised, so "the API" opens the sentence as "The API".
        const std::optional<QString> sentence = troubleSentence(trouble);
        EXPECT_EQ(sentence,
            c.between ? std::optional(QStringLiteral("GitHub is having trouble: ") + *c.between
                + QStringLiteral(". Things here may be late or missing until it's fixed."))
                      : std::nullopt);
    }
    // The signature carries the grade beside each part, so the same parts at another grade give a
    // different text.
    EXPECT_EQ(
        troubleSignature({{"Git", "down"}, {"pull requests", "slow"}}), QStringLiteral("Git=down,pull requests=slow"));
}

TEST(StatusSummary, TheActionsNoteFollowsHowBadActionsIs)
{
    // Partly down and down share one wording, while slow has a milder one. Actions stands second
    // in the next list, so the note has to come from a search and not from the first entry;
    // trouble elsewhere gives no note.
    EXPECT_EQ(
        actionsNoteOf({{"Actions", "partly down"}}), QStringLiteral("GitHub Actions is having an outage right now"));
    EXPECT_EQ(actionsNoteOf({{"Git", "down"}, {"Actions", "down"}}),
        QStringLiteral("GitHub Actions is having an outage right now"));
    EXPECT_EQ(actionsNoteOf({{"Actions", "slow"}}), QStringLiteral("GitHub Actions is running slow right now"));
    EXPECT_EQ(actionsNoteOf({{"issues", "down"}}), std::nullopt);
}

TEST(StatusSummary, ADocumentWithAMissingOrMistypedMemberIsUnreadable)
{
    const QJsonObject incident{{"name", "Slow"}, {"status", "investigating"}};
    struct Case {
        const char* name;
        QByteArray body;
        bool readable;
    };
    // Both top members must be arrays, and a component needs a name and a status that are texts.
    // An incident's shortlink, incident_updates and components may be null, but when present they
    // are checked down to their own members: one update body of 3 makes the whole document
    // unreadable, not just that incident. Unknown members such as id are passed over.
    const Case cases[] = {
        {"the smallest", summaryJson({}, {}), true},
        {"not JSON", "{", false},
        {"an array", "[]", false},
        {"no incidents", QJsonDocument(QJsonObject{{"components", QJsonArray{}}}).toJson(), false},
        {"null components",
            QJsonDocument(QJsonObject{{"components", QJsonValue()}, {"incidents", QJsonArray{}}}).toJson(), false},
        {"a component without status", summaryJson({QJsonObject{{"name", "Actions"}}}), false},
        {"a status that is a number", summaryJson({QJsonObject{{"name", "Actions"}, {"status", 2}}}), false},
        {"null optional members",
            summaryJson({},
                {QJsonObject{{"name", "Slow"}, {"status", "investigating"}, {"shortlink", QJsonValue()},
                    {"incident_updates", QJsonValue()}, {"components", QJsonValue()}}}),
            true},
        {"an update whose body is a number",
            summaryJson({},
                {QJsonObject{{"name", "Slow"}, {"status", "investigating"},
                    {"incident_updates", QJsonArray{QJsonObject{{"body", 3}}}}}}),
            false},
        {"an incident's component without name",
            summaryJson({},
                {QJsonObject{{"name", "Slow"}, {"status", "investigating"},
                    {"components", QJsonArray{QJsonObject{{"status", "major_outage"}}}}}}),
            false},
        {"extra members",
            summaryJson({QJsonObject{{"name", "Actions"}, {"status", "major_outage"}, {"id", 4}}}, {incident}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeStatusSummary(c.body).has_value(), c.readable);
    }
}

// Touched parts all get the same valid status, so the cases differ only in which parts they name.
// A null updated leaves updated_at out of the record altogether.
QJsonObject incident(const char* name, const char* status, const QStringList& touched, const char* updated)
{
    QJsonArray components;
    // The temporary from toUtf8 lives to the end of the full statement, long enough for component
    // to copy the text into its object.
    for (const QString& part : touched)
        components.append(component(part.toUtf8().constData(), "major_outage"));
    QJsonObject record{{"name", name}, {"status", status}, {"components", components}};
    if (updated)
        record.insert("updated_at", updated);
    return record;
}

// Keeps two outcomes apart: "unreadable" when decoding fails, nullopt when the document was read
// but no incident qualifies. Otherwise the "none open" case could pass on a broken document.
std::optional<QString> featuredName(const QJsonArray& incidents)
{
    const std::optional<StatusSummary> summary = decodeStatusSummary(summaryJson({}, incidents));
    if (!summary)
        return QStringLiteral("unreadable");
    const std::optional<StatusSummary::Incident> featured = featuredIncident(*summary);
    return featured ? std::optional(featured->name) : std::nullopt;
}

TEST(StatusSummary, TheFeaturedIncidentTouchesTheMostWatchedPartsThenIsTheNewest)
{
    struct Case {
        const char* name;
        QJsonArray incidents;
        std::optional<QString> featured;
    };
    // Resolved and postmortem incidents are out of the running. The rest rank by their number of
    // distinct watched parts, then by updated_at compared as text, then by place in the document.
    // In the "listed twice" case A and B both score 1, since Webhooks and Pages do not count, so
    // "9" against "1" decides for A. A missing time sorts before "0", which lets B win from second
    // place.
    const Case cases[] = {
        {"none open", {incident("A", "resolved", {"Actions"}, "2"), incident("B", "postmortem", {"Actions"}, "3")},
            std::nullopt},
        {"more watched parts win over a newer one",
            {incident("A", "investigating", {"Actions", "Issues"}, "1"), incident("B", "identified", {"Actions"}, "9")},
            QStringLiteral("A")},
        {"a part listed twice counts once; unwatched parts not at all",
            {incident("A", "investigating", {"Actions", "Actions", "Webhooks"}, "9"),
                incident("B", "investigating", {"Issues", "Pages"}, "1")},
            QStringLiteral("A")},
        {"equal counts: the later update",
            {incident("A", "investigating", {"Actions"}, "2026-01-01T10:00:00Z"),
                incident("B", "monitoring", {"Issues"}, "2026-01-01T11:00:00Z")},
            QStringLiteral("B")},
        {"equal texts: the earlier in the document",
            {incident("A", "investigating", {}, "5"), incident("B", "investigating", {}, "5")}, QStringLiteral("A")},
        {"a missing time counts as the empty text",
            {incident("A", "investigating", {}, nullptr), incident("B", "investigating", {}, "0")},
            QStringLiteral("B")},
        {"resolved ones never count",
            {incident("A", "resolved", {"Actions", "Issues"}, "9"), incident("B", "investigating", {}, "1")},
            QStringLiteral("B")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(featuredName(c.incidents), c.featured);
    }
}

TEST(StatusSummary, AnIncidentsTextAndLink)
{
    StatusSummary::Incident incident{QStringLiteral("Actions delayed"), QStringLiteral("investigating"),
        QStringLiteral("HTTPS://status.example.com/i/abc"), std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(incidentText(incident), QStringLiteral("Actions delayed"));
    // The scheme is recognised in capitals too; QUrl itself lowers it when parsing, so both sides
    // compare equal.
    EXPECT_EQ(incidentLink(incident), QUrl(QStringLiteral("HTTPS://status.example.com/i/abc")));
    // A list that is present but empty is not the same as the missing one above: taking its first
    // entry without a size check would read past the end.
    incident.updates = QList<std::optional<QString>>{};
    EXPECT_EQ(incidentText(incident), QStringLiteral("Actions delayed"));
    incident.updates = QList<std::optional<QString>>{std::nullopt, QStringLiteral("older")};
    EXPECT_EQ(incidentText(incident), QStringLiteral("Actions delayed")) << "only the newest update is read";
    incident.updates =
        QList<std::optional<QString>>{QStringLiteral("We are looking into it."), QStringLiteral("older")};
    EXPECT_EQ(incidentText(incident), QStringLiteral("Actions delayed\n\nWe are looking into it."));
    // The first two parse as addresses and are refused for their scheme; the last has no scheme at
    // all.
    for (const char* other : {"javascript:alert(1)", "ftp://status.example.com/i/abc", "not a link"}) {
        incident.shortlink = QString::fromLatin1(other);
        EXPECT_EQ(incidentLink(incident), std::nullopt) << other;
    }
}

} // namespace status_summary_test
} // namespace
