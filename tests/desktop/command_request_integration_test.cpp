// Reading the terminal command's request files from a real folder: the
// request's age either way, its version, links and ids, and that the file
// is gone afterwards whatever became of it. Also what the command itself
// writes, read back.

#include "desktop/command_request.h"
#include "desktop/command_request_file.h"
#include "github/iso_date.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace command_request_integration_test {

class RequestFolderTest : public ::testing::Test {
protected:
    // A fixed UTC moment stands in for the clock: it dates the requests that are written and is
    // also handed to the reader and the sweep. The age limits can therefore be tested to the
    // second, however slowly the tests run.
    const QDateTime now = QDateTime(QDate(2026, 1, 31), QTime(9, 30), Qt::UTC);

    QString folder() const { return dir.path() + QStringLiteral("/requests"); }
    QString fileOf(const QString& id) const { return folder() + u'/' + id + QStringLiteral(".json"); }

    // A request for "open" written `age` seconds before now (negative: after).
    QJsonObject request(qint64 age) const
    {
        // The date is `now` less the age, so request(120) is dated 09:28:00 and request(-60) is
        // dated 09:31:00. The other fields are valid, which lets a test spoil one of them and know
        // what caused the refusal.
        return {{"v", 1}, {"action", "open"}, {"repo", "mona/app"}, {"path", "/home/mona/app"},
            {"created", IsoDate::format(now.addSecs(-age))}};
    }
    // Writes the object straight under its final name rather than through writeCommandRequest, so
    // a test can also store what the command would not write. Without an id it draws a random UUID
    // and returns it. The content is on disk before the caller loads it, because the QFile closes
    // on return.
    QString write(const QJsonObject& object, QString id = {}) const
    {
        if (id.isEmpty())
            id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QFile file(fileOf(id));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(object).toJson());
        return id;
    }
    // The mask keeps the nine permission bits and drops the file type, so a regular file with 0600
    // compares equal to 0600u. A failed stat is reported and leaves the zeroed struct, which reads
    // as mode 0.
    static unsigned modeOf(const QString& path)
    {
        struct stat status { };
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        return status.st_mode & 0777;
    }
    std::optional<CommandRequest> load(const QString& id) const { return loadCommandRequest(id, now, folder()); }

    // The optional holds a problem, so an empty one means the folder is ready. EXPECT is used
    // because a constructor can't use the ASSERT macros, which return from the function.
    RequestFolderTest() { EXPECT_FALSE(prepareRequestsFolder(folder()).has_value()); }
    QTemporaryDir dir;
};

// Each case gets a file and id of its own, so none can be refused for an earlier one's sake. The
// table sets the limits: 119 seconds old passes and 120 does not, while a date ahead of the clock
// passes at 60 seconds and fails at 120.
TEST_F(RequestFolderTest, AgeAndVersionDecideAndTheFileGoesEitherWay)
{
    const struct {
        const char* name;
        QJsonObject object;
        bool accepted;
    } cases[] = {
        {"119 s old", request(119), true},
        {"120 s old", request(120), false},
        {"an hour old", request(3600), false},
        {"60 s ahead", request(-60), true},
        {"120 s ahead", request(-120), false},
        {"version 2",
            [&] {
                // The date is exactly `now`, so age can't be the reason and the version alone
                // decides.
                QJsonObject o = request(0);
                o["v"] = 2;
                return o;
            }(),
            false},
        {"no date",
            [&] {
                QJsonObject o = request(0);
                o.remove("created");
                return o;
            }(),
            false},
        {"a date without a zone",
            [&] {
                QJsonObject o = request(0);
                // The same wall-clock time as `now`, only without the closing zone mark. A reader
                // that assumed UTC would find an age of zero and accept it.
                o["created"] = "2026-01-31T09:30:00";
                return o;
            }(),
            false},
        {"no repository",
            [&] {
                QJsonObject o = request(0);
                o.remove("repo");
                return o;
            }(),
            false},
        {"unknown keys",
            [&] {
                // A key the reader doesn't know must not cost the request its acceptance, as long
                // as the version is still 1.
                QJsonObject o = request(0);
                o["later"] = true;
                return o;
            }(),
            true},
    };
    for (const auto& c : cases) {
        const QString id = write(c.object);
        EXPECT_EQ(load(id).has_value(), c.accepted) << c.name;
        // Checked for accepted and refused requests alike: reading uses the file up, so a bad
        // request can't lie there to be tried again.
        EXPECT_FALSE(QFileInfo::exists(fileOf(id))) << c.name << ": the file stays";
    }
}

