#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace atomic_file_integration_test {

// Copies that killed saves of "settings.json" leave, and files that only look
// like them, in one folder beside the file being written.
class AtomicFileLeftovers : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    // A file last written an hour ago, as a killed save leaves it.
    void leave(const QString& name, QDateTime written = QDateTime::currentDateTimeUtc().addSecs(-3600))
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write("{\"half\": ");
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }

    QStringList entries() const
    {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    bool write() const { return AtomicFile::write(path(QStringLiteral("settings.json")), "{}").ok; }

    QTemporaryDir dir;
};

TEST_F(AtomicFileLeftovers, OnlyOldUnopenedCopiesOfTheFileItselfAreRemoved)
{
    leave(QStringLiteral("settings.json"));
    for (const char* copy : {"settings.json.AbCdEf", "settings.json.zzzzzz"})
        leave(QString::fromUtf8(copy));
    const QStringList lookAlikes = {
        QStringLiteral("settings.json.AbCdE"),
        QStringLiteral("settings.json.AbCdEfG"),
        QStringLiteral("settings.json.AbC1Ef"),
        QStringLiteral("settings.json.AbC-Ef"),
        QStringLiteral("settings.json-AbCdEf"),
        QStringLiteral("settings.jsonx.AbCdEf"),
        QStringLiteral("Settings.json.AbCdEf"),
        QStringLiteral(".settings.json.AbCdEf"),
        QStringLiteral("other.json.AbCdEf"),
        QStringLiteral("settings.json.\u00c9bCdEf"),
        QStringLiteral("linked-target"),
    };
    for (const QString& name : lookAlikes)
        leave(name);
    // A link, a folder and a copy in a folder below are not copies beside the file.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("linked-target")), path(QStringLiteral("settings.json.LinkTo"))));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("settings.json.Folder/settings.json.AbCdEf")));
    // A save in flight: written moments ago.
    leave(QStringLiteral("settings.json.Recent"), QDateTime::currentDateTimeUtc());

    ASSERT_TRUE(write());

    QStringList expected = lookAlikes;
    expected << QStringLiteral("settings.json") << QStringLiteral("settings.json.LinkTo")
             << QStringLiteral("settings.json.Folder") << QStringLiteral("settings.json.Recent");
    expected.sort();
    EXPECT_EQ(entries(), expected);
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("settings.json.Folder/settings.json.AbCdEf"))));
}

TEST_F(AtomicFileLeftovers, ACopyThatAnotherProcessHoldsOpenStays)
{
    const QString copy = QStringLiteral("settings.json.HeldOp");
    leave(copy);
    QProcess holder;
    holder.setStandardInputFile(path(copy));
    holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(holder.waitForStarted());

    ASSERT_TRUE(write());
    EXPECT_TRUE(entries().contains(copy));

    holder.kill();
    holder.waitForFinished();
    ASSERT_TRUE(write());
    EXPECT_FALSE(entries().contains(copy));
}

TEST_F(AtomicFileLeftovers, ACopyOfAnotherUserStays)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    const QString copy = QStringLiteral("settings.json.Others");
    leave(copy);
    constexpr uid_t nobody = 65534;
    ASSERT_EQ(chown(QFile::encodeName(path(copy)).constData(), nobody, nobody), 0);

    ASSERT_TRUE(write());
    EXPECT_TRUE(entries().contains(copy));
}

} // namespace atomic_file_integration_test
} // namespace
