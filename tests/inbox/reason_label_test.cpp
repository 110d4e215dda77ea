/*
 * Pins down how reasonLabel turns a conversation and an optional inbox reason into a mark, a text
 * and a tone, and how bumpVersions cuts the version step out of an update's title. Together the
 * cases fix an order of precedence: merged, then closed, then a reason that needs the user, then
 * fallbacks such as the update, draft and author labels. Whole labels are compared where mark and
 * tone matter, the text alone elsewhere.
 */
#include "inbox/reason_label.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace reason_label_test {

using Tone = ReasonLabel::Tone;

Conversation openPull(
    const QString& title = QStringLiteral("Fix the login"), const QString& author = QStringLiteral("mona"))
{
    Conversation c = Records::pull(QStringLiteral("octo/app"), 42);
    c.title = title;
    c.author = author;
    return c;
}

TEST(ReasonLabelTest, MergedAndClosedWinOverEveryReason)
{
    Conversation merged = openPull();
    merged.merged = true;
    // A merged pull request has the state closed as well, so this case holds only while merged is
    // tested before closed.
    merged.state = QStringLiteral("closed");
    EXPECT_EQ(reasonLabel(merged, InboxReason::readyToMerge, {}, merged.title),
        (ReasonLabel{QStringLiteral("\u21e2"), "merged", Tone::quiet}));
    Conversation closed = openPull();
    closed.state = QStringLiteral("closed");
    EXPECT_EQ(reasonLabel(closed, InboxReason::mentioned, {}, closed.title),
        (ReasonLabel{QStringLiteral("\u00d7"), "closed", Tone::quiet}));
}

TEST(ReasonLabelTest, EveryReasonOfAnOpenItem)
{
    struct Case {
        InboxReason reason;
        ReasonLabel want;
    };
    // inYourRepo asks nothing of the user, so its text is the author's login, mona, instead of a
    // fixed phrase.
    const Case cases[] = {
        {InboxReason::changesRequested, {QStringLiteral("\u2715"), "changes requested", Tone::bad}},
        {InboxReason::checksFailed, {QStringLiteral("\u2715"), "checks failing", Tone::bad}},
        {InboxReason::reviewRequested, {QStringLiteral("\u25cf"), "review", Tone::attention}},
        {InboxReason::readyToMerge, {QStringLiteral("\u2713"), "ready to merge", Tone::good}},
        {InboxReason::agentPR, {QStringLiteral("\u25cf"), "from a mission", Tone::attention}},
        {InboxReason::assigned, {QStringLiteral("\u25cf"), "assigned", Tone::attention}},
        {InboxReason::mentioned, {"@", "mentioned you", Tone::attention}},
        {InboxReason::inYourRepo, {QStringLiteral("\u25cb"), "mona", Tone::quiet}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reasonLabel(openPull(), c.reason, QStringLiteral("me"), QStringLiteral("Fix the login")), c.want)
            << rawValue(c.reason);
}

TEST(ReasonLabelTest, ItemsWithoutAReasonThatNeedsTheUser)
{
    const QString bump = QStringLiteral("Bump serde from 1.0.1 to 1.0.2");
    // The version step has to come from the conversation's full title, as the shortened title in
    // the last argument holds no versions.
    EXPECT_EQ(reasonLabel(openPull(bump), InboxReason::inYourRepo, {}, QStringLiteral("\u2191 serde")),
        (ReasonLabel{QStringLiteral("\u2191"), QStringLiteral("1.0.1 \u2192 1.0.2"), Tone::quiet}));
    // A reason that needs the user keeps its own text even on an update.
    EXPECT_EQ(
        reasonLabel(openPull(bump), InboxReason::reviewRequested, {}, QStringLiteral("\u2191 serde")).text, "review");
    // An update without a version step.
    EXPECT_EQ(
        reasonLabel(openPull(QStringLiteral("Bump the npm group")), std::nullopt, {}, QStringLiteral("\u2191 npm")),
        (ReasonLabel{QStringLiteral("\u2191"), "update", Tone::quiet}));

    // With no reason and no update, the text falls back to draft, then to you for the user's own
    // item, then to the author's login.
    Conversation draft = openPull(QStringLiteral("Work"), QStringLiteral("me"));
    draft.draft = true;
    EXPECT_EQ(reasonLabel(draft, std::nullopt, QStringLiteral("me"), draft.title).text, "draft");
    draft.draft = false;
    EXPECT_EQ(reasonLabel(draft, std::nullopt, QStringLiteral("me"), draft.title),
        (ReasonLabel{QStringLiteral("\u25cb"), "you", Tone::quiet}));
    // The user's own login compares exactly.
    EXPECT_EQ(reasonLabel(draft, std::nullopt, QStringLiteral("Me"), draft.title).text, "me");
}

TEST(BumpVersionsTest, ReadsTheVersionStep)
{
    struct Case {
        const char* title;
        std::optional<QString> want;
    };
    const Case cases[] = {
        {"Bump lodash from 4.17.20 to 4.17.21", QStringLiteral("4.17.20 \u2192 4.17.21")},
        {"Bump x from 1.2.3-beta.1 to 1.2.3-beta.2", QStringLiteral("\u2192 1.2.3-beta.2")},
        {"Bump x from v1.0 to v2.0", QStringLiteral("1.0 \u2192 2.0")},
        {"Bump x from V1.0 to 2.0", std::nullopt},
        {"Bump x xfrom 1 to 2", std::nullopt},
        // 18 characters stay a pair; 19 show the new version alone.
        {"Bump x from 1.2.3.45 to 6.7.8.9", QStringLiteral("1.2.3.45 \u2192 6.7.8.9")},
        {"Bump x from 1.2.3.45 to 6.7.8.90", QStringLiteral("\u2192 6.7.8.90")},
        {"Fix the login", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bumpVersions(QString::fromUtf8(c.title)), c.want) << c.title;
}

} // namespace reason_label_test
} // namespace
