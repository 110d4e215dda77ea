/*
 * Checks a writer that saves JSON documents on a thread of its own. A write is queued either with
 * a finished document or with a function that makes one when its turn comes. The tests read the
 * files only after flush has returned or the writer is gone, since before that a write may still
 * be waiting. A journal shared with the queued functions tells which of them ran, and in what
 * order.
 */
#include "platform/json_file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QMutex>
#include <QSemaphore>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace json_file_writer_test {

// The writes that ran, in order, as "<path's file name>:<value>"; filled from
// the writer's thread.
class Journal {
public:
    void add(const QString& line)
    {
        QMutexLocker lock(&m_mutex);
        m_lines.append(line);
    }
    // Hands out a copy taken under the lock, so the caller can read it while the writer's thread
    // goes on adding.
    QStringList lines()
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }

private:
    QMutex m_mutex;
    QStringList m_lines;
};

class JsonFileWriterTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    // A write of {"value": value} that the journal sees when it runs.
    JsonFileWriter::Make document(const char* name, int value)
    {
        // The function runs later on another thread, so it holds its own share of the journal. The
        // name is kept as a bare pointer and must outlive the write, as a literal does.
        return [journal = journal, name, value]() -> std::optional<QJsonDocument> {
            journal->add(QString::fromLatin1(name) + u':' + QString::number(value));
            return QJsonDocument(QJsonObject{{QStringLiteral("value"), value}});
        };
    }

    // Gives -1 for a file that is missing or holds no number under "value", which is why the tests
    // write only positive values.
    int valueIn(const char* name) const
    {
        QFile file(path(name));
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        return QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("value")).toInt(-1);
    }

    QTemporaryDir folder;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    // Declared last and so destroyed first: what is still queued gets written while the folder
    // exists.
    JsonFileWriter writer;
};

TEST_F(JsonFileWriterTest, WritesFinishInTheOrderAskedAndAQueuedWriteOfTheSameFileIsReplaced)
{
    // The first write holds the writer's thread until the others are queued.
    auto started = std::make_shared<QSemaphore>();
    auto release = std::make_shared<QSemaphore>();
    writer.write(path("a.json"), [started, release, journal = journal]() -> std::optional<QJsonDocument> {
        started->release();
        release->acquire();
        journal->add(QStringLiteral("a.json:1"));
        return QJsonDocument(QJsonObject{{QStringLiteral("value"), 1}});
    });
    // From here on the first write is running and no longer queued, so the next write of a.json
    // has to wait behind it and cannot replace it.
    started->acquire();
    writer.write(path("a.json"), document("a.json", 2)); // waits while the first runs
    writer.write(path("b.json"), document("b.json", 1));
    writer.write(path("a.json"), document("a.json", 3)); // takes the place of 2, after b
    release->release();
    writer.flush();

    // The function for 2 was never called, so it is missing here and not merely overwritten on
    // disk.
    EXPECT_EQ(journal->lines(), QStringList({"a.json:1", "b.json:1", "a.json:3"}));
    EXPECT_EQ(valueIn("a.json"), 3);
    EXPECT_EQ(valueIn("b.json"), 1);
}

TEST_F(JsonFileWriterTest, FlushWaitsForTheLastWriteAndNothingMadeWritesNothing)
{
    // How many of the first nineteen are replaced while queued depends on timing; the last one
    // must reach the disk.
    for (int value = 1; value <= 20; ++value)
        writer.write(path("c.json"), QJsonDocument(QJsonObject{{QStringLiteral("value"), value}}));
    writer.write(path("d.json"), [] { return std::optional<QJsonDocument>(); });
    writer.flush();
    EXPECT_EQ(valueIn("c.json"), 20);
    EXPECT_FALSE(QFileInfo::exists(path("d.json")));
}

TEST_F(JsonFileWriterTest, AMissingFolderIsMadeOwnerOnlyAndTheFormatIsKept)
{
    const QString nested = folder.filePath(QStringLiteral("new/e.json"));
    writer.write(nested, QJsonDocument(QJsonObject{{QStringLiteral("value"), 5}}), QJsonDocument::Compact);
    writer.flush();
    QFile file(nested);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared as bytes, because an indented file would parse to the same object.
    EXPECT_EQ(file.readAll(), QByteArray("{\"value\":5}"));
    EXPECT_EQ(QFileInfo(folder.filePath(QStringLiteral("new"))).permissions()
            & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
        QFileDevice::Permissions());
}

TEST_F(JsonFileWriterTest, AWriterThatGoesAwayFinishesWhatWasAsked)
{
    {
        // There is no flush here: the destructor alone has to see the queued write through.
        JsonFileWriter shortLived;
        shortLived.write(path("f.json"), document("f.json", 7));
    }
    EXPECT_EQ(valueIn("f.json"), 7);
}

} // namespace json_file_writer_test
} // namespace
