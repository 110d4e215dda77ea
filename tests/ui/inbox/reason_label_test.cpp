/*
 * Checks the short texts that an inbox row shows, from single rules up to a whole laid-out row.
 * The first two suites are tables: each case pairs an input with its expected result, and one test
 * body runs them through reasonLabel or bumpVersions. The fixture at the end builds an InboxRow
 * from a conversation and passes it to inboxRowTexts with a width and a fixed time, so ages and
 * shortening come out the same on each run. Conversations start from the shared Records helpers
 * and are changed per case.
 */
#include "ui/inbox/inbox_row.h"
#include "ui/inbox/reason_label.h"

#include "support/records.h"

#include <gtest/gtest.h>

namespace {

using Tone = ReasonLabel::Tone;

// The name becomes part of the test's name through the lambda that closes the suite, so it has to
// be unique and made of letters, digits and underscores.
struct LabelCase {
    const char* name;
    Conversation item;
    std::optional<InboxReason> reason;
    ReasonLabel label;
};

// The default author differs from the viewer "me" that the test passes, so a case counts as the
// viewer's own only when it names "me" itself.
Conversation openPull(const QString& title, const QString& author = QStringLiteral("octo"))
{
    Conversation c = Records::pull(QStringLiteral("octo/site"), 42);
    c.title = title;
    c.author = author;
    return c;
}

// Takes the conversation by value, changes that copy and returns it, which lets a table entry set
// fields such as merged or draft inside one expression.
Conversation with(Conversation c, auto change)
{
    change(c);
    return c;
}

class ReasonLabels : public testing::TestWithParam<LabelCase> {};

TEST_P(ReasonLabels, FirstMatchingRuleWins)
{
    EXPECT_EQ(reasonLabel(GetParam().item, GetParam().reason, QStringLiteral("me")), GetParam().label);
}

// The cases pin the order of the rules. Merged beats closed, both beat a reason, and a review
// request beats a version bump, while inYourRepo gives way to the bump's versions. Draft beats
// authorship, so the viewer's own draft reads "draft" and not "you". The last case shows that
// authors compare by exact case: "Me" is not "me" and is shown by name.
INSTANTIATE_TEST_SUITE_P(Rules, ReasonLabels,
    testing::Values(
        LabelCase {"merged_wins_over_reason", with(openPull("x"), [](auto& c) { c.merged = true; c.state = "closed"; }),
            InboxReason::readyToMerge, {"⇢", "merged", Tone::quiet}},
        LabelCase {"closed_wins_over_reason", with(openPull("x"), [](auto& c) { c.state = "closed"; c.isPR = false; }),
            InboxReason::mentioned, {"×", "closed", Tone::quiet}},
        LabelCase {"changes", openPull("x"), InboxReason::changesRequested, {"✕", "changes requested", Tone::bad}},
        LabelCase {"checks", openPull("x"), InboxReason::checksFailed, {"✕", "checks failing", Tone::bad}},
        LabelCase {"bump_with_review", openPull("Bump serde from 1.0.1 to 1.0.2"), InboxReason::reviewRequested,
            {"●", "review", Tone::attention}},
        LabelCase {"ready", openPull("x"), InboxReason::readyToMerge, {"✓", "ready to merge", Tone::good}},
        LabelCase {"mission", openPull("x"), InboxReason::agentPR, {"●", "from a mission", Tone::attention}},
        LabelCase {"assigned", openPull("x"), InboxReason::assigned, {"●", "assigned", Tone::attention}},
        LabelCase {"mentioned", openPull("x"), InboxReason::mentioned, {"@", "mentioned you", Tone::attention}},
        LabelCase {"bump_in_repo", openPull("Bump serde from 1.0.1 to 1.0.2"), InboxReason::inYourRepo,
            {"↑", "1.0.1 → 1.0.2", Tone::quiet}},
        LabelCase {"update_without_versions", openPull("Bump @babel/core and @babel/preset-env"), std::nullopt,
            {"↑", "update", Tone::quiet}},
        LabelCase {"draft_by_other", with(openPull("x"), [](auto& c) { c.draft = true; }), std::nullopt, {"○", "draft", Tone::quiet}},
        LabelCase {"draft_by_me", with(openPull("x", "me"), [](auto& c) { c.draft = true; }), std::nullopt,
            {"○", "draft", Tone::quiet}},
        LabelCase {"mine", openPull("x", "me"), std::nullopt, {"○", "you", Tone::quiet}},
        LabelCase {"other_author", openPull("x", "Me"), std::nullopt, {"○", "Me", Tone::quiet}}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty step means that no version pair could be read from the title.
struct BumpCase {
    const char* name;
    const char* title;
    std::optional<QString> step;
};

class BumpVersions : public testing::TestWithParam<BumpCase> {};

TEST_P(BumpVersions, ReadsTheVersionStep)
{
    EXPECT_EQ(bumpVersions(QString::fromUtf8(GetParam().title)), GetParam().step);
}

INSTANTIATE_TEST_SUITE_P(Titles, BumpVersions,
    testing::Values(BumpCase {"pair", "Bump lodash from 4.17.20 to 4.17.21", QStringLiteral("4.17.20 → 4.17.21")},
        BumpCase {"long_pair", "Bump x from 1.2.3-beta.1 to 1.2.3-beta.2", QStringLiteral("→ 1.2.3-beta.2")},
        BumpCase {"exactly_19", "Bump x from 1.2.3.45 to 1.2.3.45", QStringLiteral("→ 1.2.3.45")},
        BumpCase {"eighteen", "Bump x from 1.2.3.4 to 1.2.3.45", QStringLiteral("1.2.3.4 → 1.2.3.45")},
        BumpCase {"lower_v_dropped", "Bump x from v1.0 to v2.0", QStringLiteral("1.0 → 2.0")},
        BumpCase {"upper_v_fails", "Bump x from V1.0 to V2.0", std::nullopt},
        BumpCase {"no_word_boundary", "xfrom 1 to 2", std::nullopt},
        BumpCase {"no_versions", "Fix the login page", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

class RowTexts : public testing::Test {
protected:
    const QDateTime now = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);

    // The draft flag here is the row's own and is separate from the conversation's draft field.
    // The row carries no reason, so its label falls to the rules that need none.
    InboxRowTexts texts(const Conversation& c, double width = 600, bool draft = false, std::optional<qint64> stackedOn = {})
    {
        return inboxRowTexts(InboxRow {c, std::nullopt, false, QStringLiteral("me"), draft, stackedOn}, width, now);
    }
};

TEST_F(RowTexts, IssuesShowTheirNumberFirstAndPullRequestsAfterTheRepository)
{
    const InboxRowTexts issue = texts(Records::issue(QStringLiteral("octo/site"), 42));
    EXPECT_EQ(issue.number, "#42");
    EXPECT_EQ(issue.repo, "site");
    EXPECT_EQ(issue.prNumber, "");
    // A repository name without an owner is shown as it is, and an empty one gives an empty text.
    const InboxRowTexts pull = texts(Records::pull(QStringLiteral("site"), 42));
    EXPECT_EQ(pull.number, "");
    EXPECT_EQ(pull.repo, "site");
    EXPECT_EQ(pull.prNumber, " #42");
    EXPECT_EQ(texts(Records::pull(QString(), 1)).repo, "");
}

TEST_F(RowTexts, DraftTakesThePlaceOfTheAgeAndAnUnparsableTimeShowsNone)
{
    Conversation c = Records::issue(QStringLiteral("octo/site"), 1);
    // Five minutes before the fixture's noon, hence "5m".
    c.updated = QStringLiteral("2026-01-01T11:55:00Z");
    EXPECT_EQ(texts(c).age, "5m");
    EXPECT_EQ(texts(c, 600, true).age, "draft");
    c.updated = QStringLiteral("yesterday");
    EXPECT_EQ(texts(c).age, "");
}

TEST_F(RowTexts, TheUpdateArrowLeavesTheTitleForTheGlyph)
{
    Conversation c = Records::pull(QStringLiteral("octo/site"), 1);
    c.title = QStringLiteral("Bump lodash from 4.17.20 to 4.17.21");
    const InboxRowTexts shown = texts(c);
    EXPECT_EQ(shown.title, "lodash");
    EXPECT_EQ(shown.glyph, "↑");
}

TEST_F(RowTexts, NarrowRowsShortenTheRepositoryFirstAndKeepNumbersWhole)
{
    Conversation c = Records::pull(QStringLiteral("octo/a-rather-long-repository-name"), 4242);
    c.title = QStringLiteral("A title long enough to be shortened in a narrow row");
    // At a width of 260 both the repository and the title are cut with an ellipsis, while the two
    // numbers and the label stay complete.
    const InboxRowTexts shown = texts(c, 260, false, 4241);
    EXPECT_EQ(shown.prNumber, " #4242");
    EXPECT_EQ(shown.stacked, "↳ #4241");
    EXPECT_TRUE(shown.repo.contains(u'…')) << shown.repo.toStdString();
    EXPECT_EQ(shown.label, "hubot");
    EXPECT_TRUE(shown.title.endsWith(u'…'));
}

}
