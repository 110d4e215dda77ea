// The read-only arguments of review drafts and the editing arguments of fixes
// against the real agent programs
// (the versions pinned in tests/package.json, installed into
// tests/node_modules by ./dev test): every flag we pass, and every mode we
// choose with one, is one the program's own help names.

#include "agenthelp/read_only_args.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {
// Its own names, apart from the files compiled with it.
namespace read_only_args_integration_test {

QString programsFolder()
{
    const QString chosen = qEnvironmentVariable("QUILLMORE_REAL_AGENTS_BIN");
    if (!chosen.isEmpty())
        return chosen;
    return QStringLiteral(QT_TESTCASE_SOURCEDIR "/node_modules/.bin");
}

// The program's help for `command` (empty: the program itself), read in a
// home of its own with every proxy closed.
QString help(const QString& program, const QStringList& command)
{
    QTemporaryDir home;
    QProcessEnvironment env;
    env.insert("PATH", QFileInfo(program).absolutePath() + ":/usr/local/bin:/usr/bin:/bin");
    env.insert("HOME", home.path());
    env.insert("LANG", "C.UTF-8");
    env.insert("NO_COLOR", "1");
    env.insert("HTTPS_PROXY", "http://127.0.0.1:9");
    env.insert("HTTP_PROXY", "http://127.0.0.1:9");
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, command + QStringList{QStringLiteral("--help")});
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    return QString::fromUtf8(process.readAll());
}

struct ReadOnlyCase {
    const char* agent;
    std::optional<QStringList> (*build)(const QString& agentId, const QString& prompt);
    QStringList command; // the subcommand whose help lists the flags
    QList<QPair<QString, QString>> modes; // a flag and the mode it must offer
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.agent << (c.build == &editArgs ? " edit" : ""); }

class ReadOnlyArgsReal : public ::testing::TestWithParam<ReadOnlyCase> { };

TEST_P(ReadOnlyArgsReal, EveryFlagAndModeIsTheProgramsOwn)
{
    const ReadOnlyCase& c = GetParam();
    const QString program = QDir(programsFolder()).filePath(QLatin1String(c.agent));
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << c.agent << " is not installed in " << programsFolder().toStdString();
    const QString text = help(program, c.command);
    ASSERT_FALSE(text.trimmed().isEmpty());
    const QString prompt = QStringLiteral("Review the diff.");
    const std::optional<QStringList> args = c.build(QLatin1String(c.agent), prompt);
    ASSERT_TRUE(args);
    for (const QString& arg : *args) {
        if (!arg.startsWith(u'-'))
            continue;
        const QRegularExpression named(
            QStringLiteral("(^|[\\s,])") + QRegularExpression::escape(arg) + QStringLiteral("\\b"));
        EXPECT_TRUE(named.match(text).hasMatch()) << c.agent << " has no " << arg.toStdString();
    }
    for (const auto& [flag, mode] : c.modes) {
        const qsizetype at = args->indexOf(flag);
        ASSERT_GE(at, 0) << flag.toStdString();
        EXPECT_EQ(args->value(at + 1), mode);
        EXPECT_TRUE(text.contains(mode)) << c.agent << " " << flag.toStdString() << " offers no " << mode.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Agents, ReadOnlyArgsReal,
    ::testing::Values(
        ReadOnlyCase{"claude", &readOnlyArgs, {},
            {{"--permission-mode", "plan"}, {"--permission-prompts", "none"}, {"--output-format", "json"}}},
        ReadOnlyCase{"codex", &readOnlyArgs, {"exec"}, {{"--sandbox", "read-only"}}},
        ReadOnlyCase{"gemini", &readOnlyArgs, {}, {{"--approval-mode", "plan"}}},
        ReadOnlyCase{"claude", &editArgs, {},
            {{"--permission-mode", "acceptEdits"}, {"--permission-prompts", "none"}, {"--output-format", "json"}}},
        ReadOnlyCase{"codex", &editArgs, {"exec"}, {{"--sandbox", "workspace-write"}}},
        ReadOnlyCase{"gemini", &editArgs, {}, {{"--approval-mode", "auto_edit"}}}),
    [](const ::testing::TestParamInfo<ReadOnlyCase>& info) {
        return std::string(info.param.agent) + (info.param.build == &editArgs ? "Edit" : "ReadOnly");
    });

} // namespace read_only_args_integration_test
} // namespace
