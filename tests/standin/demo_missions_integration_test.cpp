// What the demo brings for missions: its agent answers the command lines the
// mission engine builds with a recorded session in the worktree (a plan when
// asked to plan first, real edits, the linter once allowed, a cost that adds
// up over the session, messages read while it works), and its gh opens a
// pull request on the demo's GitHub for a branch pushed to the demo's origin.

#include "agenthelp/code_prompt.h"
#include "agenthelp/read_only_args.h"
#include "agents/agent.h"
#include "agents/secret_scan.h"
#include "batches/batch_brief.h"
#include "changes/review/changes_ask.h"
#include "markdown/markdown_block.h"
#include "records/line_span.h"
#include "workingcopy/git_status.h"
#include "standin/demo_github.h"
#include "standin/demo_sample.h"
#include "standin/github_stand_in.h"
#include "support/wait.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace demo_missions_integration_test {

// The build supplies the path of the demo's gh as a string literal, and the other demo programs
// are looked up beside it: "claude" becomes that folder followed by "/claude".
QString demoProgram(const QString& name) { return QFileInfo(QStringLiteral(QUILLMORE_DEMO_GH)).dir().filePath(name); }

struct Outcome {
    // Stays -1 unless the program ended by itself, so a crash cannot be mistaken for success.
    int exitCode = -1;
    QString output;
};

// Runs a program in `folder` to its end, the event loop turning meanwhile (the
// demo's GitHub of a test answers from it).
Outcome run(const QString& program, const QStringList& arguments, const QString& folder,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    // The environment, folder and channel mode must be set before start(), as they apply to the
    // process when it is launched.
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    // Error text lands in the same output, which lets the tests match a refusal's words wherever
    // the program prints them.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    EXPECT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }, 60000)) << program.toStdString();
    // A crashed process may still report some exit code, so the code counts only after a normal
    // exit.
    return {
        process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, QString::fromUtf8(process.readAll())};
}

// A user message as the engine writes it.
QByteArray message(const QString& text)
{
    // Builds one line of JSON. The compact form has no line breaks of its own, and the newline
    // added at the end marks where the message stops.
    const QJsonObject content{{"type", "text"}, {"text", text}};
    return QJsonDocument(QJsonObject{{"type", "user"},
                             {"message", QJsonObject{{"role", "user"}, {"content", QJsonArray{content}}}}})
               .toJson(QJsonDocument::Compact)
        + '\n';
}

// One run of the demo's agent with the engine's command line, its events read as they come.
class AgentRun {
public:
    // Starts the agent at once. The pause reaches it through an environment variable; the default
    // of "0" suits tests that only want the result, while the test that speaks up in the middle of
    // a turn passes "0.2".
    AgentRun(const QString& folder, const QStringList& arguments, const QString& pause = QStringLiteral("0"))
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUILLMORE_DEMO_AGENT_PAUSE"), pause);
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(folder);
        // Connected before the process starts, so that events are collected from the first line
        // on.
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            // Output arrives in arbitrary pieces. Only whole lines are taken, and half a line
            // stays buffered until its rest comes. The error channel is left separate here so that
            // it cannot break up the JSON.
            while (m_process.canReadLine())
                m_events.append(QJsonDocument::fromJson(m_process.readLine()).object());
        });
        m_process.start(demoProgram(QStringLiteral("claude")), arguments);
    }

    // Only queues the text; the bytes leave as the event loop turns, which happens in the waits
    // that follow.
    void send(const QString& text) { m_process.write(message(text)); }
    // Sends the brief, waits for the turn's result and closes the input, as the engine does.
    QList<QJsonObject> turn(const QString& text)
    {
        send(text);
        // Satisfied by any result so far, so this works once per run: a second call would find the
        // first result, and the input is closed by then. A test with several turns uses send() and
        // counts results itself.
        EXPECT_TRUE(waitUntil([&] { return !resultsOf(m_events).isEmpty(); }, 30000));
        m_process.closeWriteChannel();
        EXPECT_TRUE(waitUntil([&] { return m_process.state() == QProcess::NotRunning; }, 30000));
        // Standard error is read only to explain a failure, since the events come from standard
        // output alone.
        EXPECT_EQ(m_process.exitCode(), 0) << m_process.readAllStandardError().toStdString();
        return m_events;
    }
    QProcess& process() { return m_process; }
    const QList<QJsonObject>& events() const { return m_events; }

    // Static because it serves both the list returned by turn() and the events of a run still
    // going.
    static QList<QJsonObject> resultsOf(const QList<QJsonObject>& events)
    {
        QList<QJsonObject> results;
        for (const QJsonObject& event : events) {
            if (event.value("type") == QStringLiteral("result"))
                results.append(event);
        }
        return results;
    }

