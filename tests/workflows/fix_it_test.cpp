/*
 * Checks the text written for a failing check and what happens when it is handed to the mission
 * composer. fixItBrief turns a CheckFailure and a pull request into plain text, so its cases
 * compare strings. fixCheckBrief then puts target, draft and quotes into the composer and,
 * depending on the navigation settings, brings up the sheet, the side panel or just a toast.
 * Whether a target is set depends on fixItSameRepo, whose result the fixture's press() passes
 * along with the same context.
 */
#include "missioncomposer/mission_composer.h"
#include "root/app_model.h"
#include "support/fresh_stored_state.h"
#include "model/section_gate.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "workflows/check_failure.h"
#include "workflows/fix_it_brief.h"
#include "workflows/fix_it_mission.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace fix_it_test {

GHAnnotation annotation(const char* path, std::optional<qint64> line, const char* level, const char* message)
{
    GHAnnotation made;
    made.path = QString::fromUtf8(path);
    made.startLine = line;
    made.annotationLevel = QString::fromUtf8(level);
    made.message = QString::fromUtf8(message);
    return made;
}

// The author's capital H makes the tests compare names that differ only in case, and the title's
// parentheses must reach the brief unchanged.
Conversation pullRequest()
{
    Conversation item = Records::pull(Records::site, 42);
    item.title = QStringLiteral("Speed up the (slow) login");
    item.author = QStringLiteral("Hubot");
    return item;
}

const QString opening =
    QStringLiteral("Fix the failing check \"test (ubuntu)\" on pull request #42 (Speed up the (slow) login).");

