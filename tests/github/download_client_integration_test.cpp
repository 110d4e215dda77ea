// Artifact and job-log downloads against the loopback stand-in, with GitHub
// sending the client on to a second host that plays the file store.

#include "client_test_support.h"

#include "github/github.h"
#include "github/github_downloads.h"
#include "github/github_error.h"
#include "github/network_error.h"
#include "platform/scratch_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace download_client_integration_test {

// The most of a job log that is kept, 8388608 bytes. The logs below are exactly this long, one
// byte longer and five bytes longer.
constexpr qint64 eightMiB = 8 * 1024 * 1024;

// Sets up two servers, the API from the base class and a file store, and remembers what the
// download folder held beforehand. Tests compare against that list at their end to show that no
// file was left behind.
class DownloadTest : public ApiStandInTest {
protected:
    void SetUp() override
    {
        ApiStandInTest::SetUp();
        // Taken after the base set-up, so only what the test itself adds counts as a leftover.
        before = entries();
    }
    void TearDown() override
    {
        // Sits in the tear-down so that it holds for each test here, including those whose
        // download fails or is cancelled.
        EXPECT_EQ(deliveredPokes(), 0) << "downloads never poke the status watcher";
        ApiStandInTest::TearDown();
    }

    // Lists hidden entries too, so a partial file under a dotted name would also be noticed.
    static QStringList entries()
    {
        return QDir(downloadFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // GitHub answers the API path with a redirect to the file store.
    void storeFile(const QString& apiPath, const QString& storePath, const StandInReply& reply)
    {
        // mid(1) drops the leading slash, so "/blobs/7.zip" is appended to the base address as
        // "blobs/7.zip?sig=abc". The query plays the signature that must survive the redirect.
        api->route("GET", apiPath, StandIn::redirect(302, fileStore.baseUrl() + storePath.mid(1) + "?sig=abc"));
        fileStore.route("GET", storePath, reply);
    }

    // A server separate from the API one, which lets the tests look at what each of them was sent.
    GitHubStandIn fileStore;
    GitHub gh{QStringLiteral("ghp_download-secret")};
    QStringList before;
};

TEST_F(DownloadTest, AnArtifactIsSavedFromTheFileStoreWhichGetsNoToken)
{
    // QByteArrayLiteral takes its length from the literal, so the zero byte in the middle and what
    // follows it are part of the content. A download treated as text would be cut there.
    const QByteArray zip = QByteArrayLiteral("PK\x03\x04 archive\0bytes");
    storeFile("/repos/octo/demo/actions/artifacts/7/zip", "/blobs/7.zip", StandInReply{200, {}, zip});

    const QString first = finish(gh.downloadArtifact("octo/demo", 7));
    // The same artifact again: it must get a path of its own and leave the first file alone.
    const QString second = finish(gh.downloadArtifact("octo/demo", 7));

    EXPECT_EQ(api->lastRequest().header("Authorization"), "Bearer ghp_download-secret");
    const RecordedRequest atStore = fileStore.lastRequest();
    EXPECT_FALSE(atStore.hasHeader("Authorization"));
    EXPECT_EQ(atStore.rawQuery, "sig=abc");
    EXPECT_NE(first, second);
    for (const QString& path : {first, second}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), zip);
        EXPECT_TRUE(path.endsWith(QLatin1String(".zip")));
        const QFileInfo folder(QFileInfo(path).absolutePath());
        EXPECT_NE(folder.absoluteFilePath(), QDir(QDir::tempPath()).absolutePath());
        // Keeps just the three bits in question and expects none of them set: group and others
        // can't list the folder, and others can't enter it.
        EXPECT_EQ(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther),
            QFileDevice::Permissions());
        // A finished artifact belongs to the caller, who has to remove it. Removing the file must
        // also be enough to bring the folder back to its earlier listing, as checked below.
        QFile::remove(path);
    }
    EXPECT_EQ(entries(), before);
}

