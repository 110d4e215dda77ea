// The organisation's policy read from inside a user namespace, which anyone
// may start without rights and where root's files show as another user's:
// its locks hold all the same.

#include "platform/managed_defaults.h"
#include "support/write_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace managed_defaults_integration_test {

// Set in the run inside the namespace: the policy's folder.
constexpr const char* insideVariable = "QUILLMORE_POLICY_INSIDE";

// Root maps itself to a plain user, so that root's files show as that
// user's; anyone else maps themselves to root, and root's files show as the
// overflow user.
QStringList namespaceCommand()
{
    if (::geteuid() == 0)
        return {QStringLiteral("--user"), QStringLiteral("--map-user=1000"), QStringLiteral("--map-group=1000")};
    return {QStringLiteral("--user"), QStringLiteral("--map-root-user")};
}

TEST(ManagedDefaultsNamespace, ThePolicysLocksHoldWhereRootsFilesShowAsAnotherUsers)
{
    if (qEnvironmentVariableIsSet(insideVariable)) {
        const ManagedDefaults managed = ManagedDefaults::fromRootOwnedFolder(qEnvironmentVariable(insideVariable));
        EXPECT_TRUE(managed.disablesMissions());
        EXPECT_EQ(managed.allowedAgents(), QSet<QString>{QStringLiteral("claude")});
        ASSERT_TRUE(managed.unverified().has_value());
        std::cout << "unverified: " << managed.unverified()->reason.toStdString() << std::endl;
        return;
    }

    QProcess probe;
    probe.start(QStringLiteral("unshare"), namespaceCommand() << QStringLiteral("true"));
    if (!probe.waitForFinished() || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "user namespaces are unavailable here: " << probe.readAllStandardError().toStdString()
                     << probe.errorString().toStdString();

    // Where the machine keeps root's folders root's alone (the test program's
    // own), the policy is verified outside the namespace; elsewhere it is
    // doubted on both sides.
    const QString place = QCoreApplication::applicationDirPath();
    const bool rootsAlone = ::geteuid() == 0 && !ManagedDefaults::untrustedPart(place);
    auto dir = rootsAlone ? std::make_unique<QTemporaryDir>(place + QStringLiteral("/policy-XXXXXX"))
                          : std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir->isValid());
    const QString file = dir->filePath(QStringLiteral("managed.json"));
    writeFile(file, R"({"DisableMissions": true, "AllowedAgents": "Claude"})");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir->path()).constData(), 0755), 0);
    if (rootsAlone) {
        EXPECT_FALSE(ManagedDefaults::fromRootOwnedFolder(dir->path()).unverified().has_value());
    }

    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    environment.insert(QString::fromLatin1(insideVariable), dir->path());
    QProcess inside;
    inside.setProcessEnvironment(environment);
    inside.setProcessChannelMode(QProcess::MergedChannels);
    inside.start(QStringLiteral("unshare"),
        namespaceCommand() << QCoreApplication::applicationFilePath()
                           << QStringLiteral("--gtest_filter=%1.%2")
                                  .arg(
                                      QString::fromLatin1(test->test_suite_name()), QString::fromLatin1(test->name())));
    ASSERT_TRUE(inside.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(inside.readAll());
    EXPECT_EQ(inside.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral(", not root"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

} // namespace managed_defaults_integration_test
} // namespace