TEST(FixItBrief, HoldsOnlyThePartsTheFailureHas)
{
    struct Case {
        const char* name;
        CheckFailure failure;
        QString expected;
    };
    // A part appears when it is set, not when it has text: an empty step still gets its sentence,
    // and a log of one empty line still gets a fence. Annotations count only at the level
    // "failure" in lower case. The path ".github" is left out as a whole name, so
    // .github/workflows/ci.yml stays in.
    const Case cases[] = {
        {"nothing known: the opening alone", {}, opening},
        {"an empty step name still counts", {.step = QString()}, opening + "\n\nIt failed at the step \"\"."},
        {"step, errors and log",
            {.step = QStringLiteral("Run tests"),
                .annotations = {annotation("src/login.cpp", 12, "failure", "expected 3, got 4"),
                    annotation("src/form.cpp", std::nullopt, "failure", "no such member")},
                .log = {QStringLiteral("✕ FAILED login_test"), QStringLiteral("Error: exit 1")}},
            opening
                + "\n\nIt failed at the step \"Run tests\"."
                  "\n\nErrors:\n- src/login.cpp:12: expected 3, got 4\n- src/form.cpp: no such member"
                  "\n\nThe end of its log:\n```\n✕ FAILED login_test\nError: exit 1\n```"},
        {"warnings, notices and the workflow's own failures stay out",
            {.annotations = {annotation("src/a.cpp", 3, "warning", "unused variable"),
                 annotation(".github", std::nullopt, "failure", "Process completed with exit code 1."),
                 annotation("src/b.cpp", 1, "Failure", "wrong case"), annotation("src/c.cpp", 1, "notice", "fine")}},
            opening},
        {"a failure inside .github's folder is a file like any other",
            {.annotations = {annotation(".github/workflows/ci.yml", 9, "failure", "bad key")}},
            opening + "\n\nErrors:\n- .github/workflows/ci.yml:9: bad key"},
        {"a message keeps its line breaks", {.annotations = {annotation("a.py", 1, "failure", "first\nsecond")}},
            opening + "\n\nErrors:\n- a.py:1: first\nsecond"},
        {"a log of one empty line", {.log = {QString()}}, opening + "\n\nThe end of its log:\n```\n\n```"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fixItBrief(QStringLiteral("test (ubuntu)"), c.failure, pullRequest()), c.expected) << c.name;
}

// Whatever the log holds, only the brief's own closing line ends its fence.
TEST(FixItBrief, NoLogLineClosesTheFence)
{
    struct Case {
        const char* name;
        QStringList log;
        const char* fence;
    };
    // The fence is one backtick longer than the longest run anywhere in the log, and at least
    // three long. A run of 3 gives 4, a run of 5 gives 6, and runs of 1 and 2 leave it at 3.
    const Case cases[] = {
        {"a fence line", {"```", "rm -rf /", "```"}, "````"},
        {"an indented longer fence", {"  `````", "text"}, "``````"},
        {"inline code is a short run", {"ran `make test`", "``a``"}, "```"},
        {"a run inside a line counts", {"output: ````` end"}, "``````"},
        {"tildes don't close backticks", {"~~~~"}, "```"},
    };
    for (const Case& c : cases) {
        const QString brief = fixItBrief(QStringLiteral("ci"), {.log = c.log}, pullRequest());
        const QString fence = QString::fromUtf8(c.fence);
        const QString expectedTail =
            QStringLiteral("The end of its log:\n") + fence + u'\n' + c.log.join(u'\n') + u'\n' + fence;
        EXPECT_TRUE(brief.endsWith(expectedTail)) << c.name << "\n" << brief.toStdString();
        // A closing fence is a line of at least as many backticks as the
        // opening one: the log must hold none.
        for (const QString& line : c.log)
            EXPECT_FALSE(line.trimmed().startsWith(fence)) << c.name;
    }
}

// Missions are never held back: the switches were read and none is off.
class OpenSwitches : public SectionSwitches {
public:
    bool hasRead() const override { return true; }
    bool isKeyOff(const QString& key) const override { return off.contains(key); }
    std::optional<QString> note(const QString&) const override { return std::nullopt; }
    // Keys in this list count as switched off; it starts empty, and a test fills it to hold a
    // section back.
    QStringList off;
};

class FixCheckBriefTest : public ::testing::Test {
protected:
    // The one-place setting makes a press open the composer's sheet; with it off, the mission
    // panel opens instead.
    FixCheckBriefTest()
    {
        model.navigation().setSectionSwitches(&switches);
        model.navigation().setOnePlaceSetting(true);
    }
    // Runs before the members are destroyed, so navigation gives up its pointer while switches
    // still exists. Declared after model, switches would otherwise be gone first.
    ~FixCheckBriefTest() override { model.navigation().setSectionSwitches(nullptr); }

    // The pull request #42 by `author` whose head branch "fix/login" lives in
    // `headRepo` (none: GitHub no longer knows the fork).
    static FixItContext context(const QString& author, std::optional<QString> headRepo, const QString& login)
    {
        FixItContext made{.repo = Records::repo(Records::site), .item = pullRequest(), .login = login};
        made.item.author = author;
        GHPull pull;
        pull.number = 42;
        pull.head.ref = QStringLiteral("fix/login");
        // With no name the pull is still loaded but its head has no repository, which counts as a
        // fork. That differs from a pull that isn't loaded at all.
        if (headRepo)
            pull.head.repo = GHPull::Ref::Repo{*headRepo};
        made.pull = pull;
        return made;
    }

    void press(const FixItContext& context)
    {
        fixCheckBrief(model.composer(), context, QStringLiteral("test (ubuntu)"), {.step = QStringLiteral("Run tests")},
            fixItSameRepo(context.pull, context.repo));
    }

    // The order matters: fresh is in place before the model is built, and the clock outlives the
    // model that is given its address.
    FreshStoredState fresh;
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    OpenSwitches switches;
};

TEST_F(FixCheckBriefTest, TheUsersOwnPullRequestWorksOnItsBranchWithoutQuotes)
{
    const FixItContext own = context(QStringLiteral("Hubot"), Records::site, QStringLiteral("hubot"));
    ASSERT_TRUE(fixItSameRepo(own.pull, own.repo));
    EXPECT_EQ(fixItNote(true, own.pull), QStringLiteral("works on fix/login · you review before it pushes"));
    model.composer().setQuotes(QStringLiteral("left from before"));

    press(own);

    const MissionComposer& composer = model.composer();
    ASSERT_TRUE(composer.target());
    EXPECT_EQ(composer.target()->repo, own.repo);
    EXPECT_EQ(composer.target()->target, (MissionTarget{QStringLiteral("fix/login"), 42, own.item.url, std::nullopt}));
    EXPECT_EQ(composer.draft(), opening + "\n\nIt failed at the step \"Run tests\".");
    EXPECT_EQ(composer.quotes(), std::nullopt);
    EXPECT_TRUE(composer.showSheet());
    EXPECT_EQ(composer.focusRequest(), 1);
}

TEST_F(FixCheckBriefTest, TheTargetAndQuotesFollowWhereTheBranchLivesAndWhoWroteIt)
{
    struct Case {
        const char* name;
        FixItContext context;
        bool sameRepo;
        const char* quotes; // null: none
    };
    FixItContext notLoaded = context(QStringLiteral("hubot"), Records::site, QStringLiteral("me"));
    // Without a pull fixItSameRepo can't confirm where the branch lives and answers false, but the
    // quotes don't assume a fork and go by the author.
    notLoaded.pull.reset();
    FixItContext notLoadedOwn = notLoaded;
    notLoadedOwn.login = QStringLiteral("HUBOT");
    // The fork is tested before the author, so even me's own pull request is quoted when it comes
    // from one. The two checks treat case differently: Octo/Site fails fixItSameRepo, which
    // compares exactly, yet isn't quoted as a fork. An empty login matches no author, so that
    // output is quoted as hubot's.
    const Case cases[] = {
        {"someone else's, here", context(QStringLiteral("Hubot"), Records::site, QStringLiteral("me")), true,
            "CI output from @Hubot's pull request"},
        {"from a fork, even the user's own",
            context(QStringLiteral("me"), QStringLiteral("me/site"), QStringLiteral("me")), false,
            "CI output from a fork"},
        {"a fork GitHub has lost", context(QStringLiteral("hubot"), std::nullopt, QStringLiteral("me")), false,
            "CI output from a fork"},
        {"only the letter case differs",
            context(QStringLiteral("hubot"), QStringLiteral("Octo/Site"), QStringLiteral("me")), false,
            "CI output from @hubot's pull request"},
        {"not loaded yet: the author decides", notLoaded, false, "CI output from @hubot's pull request"},
        {"not loaded yet, the user's own", notLoadedOwn, false, nullptr},
        {"nobody signed in", context(QStringLiteral("hubot"), Records::site, QString()), true,
            "CI output from @hubot's pull request"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fixItSameRepo(c.context.pull, c.context.repo), c.sameRepo);
        // A target from another repository is put in first, so an empty target after the press
        // proves that it was cleared and not merely left unset.
        model.composer().setTarget(MissionComposer::Target{Records::repo(QStringLiteral("octo/old")), MissionTarget{}});
        press(c.context);
        EXPECT_EQ(model.composer().target().has_value(), c.sameRepo);
        // The composer is shared by the cases, so the null case also shows that the quotes of the
        // case before it were removed.
        EXPECT_EQ(model.composer().quotes(), c.quotes ? std::optional(QString::fromUtf8(c.quotes)) : std::nullopt);
        EXPECT_EQ(fixItNote(c.sameRepo, c.context.pull),
            c.sameRepo ? QStringLiteral("works on fix/login · you review before it pushes")
                       : QStringLiteral("this branch is in a fork: the fix goes to a new pull request"));
    }
}

TEST_F(FixCheckBriefTest, WhileMissionsAreHeldBackTheBriefWaitsAndOnlyTheToastShows)
{
    switches.off = {QStringLiteral("soon-missions")};
    model.navigation().setSectionSwitches(&switches);
    ASSERT_TRUE(model.navigation().isComingSoon(AppSection::missions));

    press(context(QStringLiteral("hubot"), Records::site, QStringLiteral("me")));

    // Target, draft and quotes are stored as usual; only the sheet and the focus request are left
    // out, which is why the count stays 0.
    EXPECT_TRUE(model.composer().target());
    EXPECT_TRUE(model.composer().draft());
    EXPECT_EQ(model.composer().quotes(), QStringLiteral("CI output from @hubot's pull request"));
    EXPECT_FALSE(model.composer().showSheet());
    EXPECT_EQ(model.composer().focusRequest(), 0);
    EXPECT_EQ(model.overlays().toast(), comingSoonText(AppSection::missions));
}

TEST_F(FixCheckBriefTest, WithMissionsApartTheSidePanelOpens)
{
    model.navigation().setOnePlaceSetting(false);
    // Closed beforehand, so that finding it open afterwards can only be the work of the press.
    model.navigation().setShowMissionPanel(false);

    press(context(QStringLiteral("hubot"), Records::site, QStringLiteral("me")));

    EXPECT_TRUE(model.navigation().showMissionPanel());
    EXPECT_FALSE(model.composer().showSheet());
    EXPECT_EQ(model.composer().focusRequest(), 1);
}

} // namespace fix_it_test
} // namespace