// Artifacts and private job logs are kept out of the shared temporary folder,
// in the instance's own, which a later start sweeps when a kill left it.
TEST_F(DownloadTest, FilesAreKeptInTheInstancesOwnFolderOnlyItsOwnerMayOpen)
{
    const QString folder = downloadFolder();
    // The added slash makes this a real parent check; without it a sibling whose name merely
    // starts the same would pass.
    EXPECT_TRUE(folder.startsWith(ScratchFolder::path() + u'/')) << folder.toStdString();
    EXPECT_TRUE(ScratchFolder::path().startsWith(ScratchFolder::rootPath() + u'/'));
    // Qt reports the current user's rights in the User bits beside the Owner bits. Those are
    // masked out, which leaves owner, group and others to be compared with exactly read, write and
    // enter for the owner.
    EXPECT_EQ(QFileInfo(folder).permissions()
            & ~QFileDevice::Permissions(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(DownloadTest, AFailedArtifactSaysWhyInGitHubsWordsAndLeavesNoFile)
{
    // A 410 gets wording of its own in place of the server's "Gone", 404 and 403 pass the server's
    // message on, and a bare 500 falls back to words for the status.
    const struct {
        int status;
        StandInReply reply;
        QString description;
    } cases[] = {
        {410, StandIn::errorReply(410, "Gone"), "GitHub: the artifact expired (410)"},
        {404, StandIn::errorReply(404, "Not Found"), "GitHub: Not Found (404)"},
        {403, StandIn::errorReply(403, "Resource not accessible by integration"),
            "GitHub: Resource not accessible by integration (403)"},
        {500, StandIn::statusOnly(500), "GitHub: internal server error (500)"},
    };
    for (const auto& c : cases) {
        // The status doubles as the artifact's number, so each case has its own route.
        const QString path = QStringLiteral("/repos/octo/demo/actions/artifacts/%1/zip").arg(c.status);
        api->route("GET", path, c.reply);
        const GitHubError error = failureOf<GitHubError>(gh.downloadArtifact("octo/demo", c.status));
        EXPECT_EQ(error.description(), c.description);
    }
    EXPECT_EQ(entries(), before);
}

TEST_F(DownloadTest, AnExpiredFileStoreAddressSaysToTryAgain)
{
    const QString expired = QStringLiteral("The download address has expired; try the download again.");
    // A 403 from the store means something other than a 403 from the API, whose message is passed
    // on in the test above. Here the XML body must not reach the user.
    const StandInReply refused{403, {{"Content-Type", "application/xml"}}, "<Error>AuthenticationFailed</Error>"};
    storeFile("/repos/octo/demo/actions/artifacts/30/zip", "/blobs/30.zip", refused);
    storeFile("/repos/octo/demo/actions/jobs/30/logs", "/logs/30", refused);
    EXPECT_EQ(failureOf<GitHubError>(gh.downloadArtifact("octo/demo", 30)).description(), expired);
    EXPECT_EQ(failureOf<GitHubError>(gh.jobLog("octo/demo", 30)).description(), expired);
    EXPECT_EQ(entries(), before);
}

TEST_F(DownloadTest, AJobLogKeepsItsLast8MiBAndLeavesNoFile)
{
    QByteArray exact(eightMiB, 'a');
    exact[eightMiB - 1] = '\n';
    // One byte over the limit. The last 8 MiB then begin with the line break at index 1, the end
    // of a line whose start was cut off.
    QByteArray longer = "L" + exact;
    longer[1] = '\n';
    const QByteArray noBreak(eightMiB + 5, 'z');
    storeFile("/repos/octo/demo/actions/jobs/1/logs", "/logs/1", StandInReply{200, {}, exact});
    storeFile("/repos/octo/demo/actions/jobs/2/logs", "/logs/2", StandInReply{200, {}, longer});
    storeFile("/repos/octo/demo/actions/jobs/3/logs", "/logs/3", StandInReply{200, {}, noBreak});

    // A log of exactly the limit comes back whole and without a notice.
    EXPECT_EQ(finish(gh.jobLog("octo/demo", 1)).toUtf8(), exact);

    const QString cut = finish(gh.jobLog("octo/demo", 2));
    const QString notice = QStringLiteral("(The log's first 1 byte aren't shown.)\n");
    EXPECT_TRUE(cut.startsWith(notice));
    // "L" was skipped; the rest of its line, a lone line break, is dropped too.
    EXPECT_EQ(cut.size(), notice.size() + eightMiB - 1);

    // With no line break to cut at, nothing beyond the 5 skipped bytes may be dropped, or the
    // whole log would be lost.
    const QString whole = finish(gh.jobLog("octo/demo", 3));
    EXPECT_TRUE(whole.startsWith(QStringLiteral("(The log's first 5 bytes aren't shown.)\n")));
    EXPECT_TRUE(whole.endsWith(QString(eightMiB, QLatin1Char('z'))));

    EXPECT_FALSE(fileStore.lastRequest().hasHeader("Authorization"));
    EXPECT_EQ(entries(), before);
}

TEST_F(DownloadTest, AnExpiredJobLogSaysSoAndLeavesNoFile)
{
    // For a job log both statuses mean expired, unlike artifacts, where a 404 keeps the server's
    // message. The status itself is still passed on unchanged.
    for (const int status : {404, 410}) {
        const QString path = QStringLiteral("/repos/octo/demo/actions/jobs/%1/logs").arg(status);
        api->route("GET", path, StandIn::errorReply(status, "Gone"));
        const GitHubError error = failureOf<GitHubError>(gh.jobLog("octo/demo", status));
        // Must stop the test on failure, as the next lines dereference the result.
        ASSERT_TRUE(error.as<GitHubError::Http>());
        EXPECT_EQ(error.as<GitHubError::Http>()->status, status);
        EXPECT_EQ(error.as<GitHubError::Http>()->message, "log expired");
    }
    api->route("GET", "/repos/octo/demo/actions/jobs/503/logs", StandIn::statusOnly(503));
    EXPECT_EQ(failureOf<GitHubError>(gh.jobLog("octo/demo", 503)).description(), "GitHub: service unavailable (503)");
    // With a message in the reply, the server's words are used; the bare 503 above gets words for
    // its status.
    api->route("GET", "/repos/octo/demo/actions/jobs/502/logs", StandIn::errorReply(502, "Server Error"));
    EXPECT_EQ(failureOf<GitHubError>(gh.jobLog("octo/demo", 502)).description(), "GitHub: Server Error (502)");
    EXPECT_EQ(entries(), before);
}

TEST_F(DownloadTest, ACancelledDownloadLeavesNoFile)
{
    SilentServer store;
    api->route("GET", "/repos/octo/demo/actions/jobs/9/logs", StandIn::redirect(302, store.url("/logs/9")));
    api->route("GET", "/repos/octo/demo/actions/artifacts/9/zip", StandIn::redirect(302, store.url("/blobs/9")));

    for (const bool artifact : {false, true}) {
        // Otherwise the blank line from the first pass would satisfy the wait below before the
        // second request arrived.
        store.received.clear();
        // Made anew for each pass, since the previous one has already been cancelled.
        const Cancellation cancel;
        const GitHub cancellable = gh.cancelledBy(cancel);
        // A QCoro task starts running when it is called, so the request goes out while the test
        // waits below, before anything awaits the task.
        QCoro::Task<QString> task =
            artifact ? cancellable.downloadArtifact("octo/demo", 9) : cancellable.jobLog("octo/demo", 9);
        // The blank line ends the request's headers, so the check for Authorization sees all of
        // them.
        ASSERT_TRUE(waitUntil([&] { return store.received.contains("\r\n\r\n"); }));
        EXPECT_FALSE(store.received.contains("Authorization"));
        // Shows that a file exists before the cancel; without this the final comparison could pass
        // because none was ever made.
        EXPECT_EQ(entries().size(), before.size() + 1) << "the download is under way";
        cancel.cancel();
        EXPECT_TRUE(failureOf<NetworkError>(std::move(task)).isCancelled());
        EXPECT_EQ(entries(), before);
    }
}

TEST_F(DownloadTest, ABrokenTransferFailsWithoutAFile)
{
    // The API answers normally and only the second host refuses, so the failure must surface as a
    // network error and not as a GitHub one.
    api->route("GET", "/repos/octo/demo/actions/jobs/11/logs", StandIn::redirect(302, refusingUrl()));

    const NetworkError error = failureOf<NetworkError>(gh.jobLog("octo/demo", 11));

    EXPECT_EQ(error.code(), QNetworkReply::ConnectionRefusedError);
    EXPECT_EQ(entries(), before);
}

} // namespace download_client_integration_test
} // namespace