private:
    QProcess m_process;
    QList<QJsonObject> m_events;
};

// The content items of the agent's or the echoed user's messages, in order.
QList<QJsonObject> itemsOf(const QList<QJsonObject>& events, const QString& type)
{
    // Events without a message, or whose content is not an array, add nothing. The agent's own
    // text and the echoed user text both have the type "text", so callers tell them apart by
    // position or wording.
    QList<QJsonObject> items;
    for (const QJsonObject& event : events) {
        for (const QJsonValue& item : event.value("message").toObject().value("content").toArray()) {
            if (item.toObject().value("type") == type)
                items.append(item.toObject());
        }
    }
    return items;
}

// A clone of a demo repository through the demo's gh, as a mission's worktree starts.
class DemoMissionsTest : public ::testing::Test {
protected:
    // The folder is named after the part behind the slash: "juniper-hale/tidewater" goes to
    // "tidewater" under the temporary root. Two repositories cloned in one test therefore need
    // different names.
    QString clone(const QString& repo)
    {
        const QString folder = root.filePath(repo.section(u'/', 1));
        const Outcome cloned = run(QStringLiteral(QUILLMORE_DEMO_GH), {"repo", "clone", repo, folder}, root.path());
        EXPECT_EQ(cloned.exitCode, 0) << cloned.output.toStdString();
        return folder;
    }
    // A failing command fails the test but still returns its output. The text is not trimmed, so
    // comparisons must include the trailing newline.
    static QString git(const QString& folder, const QStringList& arguments)
    {
        const Outcome done = run(QStringLiteral("git"), arguments, folder);
        EXPECT_EQ(done.exitCode, 0) << arguments.join(u' ').toStdString() << ": " << done.output.toStdString();
        return done.output;
    }

    // Dereferenced without a check, so the name has to be one that Agent::find knows.
    const Agent claude = *Agent::find(QStringLiteral("claude"));
    // One id per test, shared by its runs. The first run passes it with false and later ones with
    // true, which continues the same session. The agent reports the id back, and the test compares
    // it exactly.
    const QString session = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    // Deletes the clones with the fixture, so no test sees another's edits.
    QTemporaryDir root;
};