TEST_F(RequestFolderTest, OnlyAUuidNamesAFileAndOnlyOnce)
{
    // The id is fixed because it needs letters: in capitals it becomes 4F2A3B1C-..., a different
    // name on a case-sensitive file system, which the upper-case load below relies on.
    const QString id = write(request(0), QStringLiteral("4f2a3b1c-0000-4000-8000-000000000001"));
    // The content is valid, so only the name can be why this file is refused. It must also
    // survive, since an id that is no UUID may neither read nor delete anything.
    const QString keep = write(request(0), QStringLiteral("not-a-uuid"));
    EXPECT_FALSE(load(QStringLiteral("not-a-uuid")).has_value());
    EXPECT_FALSE(load(QString()).has_value());
    EXPECT_TRUE(QFileInfo::exists(fileOf(keep))) << "a bad id touches nothing";

    const std::optional<CommandRequest> read = load(id.toUpper());
    ASSERT_TRUE(read.has_value()) << "an id in capitals reads the lower-case file";
    EXPECT_EQ(read->repo, QStringLiteral("mona/app"));
    // The first load removed the file, so the second finds nothing to run.
    EXPECT_FALSE(load(id).has_value()) << "the same link twice runs once";
}

TEST_F(RequestFolderTest, ALinkIsNeverFollowedNorWhatItPointsAtRemoved)
{
    QTemporaryDir elsewhere;
    const QString target = elsewhere.path() + QStringLiteral("/planted.json");
    QFile planted(target);
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    // What the link leads to is a fresh, valid request. If the reader followed the link it would
    // accept it, so a refusal shows that the link itself was turned down.
    planted.write(QJsonDocument(request(0)).toJson());
    planted.close();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_TRUE(QFile::link(target, fileOf(id)));

    EXPECT_FALSE(load(id).has_value());
    // isSymLink looks at the folder entry itself, whereas QFileInfo::exists follows a link and
    // would answer for the target.
    EXPECT_FALSE(QFileInfo(fileOf(id)).isSymLink()) << "the link is removed";
    EXPECT_TRUE(QFileInfo::exists(target)) << "what it pointed at stays";
}

// A round trip through the real writer and reader. The file's mode has to be checked before load,
// because load removes the file.
TEST_F(RequestFolderTest, TheCommandWritesWhatTheApplicationReads)
{
    CommandRequest written;
    written.v = 1;
    written.action = QStringLiteral("review");
    written.repo = QStringLiteral("mona/app");
    written.path = QStringLiteral("/home/mona/app");
    written.number = 12;
    written.created = IsoDate::format(now);
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_FALSE(writeCommandRequest(written, id, folder()).has_value());
    EXPECT_EQ(modeOf(fileOf(id)), 0600u);
    // The writer reports a problem when the id is already taken. The load that follows still
    // returns the first request, so the refused attempt has not damaged it.
    EXPECT_TRUE(writeCommandRequest(written, id, folder()).has_value()) << "never over an existing file";
    EXPECT_EQ(load(id), written);
    EXPECT_EQ(modeOf(folder()), 0700u);
}

