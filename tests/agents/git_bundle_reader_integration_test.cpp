/*
 * Packs small git repositories into bundles and checks what HistoryScan reports when it gets such
 * a bundle as an archive from a commit. Each case goes through scanned, which starts a new scan
 * and returns its hits as sorted sentences. Contents, file names, commit messages and damaged
 * bundles are covered.
 */
#include "agents/history_scan.h"

#include "support/archive_fixture.h"
#include "support/secret_corpus.h"
#include "support/temp_repo.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace git_bundle_reader_integration_test {

using SecretScan::Hit;
using namespace SecretCorpus;

// A full-length id. Descriptions show its first seven letters, hence the " in commit aaaaaaa" that
// scanned takes out.
const QString first = QString(40, QLatin1Char('a'));

// The hits as the person reads them, sorted, the commit left out.
QStringList scanned(const QByteArray& bundle)
{
    HistoryScan scan;
    scan.scanArchive({QStringLiteral("backup/site.bundle"), QStringLiteral("1234567"), first}, bundle);
    QStringList hits;
    for (const Hit& hit : scan.hits())
        hits.append(SecretScan::describe(hit).remove(QStringLiteral(" in commit aaaaaaa")));
    hits.sort();
    return hits;
}

// A file long enough for git to keep one of its versions as a change to the other.
QByteArray settings()
{
    QByteArray text;
    for (int i = 0; i < 60; ++i)
        text += "option_" + QByteArray::number(i) + " = value " + QByteArray::number(i * 7) + '\n';
    return text;
}

TEST(GitBundleReaderTest, ReadsEveryBlobAndCommitABundleCarriesUnderItsPath)
{
    const QByteArray token = "gh" + QByteArray("p_") + body(36, 150);
    QByteArray changed = settings();
    changed.replace("option_30 = value 210", "token = " + token);
    // The last commit puts the first settings back, so the token is in the middle version alone
    // and in no file of the final state.
    const QList<RepoFiles> history{
        {{QStringLiteral("README.md"), "# Site\n"}, {QStringLiteral("config/settings.txt"), settings()}},
        {{QStringLiteral("config/settings.txt"), changed}, {QStringLiteral("deploy/.env"), "A=1\n"}},
        {{QStringLiteral("config/settings.txt"), settings()}},
    };
    const QByteArray bundle = ArchiveFixture::bundleOf(history);
    ASSERT_TRUE(bundle.startsWith("# v2 git bundle\n"));
    EXPECT_EQ(scanned(bundle),
        (QStringList{QStringLiteral("backup/site.bundle/config/settings.txt:31 looks like a GitHub token"),
            QStringLiteral("backup/site.bundle/deploy/.env looks like a file that holds secrets")}));

    // The message of a commit it carries.
    const QByteArray key = "AK" + QByteArray("IA") + upper(16, 151);
    QTemporaryDir dir;
    TempRepo::git(
        dir.path(), {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    TempRepo::git(dir.path(),
        {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"), QStringLiteral("-m"),
            QStringLiteral("Deploy\n\nkey ") + QString::fromLatin1(key)});
    const QString file = dir.path() + QStringLiteral("/m.bundle");
    TempRepo::git(dir.path(),
        {QStringLiteral("bundle"), QStringLiteral("create"), QStringLiteral("-q"), file, QStringLiteral("main")});
    QFile messages(file);
    ASSERT_TRUE(messages.open(QIODevice::ReadOnly));
    const QStringList found = scanned(messages.readAll());
    ASSERT_EQ(found.size(), 1);
    // The commit's id changes with the time it is made, so just the text around it is compared.
    EXPECT_TRUE(found.first().startsWith(QStringLiteral("backup/site.bundle/commit ")));
    EXPECT_TRUE(found.first().endsWith(QStringLiteral(":7 looks like an AWS access key")))
        << found.first().toStdString();
}

TEST(GitBundleReaderTest, AChangeToAnObjectTheBundleLacksIsReadForWhatItAdds)
{
    const QByteArray token = "gh" + QByteArray("p_") + body(36, 152);
    QByteArray changed = settings();
    changed.replace("option_30 = value 210", "token = " + token);
    const QStringList found = scanned(ArchiveFixture::bundleOf(
        {{{QStringLiteral("config/settings.txt"), settings()}}, {{QStringLiteral("config/settings.txt"), changed}}},
        1));
    ASSERT_EQ(found.size(), 1);
    EXPECT_TRUE(found.first().endsWith(QStringLiteral("looks like a GitHub token"))) << found.first().toStdString();
}

TEST(GitBundleReaderTest, AHarmlessRepositoryPassesAndADamagedBundleIsHeld)
{
    const QByteArray harmless = ArchiveFixture::bundleOf(
        {{{QStringLiteral("README.md"), "# Site\n"}, {QStringLiteral("src/main.c"), "int main(void) { return 0; }\n"},
             {QStringLiteral(".env.example"), "API_TOKEN=<your token>\n"}},
            {{QStringLiteral("config/settings.txt"), settings()}}});
    EXPECT_EQ(scanned(harmless), QStringList());
    const QString damaged = QStringLiteral(
        "backup/site.bundle looks like an archive that can't be read (damaged, or packed in a way that isn't read here)");
    // A pack ends in a 20-byte checksum, so this cut takes that and 20 bytes of the data before
    // it.
    EXPECT_EQ(scanned(harmless.left(harmless.size() - 40)), QStringList{damaged});
    // The header and ref line are complete, but nothing follows the word PACK. No hits would read
    // as a harmless bundle, so one is expected.
    EXPECT_EQ(scanned("# v3 git bundle\n@object-format=sha1\n" + QByteArray(40, '1') + " refs/heads/main\n\nPACK"),
        QStringList{damaged});
}

} // namespace git_bundle_reader_integration_test
} // namespace
