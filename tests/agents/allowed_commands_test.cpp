/*
 * Checks how a command line is cut to its stem, which commands may be allowed, how refused ones
 * are found in a mission log, and how a repository's list is stored and suggested. The storage
 * test writes to the shared Defaults and also reads the raw key, so the key format is part of what
 * it pins.
 */
#include "agents/allowed_commands.h"
#include "platform/atomic_file.h"
#include "platform/defaults.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUuid>

namespace {
// Its own names, apart from the files compiled with it.
namespace allowed_commands_test {

// Only kind and text matter to these tests; id and time just complete the value.
MissionLine line(MissionLine::Kind kind, const QString& text)
{
    return MissionLine{QUuid::createUuid(), QDateTime::currentDateTimeUtc(), text, kind, std::nullopt};
}

TEST(CommandStemTest, KeepsTheWordsThatSayWhatIsAllowed)
{
    // Words are kept up to the first flag, path or shell operator, and how many depends on the
    // program: "npm run" takes a third word, plain "go" two. The match is case-sensitive, so "npm
    // RUN build" stops after two. Lines with a leading assignment or an early git flag are kept
    // whole, with runs of spaces made one.
    const struct {
        const char* line;
        const char* stem;
    } cases[] = {
        {"npm run build -- --watch", "npm run build"},
        {"go test ./...", "go test"},
        {"bundle exec rspec spec/models", "bundle exec rspec"},
        {"make", "make"},
        {"make && rm -rf build", "make"},
        {"   pytest   -q  ", "pytest"},
        {"FOO=1 make test", "FOO=1 make test"},
        {"./gradlew build", "./gradlew build"},
        {"npm RUN build", "npm RUN"},
        {"cargo test --release", "cargo test"},
        // A flag before the subcommand never leaves the bare program as the stem.
        {"git -C x push", "git -C x push"},
        {"git  --no-pager  log", "git --no-pager log"},
        {"ruby -w test.rb", "ruby -w test.rb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(commandStem(QLatin1String(c.line)), QLatin1String(c.stem)) << c.line;
}

TEST(AllowableCommandTest, RefusesShellsInterpretersPathsAndDeniedPairs)
{
    // "git status" passes and "git push" does not, so the pair is refused and not the program.
    // Case makes no difference to a refusal. npx, uv run and bash -c would run whatever follows
    // them.
    const struct {
        const char* command;
        bool allowable;
    } cases[] = {
        {"npm test", true},
        {"make", true},
        {"git status", true},
        {"npx jest", false},
        {"Perl build.pl", false},
        {"/usr/bin/make", false},
        {"git push origin main", false},
        {"Git Push", false},
        {"", false},
        {"uv run pytest", false},
        {"bash -c ls", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isAllowableCommand(QLatin1String(c.command)), c.allowable) << c.command;
}

TEST(RefusedCommandsTest, NamesEachRefusedStemOnceInOrder)
{
    using K = MissionLine::Kind;
    // The bare "requires approval" names no command, so "make test" has to come from the step
    // before it. The --quiet line repeats a stem already listed, ordinary output is not searched,
    // and the capitalised wording does not match.
    const QList<MissionLine> log{
        line(K::step, QStringLiteral("bash npm run lint --fix")),
        line(K::outputError, QStringLiteral("This command requires approval: npm run lint \u2026")),
        line(K::step, QStringLiteral("bash make test")),
        line(K::outputError, QStringLiteral("requires approval")),
        line(K::outputError, QStringLiteral("requires approval: npm run lint --quiet")),
        line(K::output, QStringLiteral("requires approval: cargo test")),
        line(K::outputError, QStringLiteral("Requires Approval: go test")),
    };
    EXPECT_EQ(refusedCommands(log), (QStringList{QStringLiteral("npm run lint"), QStringLiteral("make test")}));
    // With no step before it there is no command to name.
    EXPECT_TRUE(refusedCommands({line(K::outputError, QStringLiteral("requires approval"))}).isEmpty());
}

TEST(AllowedCommandsTest, StoresACleanListUnderTheLowerCasedName)
{
    // Entries are trimmed before duplicates are dropped, so four go in and two remain.
    setAllowedCommands(QStringLiteral("Octo/Repo"),
        {QStringLiteral("  npm test\t"), QString(), QStringLiteral("npm test"), QStringLiteral("cargo test")});
    EXPECT_EQ(allowedCommands(QStringLiteral("octo/repo")),
        (QStringList{QStringLiteral("npm test"), QStringLiteral("cargo test")}));
    EXPECT_EQ(Defaults::shared().stringList(QStringLiteral("allowedCommands.octo/repo")),
        (QStringList{QStringLiteral("npm test"), QStringLiteral("cargo test")}));

    // An empty list is stored, not removed: the key stays, though reading gives the same empty
    // list as for a repository never stored.
    setAllowedCommands(QStringLiteral("octo/repo"), {});
    EXPECT_TRUE(Defaults::shared().contains(QStringLiteral("allowedCommands.octo/repo")));
    EXPECT_TRUE(allowedCommands(QStringLiteral("octo/repo")).isEmpty());
    EXPECT_TRUE(allowedCommands(QStringLiteral("never/stored")).isEmpty());
}

TEST(SuggestedCommandsTest, FollowsTheMarkerFilesInTableOrder)
{
    QTemporaryDir dir;
    // Makefile is written first, yet "make test" is expected last. Both Python markers suggest
    // pytest, which appears once.
    for (const char* name : {"Makefile", "package.json", "pyproject.toml", "requirements.txt"})
        ASSERT_TRUE(AtomicFile::write(dir.filePath(QLatin1String(name)), "x").ok);
    EXPECT_EQ(suggestedCommands(dir.path()),
        (QStringList{QStringLiteral("npm test"), QStringLiteral("npm run lint"), QStringLiteral("npm run build"),
            QStringLiteral("pytest"), QStringLiteral("make test")}));
    EXPECT_TRUE(suggestedCommands(std::nullopt).isEmpty());
}

} // namespace allowed_commands_test
} // namespace
