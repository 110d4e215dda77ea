// The demo's agents draft reviews: run read-only in a draft's folder, their
// answer puts a comment on the first added line of the pull request's diff,
// wherever that is.

#include "agenthelp/read_only_args.h"
#include "agenthelp/review_answer.h"
#include "changes/review/review_answer_format.h"
#include "github/diff_parser.h"
#include "pulls/diff/diff_anchor.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {
// Its own names, apart from the files compiled with it.
namespace demo_codex_integration_test {

// One diff and the number of review comments it must lead to; the name serves for both the test's
// suffix and its printed value.
struct DiffCase {
    const char* name;
    const char* diff;
    int comments;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DiffCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const DiffCase& c, std::ostream* os) { *os << c.name; }

class DemoCodex : public ::testing::TestWithParam<DiffCase> { };

TEST_P(DemoCodex, CommentsOnTheFirstAddedLine)
{
    const DiffCase& c = GetParam();
    QTemporaryDir folder;
    // The prompt below doesn't carry the diff, so this file in the agent's working folder is how
    // the diff reaches it.
    QFile diff(folder.filePath(QStringLiteral("pr.diff")));
    ASSERT_TRUE(diff.open(QIODevice::WriteOnly));
    diff.write(c.diff);
    // Closing flushes the text to disk before the agent starts; a child process can't see what is
    // still buffered here.
    diff.close();
    // Whichever of them the person chose, the demo drafts the review.
    for (const QString& agent : {QStringLiteral("codex"), QStringLiteral("claude")}) {
        SCOPED_TRACE(agent.toStdString());
        // The agents lie beside the demo's gh: its folder is taken from the built-in path and the
        // agent's name is put after it.
        const QString program = QFileInfo(QStringLiteral(QUILLMORE_DEMO_GH)).absolutePath() + u'/' + agent;
        QProcess run;
        // A process environment replaces the inherited one whole, so it starts as a copy of the
        // system's and gains one variable.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUILLMORE_DEMO_AGENT_SECONDS"), QStringLiteral("0"));
        run.setProcessEnvironment(env);
        run.setWorkingDirectory(folder.path());
        run.start(program, *readOnlyArgs(agent, QStringLiteral("Review it.")));
        // This is also false when the program could not be started, so a missing agent stops the
        // test here.
        ASSERT_TRUE(run.waitForFinished(30000));
        const auto read = readReviewRun(agent, agent, false, run.exitCode(),
            QString::fromUtf8(run.readAllStandardOutput()), QString::fromUtf8(run.readAllStandardError()));
        // The result holds either an answer or a failure. The failure's message is fetched only
        // when the assertion fails, when the other alternative is the one held.
        const auto* answered = std::get_if<ReviewRunAnswer>(&read);
        ASSERT_NE(answered, nullptr) << std::get<ReviewRunFailure>(read).message.toStdString();
        // The answer is parsed against anchors made from the same diff the agent was given, so
        // both sides speak of the same lines.
        const std::optional<ReviewAnswer> answer =
            parseReviewAnswer(answered->text, diffAnchors(parseDiff(QString::fromUtf8(c.diff), 4000)));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->comments.size(), c.comments);
        EXPECT_FALSE(answer->summary.contains(QStringLiteral("Also:")));
    }
}

INSTANTIATE_TEST_SUITE_P(Diffs, DemoCodex,
    ::testing::Values(
        DiffCase{"secondFileDeepInIt",
            "diff --git a/README.md b/README.md\n--- a/README.md\n+++ b/README.md\n@@ -3,2 +3,1 @@\n keep\n-gone\n"
            "diff --git a/src/build/cache.rs b/src/build/cache.rs\n--- a/src/build/cache.rs\n+++ b/src/build/cache.rs\n"
            "@@ -40,3 +41,4 @@ impl Cache {\n     let a = 1;\n-    let b = 2;\n     let c = 3;\n+    let d = 4;\n",
            1},
        DiffCase{"onlyRemovals",
            "diff --git a/a.txt b/a.txt\n--- a/a.txt\n+++ b/a.txt\n@@ -1,2 +1,1 @@\n keep\n-gone\n", 0}),
    [](const ::testing::TestParamInfo<DiffCase>& info) { return std::string(info.param.name); });

// A self review asks for a test where code was added, not on a read-me's line
// that comes first in the diff; without code its first added line takes it.
TEST(DemoCodexSelfReview, PutsItsFindingOnTheFirstNewLineOfCode)
{
    // The diff is a QByteArray because the second case joins two texts; path and line say where
    // the finding must land.
    struct Case {
        QByteArray diff;
        const char* path;
        int line;
    };
    // The new side starts at 20 with the licence line, so the first added line is 21, although it
    // is blank.
    const char* readme = "diff --git a/README.md b/README.md\n--- a/README.md\n+++ b/README.md\n@@ -20,1 +20,3 @@\n"
                         " Released under the MIT licence.\n+\n+## Building\n";
    const char* code =
        "diff --git a/src/build.js b/src/build.js\n--- a/src/build.js\n+++ b/src/build.js\n@@ -1,3 +1,3 @@\n"
        "-export function build(pages) {\n+export function build(pages, { drafts = false } = {}) {\n"
        "   return pages;\n }\n";
    for (const Case& c : {Case{readme, "README.md", 21}, Case{QByteArray(readme) + code, "src/build.js", 1}}) {
        SCOPED_TRACE(c.path);
        QTemporaryDir folder;
        QFile diff(folder.filePath(QStringLiteral("changes.diff")));
        ASSERT_TRUE(diff.open(QIODevice::WriteOnly));
        diff.write(c.diff);
        diff.close();
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUILLMORE_DEMO_AGENT_SECONDS"), QStringLiteral("0"));
        run.setProcessEnvironment(env);
        run.setWorkingDirectory(folder.path());
        run.start(QFileInfo(QStringLiteral(QUILLMORE_DEMO_GH)).absolutePath() + QStringLiteral("/codex"),
            {QStringLiteral("exec")});
        ASSERT_TRUE(run.waitForFinished(30000));
        const SelfReview::Result result = parseSelfReviewAnswer(QString::fromUtf8(run.readAllStandardOutput()));
        // Stops the test before the indexing below could reach into an empty list.
        ASSERT_EQ(result.findings.size(), 1);
        EXPECT_EQ(result.findings[0].path, QString::fromUtf8(c.path));
        EXPECT_EQ(result.findings[0].line, c.line);
    }
}

} // namespace demo_codex_integration_test
} // namespace
