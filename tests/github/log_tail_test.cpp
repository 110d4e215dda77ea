#include "github/github_downloads.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace log_tail_test {

class LogTail : public ::testing::Test {
protected:
    QString write(const QByteArray& bytes)
    {
        const QString path = folder.filePath(QStringLiteral("log.txt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    QTemporaryDir folder;
};

TEST_F(LogTail, KeepsTheLastBytesFromTheStartOfALine)
{
    const struct {
        QByteArray log;
        qint64 limit;
        QString text;
    } cases[] = {
        {"one\ntwo\n", 8, "one\ntwo\n"},
        {"one\ntwo\n", 7, "(The log's first 1 byte aren't shown.)\ntwo\n"},
        {"first line\nsecond\nthird\n", 13, "(The log's first 11 bytes aren't shown.)\nthird\n"},
        // No line break in what is kept: nothing more is dropped.
        {"abcdefghij", 4, "(The log's first 6 bytes aren't shown.)\nghij"},
        // A character cut in two becomes U+FFFD; the line break ends its line.
        {"x\xc3\xa9\ny", 3, QStringLiteral("(The log's first 2 bytes aren't shown.)\ny")},
        {"\xc3\xa9z", 2, QStringLiteral("(The log's first 1 byte aren't shown.)\n\ufffdz")},
        {"", 4, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readLogTail(write(c.log), c.limit), c.text) << c.log.constData();
}

TEST_F(LogTail, AFileThatCannotBeReadThrows)
{
    EXPECT_THROW(readLogTail(folder.filePath(QStringLiteral("missing.txt")), 10), DownloadFileError);
}

TEST(ByteCountText, CountsInDecimalUnits)
{
    EXPECT_EQ(byteCountText(1), "1 byte");
    EXPECT_EQ(byteCountText(999), "999 bytes");
    EXPECT_TRUE(byteCountText(8'400'000).contains(QLatin1String("MB"))) << byteCountText(8'400'000).toStdString();
}

} // namespace log_tail_test
} // namespace