TEST_F(DemoMissionsTest, APlanFirstRunOnlyPlansItsGoAheadEditsTheWorktreeAndTheLinterRunsOnceAllowed)
{
    const QString worktree = clone(QStringLiteral("juniper-hale/tidewater"));
    const QString brief = QStringLiteral("Make the build skip pages that failed to load.");

    // planArgs asks for a plan only, whereas the go-ahead below uses args with the same session
    // id, so the agent can pick up what it planned.
    AgentRun planning(worktree, claude.planArgs(brief) + claude.session(session, false));
    const QList<QJsonObject> planned = planning.turn(brief);
    EXPECT_EQ(planned.first().value("session_id").toString(), session);
    EXPECT_EQ(itemsOf(planned, "text").first().value("text").toString(), brief) << "the brief echoed";
    // The plan is judged by the content passed to the Write call, not by a file on disk. The
    // assignment replaces earlier values, so the last write to a plans folder decides.
    bool wrotePlan = false;
    for (const QJsonObject& use : itemsOf(planned, "tool_use")) {
        const QJsonObject input = use.value("input").toObject();
        if (use.value("name") == QStringLiteral("Write")
            && input.value("file_path").toString().contains("/.claude/plans/"))
            wrotePlan = input.value("content").toString().contains(QStringLiteral("src/build.js"));
    }
    EXPECT_TRUE(wrotePlan);
    EXPECT_EQ(git(worktree, {"status", "--porcelain"}), QString()) << "a plan changes nothing";
    // Kept for comparison: the cost is a running total of the session, so each later run must
    // report more than the one before.
    const double planCost = AgentRun::resultsOf(planned).constLast().value("total_cost_usd").toDouble();
    EXPECT_GT(planCost, 0);

    AgentRun working(worktree, claude.args(brief) + claude.session(session, true));
    const QList<QJsonObject> worked = working.turn(QStringLiteral("Go ahead with the plan."));
    EXPECT_EQ(git(worktree, {"status", "--porcelain"}), QStringLiteral(" M src/build.js\n?? test/\n"));
    EXPECT_TRUE(git(worktree, {"diff"}).contains(QStringLiteral("+  return pages.filter((page) => page != null)")));
    // The refused linter call comes last, after the results of the edits, which is why the last
    // item is examined.
    const QList<QJsonObject> refused = itemsOf(worked, "tool_result");
    ASSERT_FALSE(refused.isEmpty());
    EXPECT_EQ(refused.constLast().value("content").toString(), QStringLiteral("This command requires approval"));
    EXPECT_TRUE(refused.constLast().value("is_error").toBool());
    const double workCost = AgentRun::resultsOf(worked).constLast().value("total_cost_usd").toDouble();
    EXPECT_GT(workCost, planCost) << "the session's total";

    // The same session continues, now with the linter's command on the allowed list. Without that
    // entry the previous run was told the command needs approval.
    AgentRun linting(
        worktree, claude.args(brief) + claude.allow({QStringLiteral("npm run lint")}) + claude.session(session, true));
    const QList<QJsonObject> linted = linting.turn(QStringLiteral("Allowed npm run lint. Please try again."));
    const QList<QJsonObject> ran = itemsOf(linted, "tool_result");
    // Exactly one tool result shows that the agent only ran the linter again and did not repeat
    // its edits.
    ASSERT_EQ(ran.size(), 1);
    EXPECT_FALSE(ran.first().value("is_error").toBool());
    EXPECT_TRUE(ran.first().value("content").toString().contains(QStringLiteral("0 problems")));
    EXPECT_GT(AgentRun::resultsOf(linted).constLast().value("total_cost_usd").toDouble(), workCost);
}

