#include "workingcopy/conflict_markers.h"

#include "support/temp_repo.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace conflict_markers_integration_test {

// The markers real git leaves when a branch and its base changed the same
// line of a file with CRLF line ends, in the two-section and the
// three-section style.
class GitConflictTest : public ::testing::TestWithParam<const char*> {
protected:
    QString mergedFile()
    {
        repos.createOrigin({{QStringLiteral("a.txt"), "one\r\ntwo\r\nthree\r\n"}});
        repos.commitToOrigin(
            QStringLiteral("feature"), {{QStringLiteral("a.txt"), "one\r\ntwo on the branch\r\nthree\r\n"}});
        repos.commitToOrigin(
            QStringLiteral("main"), {{QStringLiteral("a.txt"), "one\r\ntwo on the base\r\nthree\r\n"}});
        const QString clone =
            repos.cloneOrigin(QStringLiteral("clone"), {QStringLiteral("--branch"), QStringLiteral("feature")});
        const GitResult merge = TempRepo::tryGit(clone,
            {QStringLiteral("-c"), QStringLiteral("merge.conflictStyle=") + QLatin1String(GetParam()),
                QStringLiteral("merge"), QStringLiteral("--no-edit"), QStringLiteral("origin/main")});
        EXPECT_FALSE(merge.succeeded());
        QFile file(clone + QStringLiteral("/a.txt"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }

    TempRepo repos;
};

TEST_P(GitConflictTest, ParsesAndKeepsTheFilesLineEnds)
{
    std::optional<QList<ConflictPart>> parts = ConflictPart::parse(mergedFile());
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 3);
    Conflict* conflict = (*parts)[1].conflict();
    ASSERT_TRUE(conflict);
    EXPECT_EQ(conflict->branch, QStringList{QStringLiteral("two on the branch\r")});
    EXPECT_EQ(conflict->base, QStringList{QStringLiteral("two on the base\r")});
    conflict->pick = ConflictPick::baseThenBranch;
    EXPECT_EQ(
        ConflictPart::resolvedText(*parts), QStringLiteral("one\r\ntwo on the base\r\ntwo on the branch\r\nthree\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Styles, GitConflictTest, ::testing::Values("merge", "diff3", "zdiff3"),
    [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace conflict_markers_integration_test
} // namespace
