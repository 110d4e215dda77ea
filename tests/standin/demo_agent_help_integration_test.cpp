// What the demo brings for agent help on a pull-request page: its gh clones
// made-up repositories that hold every sample pull request's branches, and
// its agent is refused the linter until the linter is allowed.

#include "agents/agent.h"
#include "agents/allowed_commands.h"
#include "standin/demo_sample.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace demo_agent_help_integration_test {

QString demoProgram(const QString& name) { return QFileInfo(QStringLiteral(QUILLMORE_DEMO_GH)).dir().filePath(name); }

// Runs a program of the demo's in `folder` with the demo's data folder; its exit code and output.
std::pair<int, QString> run(
    const QString& program, const QStringList& arguments, const QString& folder, const QString& data)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    environment.insert(QStringLiteral("QUILLMORE_DEMO_AGENT_PAUSE"), QStringLiteral("0"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

TEST(DemoAgentHelp, EveryRepositoryClonesWithTheBranchesOfItsPullRequests)
{
    QTemporaryDir data;
    QTemporaryDir clones;
    const DemoSample sample = DemoSample::make();
    for (const DemoRepo& repo : sample.repos) {
        SCOPED_TRACE(repo.fullName.toStdString());
        const QString clone = clones.filePath(repo.fullName);
        const auto [code, output] = run(QStringLiteral(QUILLMORE_DEMO_GH),
            {QStringLiteral("repo"), QStringLiteral("clone"), repo.fullName, clone}, clones.path(), data.path());
        ASSERT_EQ(code, 0) << output.toStdString();
        for (const DemoConversation& conversation : sample.conversations) {
            if (conversation.repo != repo.fullName || !conversation.isPR)
                continue;
            for (const QString& branch : {conversation.branch, conversation.base}) {
                const auto [found, said] = run(QStringLiteral("git"),
                    {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("origin/") + branch},
                    clone, data.path());
                EXPECT_EQ(found, 0) << "#" << conversation.number << " " << branch.toStdString();
            }
        }
    }
}

TEST(DemoAgentHelp, TheAgentIsRefusedTheLinterUntilItIsAllowed)
{
    QTemporaryDir data;
    QTemporaryDir work;
    const QString agent = demoProgram(QStringLiteral("claude"));
    const auto [refusedCode, refused] =
        run(agent, {QStringLiteral("-p"), QStringLiteral("Run the linter")}, work.path(), data.path());
    EXPECT_EQ(refusedCode, 0);
    EXPECT_TRUE(refused.contains(QStringLiteral("requires approval"))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("\"command\":\"npm run lint -- --fix\"")));
    EXPECT_TRUE(isAllowableCommand(commandStem(QStringLiteral("npm run lint -- --fix"))));

    // The arguments the application gives once the person allowed the stem.
    const QStringList allowed =
        Agent::find(QStringLiteral("claude"))->allow({commandStem(QStringLiteral("npm run lint -- --fix"))});
    const auto [passedCode, passed] = run(agent,
        QStringList{QStringLiteral("-p")} + allowed + QStringList{QStringLiteral("again")}, work.path(), data.path());
    EXPECT_EQ(passedCode, 0);
    EXPECT_FALSE(passed.contains(QStringLiteral("requires approval"))) << passed.toStdString();
    EXPECT_TRUE(passed.contains(QStringLiteral("fixed 2 problems"))) << passed.toStdString();
}

} // namespace demo_agent_help_integration_test
} // namespace