TEST_F(RequestFolderTest, AFolderThatIsALinkOrOpenIsNotUsedAsItIs)
{
    // This sets mode 0705, which lets other users list and enter the folder. Preparing it again
    // must succeed and bring it back to 0700, not merely accept that it exists.
    QFile::setPermissions(folder(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
            | QFileDevice::ExeOther);
    EXPECT_FALSE(prepareRequestsFolder(folder()).has_value());
    EXPECT_EQ(modeOf(folder()), 0700u) << "made private again";

    QTemporaryDir elsewhere;
    const QString linked = dir.path() + QStringLiteral("/linked");
    // The link leads to a real, usable folder, so the refusal can only be about the link. A folder
    // reached that way could lie anywhere.
    ASSERT_TRUE(QFile::link(elsewhere.path(), linked));
    EXPECT_TRUE(prepareRequestsFolder(linked).has_value());
}

TEST_F(RequestFolderTest, ARequestAppearsOnlyWhole)
{
    CommandRequest written;
    written.v = 1;
    written.action = QStringLiteral("ask");
    written.repo = QStringLiteral("mona/app");
    written.path = QStringLiteral("/home/mona/app");
    // An input this long makes the write a large one, so writing directly under the final name
    // would show up as modify events.
    written.input = QString(200000, u'x');
    written.created = IsoDate::format(now);
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Whatever the command is doing when it is killed, the request's own name
    // is never a file being written.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch has to be in place before the request is written, as inotify reports only what
    // happens afterwards. A rename to the final name is not among the watched events, and a
    // creation is seen but not collected below.
    ASSERT_GE(
        ::inotify_add_watch(watch, QFile::encodeName(folder()).constData(), IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE), 0);
    ASSERT_FALSE(writeCommandRequest(written, id, folder()).has_value());
    // The bytes are read as inotify_event structs, so the buffer needs that type's alignment.
    alignas(inotify_event) char buffer[65536];
    QStringList writtenTo;
    // The descriptor is non-blocking: once the queue is empty, read returns -1 and the loop ends
    // instead of hanging. The write has already returned, so its events are queued by now.
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            // A length of zero means the event carries no file name, as for the watched folder
            // itself.
            if (event->len > 0 && (event->mask & (IN_MODIFY | IN_CLOSE_WRITE)))
                writtenTo.append(QString::fromLocal8Bit(event->name));
            // Records vary in size: a fixed header, then `len` bytes of name including its null
            // padding. Stepping by the header alone would land inside the name.
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    EXPECT_FALSE(writtenTo.contains(id + QStringLiteral(".json"))) << writtenTo.join(u' ').toStdString();
    // Hidden files are listed too, so a temporary file left behind under a dotted name would fail
    // this.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{id + QStringLiteral(".json")});
    EXPECT_EQ(modeOf(fileOf(id)), 0600u);
    EXPECT_EQ(load(id), written);
}

// The sweep goes by name and time of last writing. Requests and their dotted .part files go when
// too old (180 and 600 seconds here) and stay while recent (30 and 5). A request an hour ahead
// goes as well, while a day-old notes.txt is not the sweep's to touch.
TEST_F(RequestFolderTest, TheSweepRemovesWhatNoReaderWillTake)
{
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("kept.json"));
    QFile(outside).open(QIODevice::WriteOnly);
    const struct {
        const char* name;
        qint64 age; // seconds before now that it was last written
        bool removed;
    } cases[] = {
        {"0f0c5b8e-0000-4000-8000-000000000001.json", 180, true},
        {"0f0c5b8e-0000-4000-8000-000000000002.json", 30, false},
        {"0f0c5b8e-0000-4000-8000-000000000003.json", -3600, true},
        {".0f0c5b8e-0000-4000-8000-000000000004.json.part", 600, true},
        {".0f0c5b8e-0000-4000-8000-000000000005.json.part", 5, false},
        {"notes.txt", 86400, false},
    };
    for (const auto& c : cases) {
        const QString path = folder() + u'/' + QLatin1String(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << c.name;
        // The JSON is cut off in the middle of a string, so the files that go must go without
        // being parsed first.
        file.write("{\"v\": 1, \"input\": \"half");
        // The buffer must be written out before the time is set. Otherwise closing the file would
        // write it later and replace the chosen time with the real one.
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(now.addSecs(-c.age), QFileDevice::FileModificationTime));
    }
    const QString link = folder() + QStringLiteral("/0f0c5b8e-0000-4000-8000-000000000006.json");
    ASSERT_TRUE(QFile::link(outside, link));
    // A folder whose name ends like a request's must survive, so the name alone is not enough to
    // be removed.
    ASSERT_TRUE(QDir().mkdir(folder() + QStringLiteral("/inner.json")));

    sweepCommandRequests(folder(), now);

    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(folder() + u'/' + QLatin1String(c.name)), !c.removed) << c.name;
    // The link's own time is the real one, long before the clock's now.
    EXPECT_FALSE(QFileInfo(link).isSymLink()) << "a link is removed";
    EXPECT_TRUE(QFileInfo::exists(outside)) << "what it pointed at stays";
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("/inner.json")).isDir());
}

} // namespace command_request_integration_test
} // namespace