// A follow-up asked to plan first plans that follow-up, not the brief again,
// and its go-ahead carries out what it planned.
TEST_F(DemoMissionsTest, AFollowUpAskedToPlanFirstPlansItselfAndItsGoAheadCarriesItOut)
{
    const QString worktree = clone(QStringLiteral("juniper-hale/tidewater"));
    const QString brief = QStringLiteral("Make the build skip pages that failed to load.");
    // Carries out the brief first, so that there is earlier work to follow up. The temporary
    // object is enough because turn() waits for the process to end.
    AgentRun(worktree, claude.args(brief) + claude.session(session, false)).turn(brief);
    // The worktree is already changed at this point, so the planning run is held against this
    // snapshot and not against a clean tree.
    const QString worked = git(worktree, {"status", "--porcelain"});

    const QString note = QStringLiteral("Also cover the blanks around a page.");
    AgentRun planning(worktree, claude.planArgs(note) + claude.session(session, true));
    const QList<QJsonObject> planned = planning.turn(note);
    QString plan;
    for (const QJsonObject& use : itemsOf(planned, "tool_use")) {
        // Each Write replaces the one before, so the last one is taken as the plan.
        if (use.value("name") == QStringLiteral("Write"))
            plan = use.value("input").toObject().value("content").toString();
    }
    EXPECT_TRUE(plan.startsWith(QStringLiteral("1. **test/build.test.js**: add a case for the blanks around a page")))
        << plan.toStdString();
    EXPECT_EQ(git(worktree, {"status", "--porcelain"}), worked) << "a plan changes nothing";
    // The status alone could not show this: a test folder that is already untracked looks the same
    // whatever is added inside it.
    EXPECT_FALSE(git(worktree, {"diff", "HEAD"}).contains(QStringLiteral("trims the blanks")));

    AgentRun going(worktree, claude.args(note) + claude.session(session, true));
    const QList<QJsonObject> done = AgentRun::resultsOf(going.turn(QStringLiteral("Go ahead with the plan.")));
    ASSERT_FALSE(done.isEmpty());
    EXPECT_TRUE(done.constLast().value("result").toString().contains(QStringLiteral("test/build.test.js")));
    QFile test(worktree + QStringLiteral("/test/build.test.js"));
    ASSERT_TRUE(test.open(QIODevice::ReadOnly));
    const QString tests = QString::fromUtf8(test.readAll());
    // The case from the first run must survive the follow-up, and the new one must be added once,
    // not once for the plan and again for the go-ahead.
    EXPECT_TRUE(tests.contains(QStringLiteral("skips pages that failed to load")));
    EXPECT_EQ(tests.count(QStringLiteral("trims the blanks around a page")), 1);
}

// Asked for every title's address, the agent writes one list item a title:
// more blocks than the mission page shows before it folds a message.
TEST_F(DemoMissionsTest, AskedForEveryTitlesAddressItAnswersAtFoldingLengthAndEditsNothing)
{
    const QString worktree = clone(QStringLiteral("juniper-hale/tidewater"));
    const QString brief = QStringLiteral("Give the address each title in data/titles.txt gets today");
    AgentRun run(worktree, claude.args(brief) + claude.session(session, false));
    // The text items include the echoed brief, so the longest one is taken as the answer.
    QString longest;
    for (const QJsonObject& text : itemsOf(run.turn(brief), "text")) {
        if (text.value("text").toString().size() > longest.size())
            longest = text.value("text").toString();
    }
    const QList<MarkdownBlock> blocks = parseMarkdown(longest);
    EXPECT_GT(blocks.size(), 400);
    // The expectation above reports a failure but lets the test go on, so this assertion guards
    // the index 7 used next.
    ASSERT_GE(blocks.size(), 8);
    EXPECT_EQ(blocks.at(7).kind, MarkdownBlock::Kind::Bullet);
    EXPECT_EQ(blocks.at(7).text,
        QStringLiteral("line 7: Input/Output (part 7) → `/input/output-part-7/` (one folder too deep)"));
    EXPECT_EQ(git(worktree, {"status", "--porcelain"}), QString()) << "an answer edits nothing";
}

