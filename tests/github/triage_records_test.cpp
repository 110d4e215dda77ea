/*
 * Checks how an issue's labels, assignees and milestone are decoded from JSON, and how a
 * milestone's due time becomes a short note. The table of due notes runs in two time zones, one on
 * either side of UTC, so that a date taken in local time would come out wrong in at least one of
 * them. The decoding tests set optional fields, where a missing key and null read alike, against
 * required ones, whose lack fails the whole reply.
 */
#include "github/gh_issue_triage.h"
#include "github/gh_label.h"
#include "github/gh_milestone.h"
#include "support/fixed_zone.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace triage_records_test {

GHMilestone dueAt(std::optional<QString> dueOn)
{
    return GHMilestone{.number = 3, .title = QStringLiteral("v1.0"), .state = QStringLiteral("open"), .dueOn = dueOn};
}

// The due note is the UTC date, whatever the user's own zone.
void expectDueNotes()
{
    struct Case {
        std::optional<QString> dueOn;
        std::optional<QString> note;
    };
    // A note needs a full date and time with seconds and a zone. Fractions of a second, a bare
    // date, a missing zone and a day that doesn't exist, such as February 30, give no note. In the
    // offset case 01:00 at +02:00 is 23:00 UTC on the day before, hence Mar 4.
    const Case cases[] = {
        {QStringLiteral("2025-03-05T08:00:00Z"), QStringLiteral("due Mar 5")},
        {QStringLiteral("2025-03-05T00:00:00Z"), QStringLiteral("due Mar 5")},
        {QStringLiteral("2025-03-05T23:59:59Z"), QStringLiteral("due Mar 5")},
        {QStringLiteral("2025-12-31T07:00:00Z"), QStringLiteral("due Dec 31")},
        // An offset is read as the instant it names.
        {QStringLiteral("2025-03-05T01:00:00+02:00"), QStringLiteral("due Mar 4")},
        {std::nullopt, std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("2025-03-05T08:00:00.000Z"), std::nullopt},
        {QStringLiteral("2025-03-05"), std::nullopt},
        {QStringLiteral("2025-03-05T08:00:00"), std::nullopt},
        {QStringLiteral("2025-02-30T08:00:00Z"), std::nullopt},
        {QStringLiteral("soon"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dueAt(c.dueOn).dueNote(), c.note) << c.dueOn.value_or(QStringLiteral("(none)")).toStdString();
}

// Behind UTC: midnight UTC on March 5 is 16:00 on March 4 here, so a local date would give Mar 4.
class WestOfGreenwich : public FixedZone {
protected:
    WestOfGreenwich()
        : FixedZone("America/Los_Angeles")
    {
    }
};

// Fourteen hours ahead of UTC: 23:59:59 UTC on March 5 is already March 6 here, the opposite error
// to the western zone's.
class EastOfGreenwich : public FixedZone {
protected:
    EastOfGreenwich()
        : FixedZone("Pacific/Kiritimati")
    {
    }
};

TEST_F(WestOfGreenwich, DueNotesAreTheUtcDate) { expectDueNotes(); }

TEST_F(EastOfGreenwich, DueNotesAreTheUtcDate) { expectDueNotes(); }

TEST(TriageRecords, AnIssuesTriageFieldsKeepAbsentApartFromEmpty)
{
    struct Case {
        const char* name;
        const char* reply;
        // No value means that the reply gave no list; an empty list means that nobody is assigned.
        // The two must not be merged.
        std::optional<QList<GHUser>> assignees;
        std::optional<GHMilestone> milestone;
    };
    const GHUser mona{QStringLiteral("mona"), QStringLiteral("https://avatars.example/mona")};
    const GHMilestone v2{2, QStringLiteral("v2"), QStringLiteral("closed"), std::nullopt};
    // The labels key is in each reply because decoding fails without it. Keys that the records
    // don't hold, such as id and open_issues, are passed over.
    const Case cases[] = {
        {"no assignees key", R"({"labels": []})", std::nullopt, std::nullopt},
        {"null assignees and milestone", R"({"labels": [], "assignees": null, "milestone": null})", std::nullopt,
            std::nullopt},
        {"nobody assigned", R"({"labels": [], "assignees": []})", QList<GHUser>{}, std::nullopt},
        {"one assignee and a milestone",
            R"({"labels": [], "assignees": [{"login": "mona", "avatar_url": "https://avatars.example/mona", "id": 1}],
                "milestone": {"number": 2, "title": "v2", "state": "closed", "due_on": null, "open_issues": 4}})",
            QList<GHUser>{mona}, v2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GHIssueTriage triage = decodeJson<GHIssueTriage>(QByteArray(c.reply));
        EXPECT_TRUE(triage.labels.isEmpty());
        EXPECT_EQ(triage.assignees, c.assignees);
        EXPECT_EQ(triage.milestone, c.milestone);
    }
}

TEST(TriageRecords, AReplyMissingARequiredFieldFailsWhole)
{
    // The faults sit at different depths: labels missing or null, a label without a name, an
    // assignee without a login, an incomplete milestone. Assignees and milestone may be left out,
    // but once given they must decode, or the reply is refused as a whole and not read in part.
    const char* replies[] = {
        R"({"assignees": []})",
        R"({"labels": null})",
        R"({"labels": [{"color": "d73a4a"}]})",
        R"({"labels": [], "assignees": [{"avatar_url": "x"}]})",
        R"({"labels": [], "milestone": {"number": 1}})",
        R"({"labels": [], "milestone": {"number": "1", "title": "v1"}})",
    };
    for (const char* reply : replies)
        EXPECT_THROW(decodeJson<GHIssueTriage>(QByteArray(reply)), JsonDecodingError) << reply;
}

TEST(TriageRecords, LabelsReadColourAndDescriptionWhenGiven)
{
    // A null colour and a colour that isn't there both read as no value, and the unknown key
    // default does no harm.
    const auto triage = decodeJson<GHIssueTriage>(QByteArray(R"({"labels": [
        {"name": "bug", "color": "d73a4a", "description": "Broken", "default": true},
        {"name": "wip", "color": null},
        {"name": "docs"}]})"));
    EXPECT_EQ(triage.labels,
        (QList<GHLabelInfo>{{QStringLiteral("bug"), QStringLiteral("d73a4a"), QStringLiteral("Broken")},
            {QStringLiteral("wip"), std::nullopt, std::nullopt},
            {QStringLiteral("docs"), std::nullopt, std::nullopt}}));
}

} // namespace triage_records_test
} // namespace