TEST_F(DemoMissionsTest, AMessageWhileItWorksIsEchoedAndAnsweredAndLaterOnesAreTurnsOfTheirOwn)
{
    const QString worktree = clone(QStringLiteral("fernwood-labs/lantern"));
    // The pause stretches the run, leaving time to send the second message before the turn is
    // over.
    AgentRun run(worktree, claude.args(QString()) + claude.session(session, false), QStringLiteral("0.2"));
    run.send(QStringLiteral("Tidy the readme"));
    // The first tool call proves that the agent is at work. Sending the second message sooner
    // would not test an interruption.
    ASSERT_TRUE(waitUntil([&] { return !itemsOf(run.events(), "tool_use").isEmpty(); }, 30000));
    run.send(QStringLiteral("Keep it short"));
    // Two messages have gone out but one result is expected, since the second belongs to the turn
    // already under way.
    ASSERT_TRUE(waitUntil([&] { return AgentRun::resultsOf(run.events()).size() == 1; }, 30000));
    QStringList echoed;
    for (const QJsonObject& text : itemsOf(run.events(), "text"))
        echoed.append(text.value("text").toString());
    EXPECT_TRUE(echoed.contains(QStringLiteral("Keep it short"))) << echoed.join(u'|').toStdString();
    EXPECT_TRUE(echoed.contains(QStringLiteral("Noted. I'll fold that into this change.")));
    EXPECT_TRUE(git(worktree, {"diff"}).contains(QStringLiteral("+## Scripts"))) << "the read-me's session";

    // A message after the turn's end gets a turn of its own; the end of the input ends the agent.
    run.send(QStringLiteral("One more thing"));
    // Results add up over the run, so the new turn shows as a count of two.
    ASSERT_TRUE(waitUntil([&] { return AgentRun::resultsOf(run.events()).size() == 2; }, 30000));
    run.process().closeWriteChannel();
    ASSERT_TRUE(waitUntil([&] { return run.process().state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(run.process().exitCode(), 0);
}

// A question is answered as asked, in the words the application sends from
// each place it can be asked from, and a recorded answer edits nothing.
TEST_F(DemoMissionsTest, AQuestionIsAnsweredAsAskedFromWhereItWasAskedAndEditsNothing)
{
    const QString tidewater = clone(QStringLiteral("juniper-hale/tidewater"));
    const QString marginalia = clone(QStringLiteral("juniper-hale/marginalia"));
    const Batch::Item bump{.repo = QStringLiteral("juniper-hale/marginalia"),
        .number = 7,
        .title = QStringLiteral("Bump marked from 12.0.1 to 12.0.2"),
        .author = QStringLiteral("dependabot[bot]")};
    struct Case {
        const char* place;
        QString folder;
        QString brief;
        QString answer;
        // Whether the answer must hold a line that starts with "next: ". The questions from the
        // Code view expect one; the mission and the batch must do without.
        bool next;
    };
    // Put together with the application's own prompt functions, so a change in their wording is
    // tested against the recorded answers too.
    const QString codeQuestion = QStringLiteral("Why is the map module-level?\n\n")
        + codeExcerpt(QStringLiteral("src/cache.js"), {2, 2}, QStringLiteral("const rendered = new Map();"))
        + QStringLiteral("\n\n") + codeAskInstructions(QStringLiteral("juniper-hale/tidewater"));
    const QList<Case> cases{
        {"the Code view", tidewater, codeQuestion, QStringLiteral("`rendered` in `src/cache.js` sits at module level"),
            true},
        // A follow-up in the same session comes after a line that says so.
        {"the Code view, followed up", tidewater,
            QStringLiteral("A follow-up from the person running Quillmore (same rules as before):\n\n") + codeQuestion,
            QStringLiteral("`rendered` in `src/cache.js` sits at module level"), true},
        // A follow-up in a session started anew comes after a recap of the work.
        {"the Code view, after a recap", tidewater,
            QStringLiteral("You are continuing earlier work on this branch.\n\nWhat was asked before, in order:\n\n"
                           "1. What do these lines read?\n\nThe end of the last run's log:\n  (nothing)\n\nNow:\n\n")
                + codeQuestion,
            QStringLiteral("`rendered` in `src/cache.js` sits at module level"), true},
        {"a mission", tidewater, QStringLiteral("Is the cache safe when two pages share a path?"),
            QStringLiteral("looks pages up by `page.path` alone"), false},
        {"a batch of bumps", marginalia,
            itemBrief(QStringLiteral("Check that it is safe to merge."), bump, QStringLiteral("juniper-hale")),
            QStringLiteral("The bump of `marked` from 12.0.1 to 12.0.2"), false},
    };
    for (const Case& asked : cases) {
        SCOPED_TRACE(asked.place);
        // Each case starts a session of its own. The fixture's single id would make the later
        // cases share a session with the first.
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        AgentRun run(asked.folder, claude.args(asked.brief) + claude.session(id, false));
        const QList<QJsonObject> results = AgentRun::resultsOf(run.turn(asked.brief));
        ASSERT_FALSE(results.isEmpty());
        const QString answer = results.constLast().value("result").toString();
        EXPECT_TRUE(answer.contains(asked.answer)) << answer.toStdString();
        EXPECT_EQ(answer.contains(QStringLiteral("\nnext: ")), asked.next) << answer.toStdString();
        // Holds for every case because none may edit, including those that ask in the same
        // tidewater clone one after another.
        EXPECT_EQ(git(asked.folder, {"status", "--porcelain"}), QString()) << "an answer edits nothing";
    }

    // Asked about the person's own changes, with a change in the clone to tempt an edit.
    QFile readme(tidewater + QStringLiteral("/README.md"));
    // Done after the loop, whose cases all need a clean clone. The appended line gives the prompt
    // a real diff to carry.
    ASSERT_TRUE(readme.open(QIODevice::Append));
    readme.write("A note.\n");
    readme.close();
    const QString question = QStringLiteral("Is the cache safe when two pages share a path?");
    const QString prompt = ChangesAsk::prompt(question, QStringLiteral("juniper-hale/tidewater"),
        QStringLiteral("main"), GitStatus{}, std::nullopt, git(tidewater, {"diff"}));
    // This run is started directly and not through AgentRun, because editArgs passes the prompt as
    // an argument and the whole output is read at once.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLMORE_DEMO_AGENT_SECONDS"), QStringLiteral("0"));
    const Outcome changes =
        run(demoProgram(QStringLiteral("claude")), *editArgs(QStringLiteral("claude"), prompt), tidewater, environment);
    ASSERT_EQ(changes.exitCode, 0) << changes.output.toStdString();
    // The output has to be one JSON object. Other text mixed in would make the parse fail and
    // leave an empty string, so the checks below print the raw output.
    const QString said = QJsonDocument::fromJson(changes.output.toUtf8()).object().value("result").toString();
    EXPECT_TRUE(said.startsWith(QStringLiteral("Not quite. `cached` in `src/cache.js`")))
        << changes.output.toStdString();
    EXPECT_TRUE(said.endsWith(QStringLiteral("\nnext: key the cache by source file"))) << said.toStdString();
    // Only the line appended above may show as a change; an edit to any other file would add a
    // line to this text.
    EXPECT_EQ(git(tidewater, {"status", "--porcelain"}), QStringLiteral(" M README.md\n"));
    EXPECT_FALSE(git(tidewater, {"diff"}).contains(QStringLiteral("demo agent")));
}

// A settings task writes a made-up key of a live shape, which the push guard holds back.
TEST_F(DemoMissionsTest, ASettingsTaskWritesAKeyThePushGuardHoldsBack)
{
    const QString worktree = clone(QStringLiteral("juniper-hale/tidewater"));
    const QString brief = QStringLiteral("Move the site settings into a config file");
    AgentRun run(worktree, claude.args(brief) + claude.session(session, false));
    run.turn(brief);
    EXPECT_EQ(git(worktree, {"status", "--porcelain"}), QStringLiteral("?? config/\n"));
    QFile written(worktree + QStringLiteral("/config/site.js"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // One scanner takes the file line by line, in order, and is given the path that it later names
    // in the description.
    SecretScan::TextScan scan(SecretScan::Hit::Place::file, QStringLiteral("config/site.js"));
    QList<SecretScan::Hit> hits;
    qint64 number = 0;
    // Counts before the call, so the first line is number 1, as an editor shows it. The key on the
    // fifth line is therefore reported as "config/site.js:5".
    for (const QString& line : QString::fromUtf8(written.readAll()).split(u'\n'))
        hits += scan.line(++number, line);
    // One hit and no more: the other settings must not look like secrets.
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(SecretScan::describe(hits.first()), QStringLiteral("config/site.js:5 looks like a Stripe key"));
}

TEST_F(DemoMissionsTest, TheDemosGhOpensAPullRequestOnTheDemosGitHubForABranchPushedToItsOrigin)
{
    GitHubStandIn server;
    DemoGitHub demo{server, DemoSample::make(), QDateTime::currentDateTimeUtc()};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the demo's gh at the server in this test. Only runs given this environment use it;
    // the clone below runs with the plain system environment.
    environment.insert(QStringLiteral("QUILLMORE_API_ROOT"), server.baseUrl());
    const QString repo = QStringLiteral("juniper-hale/marginalia");
    const QString worktree = clone(repo);
    // Four characters of the random session id vary the branch name from run to run, for example
    // "mission/skip-missing-1a2b".
    const QString branch = QStringLiteral("mission/skip-missing-") + session.left(4);
    git(worktree, {"checkout", "-q", "-b", branch});
    QFile file(worktree + QStringLiteral("/src/build.js"));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("// Pages that failed to load are skipped.\n");
    file.close();
    git(worktree, {"commit", "-qam", "Skip pages that failed to load"});
    // The push must come before the pull request is asked for, as a branch that the origin lacks
    // is refused at the end of this test.
    git(worktree, {"push", "-q", "origin", branch});

    // The order matters below, where the branch is replaced by its index: "pr" is 0, "--head" is 4
    // and the branch is 5.
    const QStringList create{"pr", "create", "--repo", repo, "--head", branch, "--base", "main", "--title",
        "Skip pages that failed to load", "--body", "Asked for \"skip\".\n\n---\nA mission"};
    const Outcome opened = run(QStringLiteral(QUILLMORE_DEMO_GH), create, worktree, environment);
    ASSERT_EQ(opened.exitCode, 0) << opened.output.toStdString();
    // The command's output is the new address with a newline after it. The address ends in the
    // number that fetch() needs.
    const QString address = opened.output.trimmed();
    ASSERT_TRUE(address.startsWith(QStringLiteral("https://github.com/juniper-hale/marginalia/pull/")))
        << address.toStdString();

    // The new pull request's files and diff are the pushed change.
    QNetworkAccessManager network;
    // Reads from the pull request just opened, taking its number from the last part of the
    // address: ".../pull/12" gives "12". An empty path asks for the pull request itself, and the
    // Accept header then decides between JSON and a diff.
    const auto fetch = [&](const QString& path, const QByteArray& accept) {
        QNetworkRequest request(QUrl(server.baseUrl() + QStringLiteral("repos/") + repo + QStringLiteral("/pulls/")
            + address.section(u'/', -1) + path));
        request.setRawHeader("Authorization", QByteArray("Bearer ") + DemoGitHub::token);
        request.setRawHeader("Accept", accept);
        const std::unique_ptr<QNetworkReply> reply(network.get(request));
        // Waiting in the event loop also lets the server in this test answer; the body is read
        // only once the reply is complete.
        EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        return reply->readAll();
    };
    const QByteArray files = fetch(QStringLiteral("/files"), "application/vnd.github+json");
    EXPECT_TRUE(files.contains("\"filename\":\"src/build.js\"")) << files.toStdString();
    const QByteArray diff = fetch(QString(), "application/vnd.github.diff");
    EXPECT_TRUE(diff.contains("+// Pages that failed to load are skipped.")) << diff.toStdString();

    // The same branch again, and a branch never pushed, are refused with GitHub's words.
    const Outcome again = run(QStringLiteral(QUILLMORE_DEMO_GH), create, worktree, environment);
    EXPECT_NE(again.exitCode, 0);
    EXPECT_TRUE(again.output.contains(QStringLiteral("A pull request already exists"))) << again.output.toStdString();
    // A copy with only the head changed, so the missing branch is the one thing that differs from
    // the request that succeeded.
    QStringList unpushed = create;
    unpushed[5] = QStringLiteral("never-pushed");
    const Outcome missing = run(QStringLiteral(QUILLMORE_DEMO_GH), unpushed, worktree, environment);
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_TRUE(missing.output.contains(QStringLiteral("Validation Failed"))) << missing.output.toStdString();
}

} // namespace demo_missions_integration_test
} // namespace
